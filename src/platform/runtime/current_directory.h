#pragma once
// The application's own current directory. Commands "change the current
// directory" and later use relative names there, but the process's working
// directory is never changed: it is shared by every thread and library. This
// run-wide setting stands in for it; it starts as the process's working
// directory at first use, and the program sets it to its own folder at
// start-up.

#include <string>
#include <string_view>

namespace vldx::currentdir {

std::string get();  // absolute, without a final '/' (except the root)

// Makes `dir` (absolute, or relative to get()) current when it is an existing
// directory; false, and nothing changes, otherwise.
bool change(std::string_view dir);

// `path` made absolute against get(); an absolute `path` is returned as is.
std::string absolute(std::string_view path);

// The folder of the running executable, as the file system's bytes (links
// resolved); "" when the system does not tell it.
std::string executableDirectory();

}  // namespace vldx::currentdir
