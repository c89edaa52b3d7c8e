#pragma once
// The run-wide program and database directories. The shell sets them at
// start-up (and the database directory when the user picks another); the
// print contract and the servers read them. Each ends with "/".

#include <string>
#include <string_view>

namespace vldx::directories {

// A value without a final "/" gets one; "" stays "".
void setProgramDirectory(std::string_view dir);
void setDatabaseDirectory(std::string_view dir);
const std::string& programDirectory();
const std::string& databaseDirectory();

}  // namespace vldx::directories
