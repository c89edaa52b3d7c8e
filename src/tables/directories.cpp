#include "tables/directories.h"

namespace vldx::directories {

namespace {

std::string& programDir()
{
    static std::string dir;
    return dir;
}

std::string& databaseDir()
{
    static std::string dir;
    return dir;
}

std::string withSlash(std::string_view dir)
{
    std::string s(dir);
    if (!s.empty() && s.back() != '/') s += '/';
    return s;
}

}  // namespace

void setProgramDirectory(std::string_view dir) { programDir() = withSlash(dir); }
void setDatabaseDirectory(std::string_view dir) { databaseDir() = withSlash(dir); }
const std::string& programDirectory() { return programDir(); }
const std::string& databaseDirectory() { return databaseDir(); }

}  // namespace vldx::directories
