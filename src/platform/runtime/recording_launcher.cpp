/*
 * Answers launch requests without starting anything. Each request is appended to the call list,
 * and its Outcome is chosen by exact program path, falling back to the default. The onLaunch
 * action runs only for requests whose outcome starts, before the answer. start() hands back a
 * child that has already ended, so wait() and kill() do nothing; startDetached() reports only
 * whether it started.
 */
#include "platform/runtime/recording_launcher.h"

namespace vldx::process {
namespace {

// A child that has already ended the way its Outcome says.
class EndedProcess : public RunningProcess {
public:
    explicit EndedProcess(const Outcome& o) : outcome_(o) {}
    bool finished() override { return true; }
    void wait() override {}
    void kill() override {}
    bool signalled() const override { return outcome_.crashes; }
    // With crashes, exitCode() is -1 and signal() is the outcome's signal; without, signal() is 0.
    int signal() const override { return outcome_.crashes ? outcome_.signal : 0; }
    int exitCode() const override { return outcome_.crashes ? -1 : outcome_.exitCode; }

private:
    Outcome outcome_;
};

}  // namespace

const Outcome& RecordingLauncher::outcomeFor(const std::string& program) const
{
    const auto it = perProgram_.find(program);
    return it == perProgram_.end() ? default_ : it->second;
}

const Outcome& RecordingLauncher::record(LaunchCall call)
{
    calls_.push_back(std::move(call));
    // The action is given the stored copy, after it is appended, so it sees the call as calls()
    // will list it.
    const Outcome& outcome = outcomeFor(calls_.back().program);
    if (outcome.starts && action_) action_(calls_.back());
    return outcome;
}

StartResult RecordingLauncher::start(const std::string& program, const std::vector<std::string>& args,
                                     const std::string& workingDir)
{
    const Outcome& outcome = record({program, args, workingDir, false});
    if (!outcome.starts) return {nullptr, outcome.error};
    return {std::make_unique<EndedProcess>(outcome), {}};
}

LaunchResult RecordingLauncher::startDetached(const std::string& program, const std::vector<std::string>& args,
                                              const std::string& workingDir)
{
    const Outcome& outcome = record({program, args, workingDir, true});
    // The error stays empty when it starts, whatever the outcome holds.
    return {outcome.starts, outcome.starts ? std::string() : outcome.error};
}

}  // namespace vldx::process
