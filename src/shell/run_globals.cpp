/*
 * Holds the input/output directory and the case lists in function-local statics, each created on
 * first use.
 */
#include "shell/run_globals.h"

namespace vldx::shell {

namespace {
std::string& ioDir()
{
    static std::string dir;
    return dir;
}
}  // namespace

const std::string& ioDirectory() { return ioDir(); }

void setIoDirectory(std::string_view dir)
{
    std::string value(dir);
    // Example: "data" becomes "data/"; "data/" and "" stay as given.
    if (!value.empty() && value.back() != '/') value += '/';
    ioDir() = value;
}

CaseLists& caseLists()
{
    static CaseLists lists;
    return lists;
}

}  // namespace vldx::shell
