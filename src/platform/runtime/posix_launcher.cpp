#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/runtime/current_directory.h"
#include "platform/runtime/process.h"

namespace vldx::process {
namespace {

// What a child reports through the error pipe when it cannot reach exec.
enum class Stage : int { Fork, Chdir, Hold, Input, Exec };
struct ChildFailure {
    Stage stage;
    int error;
};

std::string reason(int error) { return std::error_code(error, std::generic_category()).message(); }

std::string cannotStart(const std::string& program, const std::string& why)
{
    return "Cannot start " + program + ": " + why;
}

std::string describe(const ChildFailure& f, const std::string& program, const std::string& dir)
{
    switch (f.stage) {
    case Stage::Chdir:
        return "Cannot enter the working directory " + dir + " to start " + program + ": " + reason(f.error);
    case Stage::Input:
        return cannotStart(program, "cannot open /dev/null for its input: " + reason(f.error));
    case Stage::Hold:
    case Stage::Fork:
    case Stage::Exec:
        break;
    }
    return cannotStart(program, reason(f.error));
}

// Runs in a forked child of a possibly multi-threaded process, so only
// async-signal-safe calls are allowed.
[[noreturn]] void failInChild(int errorFd, Stage stage)
{
    const ChildFailure f{stage, errno};
    [[maybe_unused]] const auto written = ::write(errorFd, &f, sizeof f);
    ::_exit(127);
}

[[noreturn]] void execInChild(const char* program, char* const argv[], const char* dir, int held, int errorFd)
{
    if (::chdir(dir) != 0) failInChild(errorFd, Stage::Chdir);
    // Nobody types into an outside program: one that asks for a key must read
    // the end of its input at once, not wait unseen on ours.
    const int empty = ::open("/dev/null", O_RDONLY);
    if (empty < 0) failInChild(errorFd, Stage::Input);
    if (empty != STDIN_FILENO) {
        if (::dup2(empty, STDIN_FILENO) < 0) failInChild(errorFd, Stage::Input);
        ::close(empty);
    }
    if (held >= 0) {
        const int flags = ::fcntl(held, F_GETFD);
        if (flags < 0 || ::fcntl(held, F_SETFD, flags & ~FD_CLOEXEC) != 0) failInChild(errorFd, Stage::Hold);
    }
    ::execv(program, argv);
    failInChild(errorFd, Stage::Exec);
}

// Reads a failure report; false when the pipe closed without one, which means
// exec succeeded (the write end is close-on-exec).
bool readFailure(int fd, ChildFailure& f)
{
    auto* out = reinterpret_cast<char*>(&f);
    std::size_t got = 0;
    while (got < sizeof f) {
        const auto n = ::read(fd, out + got, sizeof f - got);
        if (n > 0)
            got += static_cast<std::size_t>(n);
        else if (n == 0 || errno != EINTR)
            break;
    }
    return got == sizeof f;
}

// The children of start() that may still run, for the handler of the
// signals that end the program; a free slot holds 0.
std::atomic<pid_t> running[64];
static_assert(std::atomic<pid_t>::is_always_lock_free, "read in a signal handler");

// One more than the slots hold goes untracked: the program starts one child
// at a time.
void track(pid_t pid)
{
    for (auto& slot : running) {
        pid_t free = 0;
        if (slot.compare_exchange_strong(free, pid)) return;
    }
}

void untrack(pid_t pid)
{
    for (auto& slot : running) {
        pid_t was = pid;
        if (slot.compare_exchange_strong(was, 0)) return;
    }
}

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Only async-signal-safe calls: it runs wherever the program was.
void killRunning()
{
    for (const auto& slot : running) {
        const pid_t pid = slot.load();
        if (pid > 0 && ::kill(-pid, SIGKILL) != 0) ::kill(pid, SIGKILL);
    }
}

void endRunningChildren(int sig)
{
    killRunning();
    // SA_RESETHAND has put the default back; the signal, blocked while this
    // runs, ends the program as soon as it returns.
    ::raise(sig);
}

// Blocks the ending signals from a fork until the child is tracked.
class EndingSignalsBlocked {
public:
    EndingSignalsBlocked()
    {
        sigset_t ending;
        sigemptyset(&ending);
        for (const int sig : kEndingSignals) sigaddset(&ending, sig);
        ::pthread_sigmask(SIG_BLOCK, &ending, &before_);
    }
    ~EndingSignalsBlocked() { restore(); }
    EndingSignalsBlocked(const EndingSignalsBlocked&) = delete;
    EndingSignalsBlocked& operator=(const EndingSignalsBlocked&) = delete;
    // In the child, between fork and exec: our handlers go back to the
    // defaults before the signals are let in, since a child must not end its
    // parent's other children.
    void enterChild()
    {
        for (const int sig : kEndingSignals) {
            struct sigaction current {};
            if (::sigaction(sig, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
                current.sa_handler == endRunningChildren)
                ::signal(sig, SIG_DFL);
        }
        restore();
    }

private:
    void restore() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    sigset_t before_{};
};

void reap(pid_t pid, int* status = nullptr)
{
    int st = 0;
    while (::waitpid(pid, &st, 0) < 0 && errno == EINTR) {}
    if (status) *status = st;
    untrack(pid);
}

// The argument vector is built before fork, as the child may not allocate.
struct Argv {
    std::vector<std::string> storage;
    std::vector<char*> pointers;
    Argv(const std::string& program, const std::vector<std::string>& args) : storage{program}
    {
        storage.insert(storage.end(), args.begin(), args.end());
        for (auto& s : storage) pointers.push_back(s.data());
        pointers.push_back(nullptr);
    }
};

class PosixProcess : public RunningProcess {
public:
    explicit PosixProcess(pid_t pid) : pid_(pid) {}
    ~PosixProcess() override
    {
        if (!finished()) std::thread([pid = pid_] { reap(pid); }).detach();
    }

    bool finished() override
    {
        if (!done_) {
            int st = 0;
            const pid_t r = ::waitpid(pid_, &st, WNOHANG);
            if (r == pid_)
                record(st);
            else if (r < 0 && errno != EINTR)
                lost();
        }
        return done_;
    }

    void wait() override
    {
        while (!done_) {
            int st = 0;
            const pid_t r = ::waitpid(pid_, &st, 0);
            if (r == pid_)
                record(st);
            else if (r < 0 && errno != EINTR)
                lost();
        }
    }

    void kill() override
    {
        if (done_) return;
        // The group holds what the program started itself (a script's real
        // engine), which would go on running and writing after the stop. Not
        // there yet, the child has started nothing.
        if (::kill(-pid_, SIGKILL) != 0) ::kill(pid_, SIGKILL);
    }

    bool signalled() const override { return signalled_; }
    int signal() const override { return signal_; }
    int exitCode() const override { return exitCode_; }

private:
    void record(int st)
    {
        done_ = true;
        untrack(pid_);
        if (WIFSIGNALED(st)) {
            signalled_ = true;
            signal_ = WTERMSIG(st);
        } else {
            exitCode_ = WEXITSTATUS(st);
        }
    }
    // Someone else reaped the child (SIGCHLD ignored): its status is unknown.
    void lost()
    {
        done_ = true;
        untrack(pid_);
    }

    pid_t pid_;
    bool done_ = false;
    bool signalled_ = false;
    int signal_ = 0;
    int exitCode_ = -1;
};

struct Pipe {
    int fds[2] = {-1, -1};
    bool open() { return ::pipe2(fds, O_CLOEXEC) == 0; }
    void closeRead()
    {
        if (fds[0] >= 0) ::close(fds[0]);
        fds[0] = -1;
    }
    void closeWrite()
    {
        if (fds[1] >= 0) ::close(fds[1]);
        fds[1] = -1;
    }
    ~Pipe()
    {
        closeRead();
        closeWrite();
    }
};

// What both kinds of start prepare before they fork: the request checked,
// the working directory made absolute, the argument vector and the pipe the
// child reports a failure through. `error` says why not, when not.
struct Launch {
    const std::string& program;
    std::string error;
    std::string workingDir;
    Argv argv;
    Pipe errors;

    Launch(const std::string& program, const std::vector<std::string>& args, const std::string& requestedDir)
        : program(program), argv(program, args)
    {
        if (program.empty() || program.front() != '/') {
            error = cannotStart(program, "not an absolute path");
            return;
        }
        if (requestedDir.empty()) {
            error = cannotStart(program, "no working directory given");
            return;
        }
        workingDir = currentdir::absolute(requestedDir);
        if (!errors.open()) error = cannotStart(program, reason(errno));
    }

    // In the forked child: the program in a session of its own, whose group
    // kill() ends whole. Not merely a group: one in the background of our
    // terminal would be stopped as soon as it touched it.
    [[noreturn]] void execInSession(int held = -1)
    {
        ::setsid();
        execInChild(program.c_str(), argv.pointers.data(), workingDir.c_str(), held, errors.fds[1]);
    }

    // In the parent, once its own write end is closed: why the program was
    // not reached, if it was not.
    std::optional<std::string> childFailure()
    {
        ChildFailure failure{};
        if (!readFailure(errors.fds[0], failure)) return std::nullopt;
        return describe(failure, program, workingDir);
    }
};

}  // namespace

void endChildrenWithProgram()
{
    // The window system calls exit() when the display goes.
    std::atexit(killRunning);
    for (const int sig : kEndingSignals) {
        struct sigaction current {};
        // One the process ignores (nohup) or handles otherwise is left so.
        if (::sigaction(sig, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0 ||
            current.sa_handler != SIG_DFL)
            continue;
        struct sigaction ours {};
        ours.sa_handler = endRunningChildren;
        sigemptyset(&ours.sa_mask);
        for (const int other : kEndingSignals) sigaddset(&ours.sa_mask, other);
        ours.sa_flags = SA_RESETHAND;
        ::sigaction(sig, &ours, nullptr);
    }
}

StartResult PosixLauncher::start(const std::string& program, const std::vector<std::string>& args,
                                 const std::string& requestedDir)
{
    return startHolding(program, args, requestedDir, -1);
}

StartResult PosixLauncher::startHolding(const std::string& program, const std::vector<std::string>& args,
                                        const std::string& requestedDir, int held)
{
    Launch launch(program, args, requestedDir);
    if (!launch.error.empty()) return {nullptr, launch.error};

    pid_t pid = -1;
    {
        EndingSignalsBlocked blocked;
        pid = ::fork();
        if (pid < 0) return {nullptr, cannotStart(program, reason(errno))};
        if (pid == 0) {
            blocked.enterChild();
            launch.execInSession(held);
        }
        track(pid);
    }

    launch.errors.closeWrite();
    if (auto failed = launch.childFailure()) {
        reap(pid);
        return {nullptr, std::move(*failed)};
    }
    return {std::make_unique<PosixProcess>(pid), {}};
}

LaunchResult PosixLauncher::startDetached(const std::string& program, const std::vector<std::string>& args,
                                          const std::string& requestedDir)
{
    Launch launch(program, args, requestedDir);
    if (!launch.error.empty()) return {false, launch.error};

    // Double fork: the middle child exits at once, so the program is adopted by
    // init and never waits as a zombie for us.
    pid_t middle = -1;
    {
        EndingSignalsBlocked blocked;
        middle = ::fork();
        if (middle < 0) return {false, cannotStart(program, reason(errno))};
        if (middle == 0) {
            blocked.enterChild();
            const pid_t grandchild = ::fork();
            if (grandchild < 0) failInChild(launch.errors.fds[1], Stage::Fork);
            if (grandchild == 0) launch.execInSession();
            ::_exit(0);
        }
    }

    launch.errors.closeWrite();
    reap(middle);
    if (auto failed = launch.childFailure()) return {false, std::move(*failed)};
    return {true, {}};
}

}  // namespace vldx::process
