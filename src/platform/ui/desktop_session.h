#pragma once
// The program's windows need a desktop session. Without one Qt ends the
// process with an abort and advice to reinstall, which sends the user the
// wrong way: the start says in one line what is missing instead.

#include <functional>
#include <optional>
#include <string>

namespace vldx::ui {

inline constexpr const char* kNoDesktopSession =
    "Vorlandex2 needs a desktop session (DISPLAY or WAYLAND_DISPLAY); none is set or reachable.";

using EnvironmentLookup = std::function<const char*(const char* name)>;

// The line to print when no window platform can start: none named on the
// command line (-platform) or in QT_QPA_PLATFORM, and no display in DISPLAY
// or WAYLAND_DISPLAY; nothing otherwise.
std::optional<std::string> missingDesktopSession(int argc, const char* const* argv, const EnvironmentLookup& env);

// While alive, a platform that fails to start (a display named but not
// reachable) ends the process with exit code 1 and the one line, without
// Qt's advice. Hold it only around the construction of the application.
class DesktopSessionWatch {
public:
    DesktopSessionWatch();
    ~DesktopSessionWatch();
    DesktopSessionWatch(const DesktopSessionWatch&) = delete;
    DesktopSessionWatch& operator=(const DesktopSessionWatch&) = delete;
};

}  // namespace vldx::ui
