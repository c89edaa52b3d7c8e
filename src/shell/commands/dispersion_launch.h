#pragma once
// "&Run DORVASK": the window in which the user types the dispersion program's
// parameters, and its "Calculate" button, which starts the program without
// waiting for it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/message.h"
#include "platform/runtime/process.h"

namespace vldx::shell {

// The window DORVASKWINDOW as the window layer builds it.
struct DispersionWindowTexts {
    static constexpr std::string_view caption = "DORVASK Calculation";
    static constexpr std::string_view prompt = "Enter Parameters";
    static constexpr std::string_view calculate = "Calculate";
    static constexpr std::string_view cancel = "Cancel";
    static constexpr int parameterLimit = 40;  // typed text is upper-cased as it is typed
};

inline constexpr std::string_view kDispersionProgram = "DORVASK.EXE";

// The typed parameters as the program's arguments, split as the program's
// own command line splits them (a quoted name keeps its blanks), so that no
// shell ever reads them.
std::vector<std::string> dispersionArguments(std::string_view parameters);

// Starts the program directory's DORVASK.EXE (name matched without regard to
// case) with `parameters` in the database directory, and makes the database
// directory the application's current directory, as the load command expects,
// whether or not the program starts.
// Nothing when it started; else the message to show.
std::optional<Message> launchDispersionProgram(std::string_view parameters, const std::string& programDir,
                                               const std::string& databaseDir,
                                               process::ProcessLauncher& launcher = process::launcher());

}  // namespace vldx::shell
