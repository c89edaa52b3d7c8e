#include "shell/commands/dispersion_launch.h"

#include "platform/runtime/command_line.h"
#include "platform/runtime/current_directory.h"
#include "platform/runtime/files.h"

namespace vldx::shell {
namespace {

constexpr const char* kDispersionTitle = "DORVASK Error!";

}  // namespace

std::vector<std::string> dispersionArguments(std::string_view parameters)
{
    return process::splitArguments(parameters);
}

std::optional<Message> launchDispersionProgram(std::string_view parameters, const std::string& programDir,
                                               const std::string& databaseDir, process::ProcessLauncher& launcher)
{
    const auto program = files::findInDir(programDir, kDispersionProgram);
    // Both made absolute before the current directory moves.
    const std::string programPath = program ? currentdir::absolute(*program) : std::string();
    const std::string workingDir = currentdir::absolute(databaseDir);
    // Before the start, which may fail: the load command's open dialog starts
    // in the database directory whether or not the program ran.
    currentdir::change(workingDir);
    if (!program) {
        return Message{kDispersionTitle,
                       "Can't find the dispersion program: " + files::join(programDir, kDispersionProgram),
                       BoxKind::Error};
    }
    const auto launched = launcher.startDetached(programPath, dispersionArguments(parameters), workingDir);
    if (!launched.ok) return Message{kDispersionTitle, launched.error, BoxKind::Error};
    return std::nullopt;
}

}  // namespace vldx::shell
