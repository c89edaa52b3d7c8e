/*
 * Turns rrwrun's arguments into an Arguments value. "--pdf" takes the next argument as its file,
 * and switches starting with '/' are skipped once two positionals are seen. Exactly two
 * positionals must remain: the run-table and the slot.
 */
#include "arguments.h"

#include "run_slot.h"

namespace vldx::rrwrun {

namespace {
const char kUsage[] = "usage: rrwrun <run-table> <slot> [/R] [/WY] [--pdf <file>]";
}

Arguments parseArguments(const std::vector<std::string>& args)
{
    Arguments result;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--pdf") {
            result.toPdf = true;
            // A trailing "--pdf" with no file name stops parsing at once with an error.
            if (i + 1 == args.size()) {
                result.error = std::string("--pdf needs a file name\n") + kUsage;
                return result;
            }
            result.pdfPath = args[++i];
        } else if (a.size() > 1 && a[0] == '/' && a.find('/', 1) == std::string::npos && positional.size() >= 2) {
            // "/R", "/WY": switches of the report writer; the run-table's own
            // absolute path comes before them and is not mistaken for one.
        } else {
            positional.push_back(a);
        }
    }
    // Too few or too many positionals, such as "t.dbf 3 x", gives the usage text.
    if (positional.size() != 2) {
        result.error = kUsage;
        return result;
    }
    result.runTable = positional[0];
    result.slotText = positional[1];
    result.slot = parseSlot(positional[1]);
    // A slot of 0 from parseSlot marks text that is not a slot number.
    if (result.slot == 0) result.error = "\"" + positional[1] + "\" is not a report slot number";
    return result;
}

}  // namespace vldx::rrwrun
