/*
 * Holds the program and database directories in function-local statics, which start empty and are
 * built on first use. Each setter stores its value through files::withSlash.
 */
#include "tables/directories.h"

#include "platform/runtime/files.h"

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

}  // namespace

void setProgramDirectory(std::string_view dir) { programDir() = files::withSlash(dir); }
void setDatabaseDirectory(std::string_view dir) { databaseDir() = files::withSlash(dir); }
const std::string& programDirectory() { return programDir(); }
const std::string& databaseDirectory() { return databaseDir(); }

}  // namespace vldx::directories
