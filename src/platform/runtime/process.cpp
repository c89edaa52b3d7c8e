/*
 * Holds the process-wide launcher choice and the behaviour every ProcessLauncher shares.
 * launcher() returns the one set through setLauncher() when there is one, else a single
 * function-local PosixLauncher. run() starts through start(), blocks in wait(), then copies how
 * the child ended into an ExitStatus.
 */
#include "platform/runtime/process.h"

#include <atomic>

namespace vldx::process {
namespace {

std::atomic<ProcessLauncher*>& replacement()
{
    // Read and swapped atomically so setLauncher() and launcher() may be called from different
    // threads; the launcher pointed to is not owned.
    static std::atomic<ProcessLauncher*> current{nullptr};
    return current;
}

}  // namespace

StartResult ProcessLauncher::startHolding(const std::string& program, const std::vector<std::string>& args,
                                          const std::string& workingDir, int /*held*/)
{
    // The held descriptor is dropped here; only a launcher that overrides this passes it on.
    return start(program, args, workingDir);
}

ExitStatus ProcessLauncher::run(const std::string& program, const std::vector<std::string>& args,
                                const std::string& workingDir)
{
    ExitStatus status;
    auto started = start(program, args, workingDir);
    // A start failure comes back with started false and the launcher's own error text.
    if (!started.process) {
        status.error = std::move(started.error);
        return status;
    }
    started.process->wait();
    status.started = true;
    status.signalled = started.process->signalled();
    status.signal = started.process->signal();
    status.exitCode = started.process->exitCode();
    return status;
}

ProcessLauncher& launcher()
{
    static PosixLauncher system;
    ProcessLauncher* current = replacement().load();
    return current ? *current : system;
}

void setLauncher(ProcessLauncher* launcher) { replacement() = launcher; }

}  // namespace vldx::process
