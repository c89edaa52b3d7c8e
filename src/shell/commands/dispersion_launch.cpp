#include "shell/commands/dispersion_launch.h"

#include <algorithm>

#include "platform/runtime/current_directory.h"
#include "platform/runtime/files.h"

namespace vldx::shell {
namespace {

constexpr const char* kTitle = "DORVASK Error!";

}  // namespace

std::vector<std::string> dispersionArguments(std::string_view parameters)
{
    std::vector<std::string> arguments;
    size_t at = 0;
    while (at < parameters.size()) {
        const size_t begin = parameters.find_first_not_of(' ', at);
        if (begin == std::string_view::npos) break;
        const size_t end = std::min(parameters.find(' ', begin), parameters.size());
        arguments.emplace_back(parameters.substr(begin, end - begin));
        at = end;
    }
    return arguments;
}

std::optional<Message> launchDispersionProgram(std::string_view parameters, const std::string& programDir,
                                               const std::string& databaseDir, process::ProcessLauncher& launcher)
{
    const auto program = files::findInDir(programDir, kDispersionProgram);
    if (!program) {
        return Message{kTitle, "Can't find the dispersion program: " + files::join(programDir, kDispersionProgram),
                       BoxKind::Error};
    }
    const std::string workingDir = currentdir::absolute(databaseDir);
    const auto launched =
        launcher.startDetached(currentdir::absolute(*program), dispersionArguments(parameters), workingDir);
    if (!launched.ok) return Message{kTitle, launched.error, BoxKind::Error};
    currentdir::change(workingDir);
    return std::nullopt;
}

}  // namespace vldx::shell
