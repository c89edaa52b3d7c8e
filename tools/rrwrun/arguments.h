#pragma once
// The command line: <run-table> <slot> [/R] [/WY] [--pdf <file>].
// Other switches that begin with '/' are the report writer's own and are
// accepted without effect.

#include <string>
#include <vector>

namespace vldx::rrwrun {

struct Arguments {
    std::string runTable;
    int slot = 0;          // 0 when the slot argument is not a number
    std::string slotText;  // as given, for the message about it
    bool toPdf = false;    // --pdf given: no window, messages to stderr
    std::string pdfPath;
    std::string error;  // set: the command line cannot be used
};

Arguments parseArguments(const std::vector<std::string>& args);  // without the program name

}  // namespace vldx::rrwrun
