#pragma once
// Starting outside programs: by absolute path, with an argument list and an
// explicit working directory, never through a shell. The caller's own current
// directory is never changed. Their standard input is empty (/dev/null):
// nobody types into them.
//
// The process-wide launcher() is what the application uses; tests replace it
// with a RecordingLauncher through setLauncher().

#include <memory>
#include <string>
#include <vector>

namespace vldx::process {

struct LaunchResult {
    bool ok = false;
    std::string error;  // why it did not start; empty when ok
};

// How a waited-for program ended, or why it never started.
struct ExitStatus {
    bool started = false;
    std::string error;       // set when !started
    bool signalled = false;  // ended by a signal (crashed or killed)
    int signal = 0;
    int exitCode = -1;  // valid when started && !signalled
    bool ok() const { return started && !signalled && exitCode == 0; }
};

// A started child. Destroying one that is still running leaves it running and
// reaps it when it ends.
class RunningProcess {
public:
    virtual ~RunningProcess() = default;
    virtual bool finished() = 0;  // never blocks
    virtual void wait() = 0;      // blocks until the child has ended
    virtual void kill() = 0;      // asks the system to end it at once; wait() afterwards
    // Valid once finished() is true or wait() has returned.
    virtual bool signalled() const = 0;
    virtual int signal() const = 0;
    virtual int exitCode() const = 0;
};

struct StartResult {
    std::unique_ptr<RunningProcess> process;  // null when it did not start
    std::string error;
};

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;

    // `program` must be an absolute path; `args` excludes the program itself. A
    // relative `workingDir` counts from the application's current directory.
    // A missing or non-executable program, or a working directory that cannot be
    // entered, is a failure to start, never a child exit code.
    virtual StartResult start(const std::string& program, const std::vector<std::string>& args,
                              const std::string& workingDir) = 0;

    // start(), with `held`, a descriptor of the caller's, left open in the
    // program and so in what that starts in turn: what the caller holds
    // through it, such as a lock, lasts as long as any of them runs, also
    // when the caller is killed. A launcher that starts no program has
    // nothing to hand it to and just starts.
    virtual StartResult startHolding(const std::string& program, const std::vector<std::string>& args,
                                     const std::string& workingDir, int held);

    // Starts a child that runs on independently; it is never waited for and
    // never becomes a zombie.
    virtual LaunchResult startDetached(const std::string& program, const std::vector<std::string>& args,
                                       const std::string& workingDir) = 0;

    // start(), then wait for the end.
    ExitStatus run(const std::string& program, const std::vector<std::string>& args, const std::string& workingDir);
};

// Starts real processes with fork and exec.
class PosixLauncher : public ProcessLauncher {
public:
    StartResult start(const std::string& program, const std::vector<std::string>& args,
                      const std::string& workingDir) override;
    StartResult startHolding(const std::string& program, const std::vector<std::string>& args,
                             const std::string& workingDir, int held) override;
    LaunchResult startDetached(const std::string& program, const std::vector<std::string>& args,
                               const std::string& workingDir) override;
};

// For the program itself, once at its start: a SIGTERM, SIGHUP or SIGINT
// that ends it, or its exit() (the window system's, when the display goes),
// ends first the programs that start() started and that still run, with
// what they started, which run in sessions of their own where the signal
// does not reach them. The program then ends as it would have. A signal the
// process ignores stays ignored.
void endChildrenWithProgram();

// The process-wide launcher; a PosixLauncher unless replaced.
ProcessLauncher& launcher();
// Replaces it (not owned; it must outlive its use). nullptr restores the default.
void setLauncher(ProcessLauncher* replacement);

}  // namespace vldx::process
