#pragma once
// The run-wide table search path: directories joined by ";", searched in order.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vldx::searchpath {

void set(std::string_view joined);  // "" clears it
// The directories as given, whole: a folder name may hold ";" or blanks.
void setDirectories(std::vector<std::string> dirs);
std::string get();
// The application's current directory (currentdir::get()) while none is set.
std::vector<std::string> directories();

// The first directory of the path holding `name` (matched without regard to case),
// as a full path; a `name` with a directory part is only resolved in place.
// Relative directories count from the application's current directory.
std::optional<std::string> locate(std::string_view name);

}  // namespace vldx::searchpath
