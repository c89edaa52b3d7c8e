#pragma once
// Assembles the tables of the program directory from the repository's data:
//
//   <dataDir>/program/<CLASS>.txt -> <programDir>/<the class's file>
//   <dataDir>/example/<CLASS>.txt -> <programDir>/Example/<the class's file>,
//                                    with the index files the reindex command builds
//   (nothing)                     -> <programDir>/Resource/MAIN.DBF, an empty case table
//
// Every table of the registry needs exactly one data file, and every data file
// must name a table, so that neither a new table nor a misspelt file goes unnoticed.
//
// A program directory that has been used holds the user's paths and whatever
// was saved in its example database: Keep leaves every table that is there as
// it is and adds only the missing ones. Replace starts afresh.

#include <string>

#include "platform/runtime/status.h"

namespace vldx::dbftool {

enum class Existing { Replace, Keep };

Status assembleProgramDirectory(const std::string& dataDir, const std::string& programDir, Existing existing);

}  // namespace vldx::dbftool
