#pragma once
// Run-wide values the shell sets and the case windows and generator share:
// the input/output directory and the data-set names the case windows offer. Texts are table bytes
// (Windows-1252), as stored. The program and database directories live with
// the tables (tables/directories.h).

#include <string>
#include <string_view>
#include <vector>

namespace vldx::shell {

// Ends with "/"; "" until it is set.
const std::string& ioDirectory();
void setIoDirectory(std::string_view dir);

// Each case window keeps the lists of its own case; these are the run's.
struct CaseLists {
    std::vector<std::string> pasquillSetNames;  // 12 characters each, as stored
    std::vector<std::string> normalSetNames;    // 12 characters each, as stored
};

CaseLists& caseLists();

}  // namespace vldx::shell
