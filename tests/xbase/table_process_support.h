#pragma once
// Child processes for tests that kill a process at a chosen moment: a forked
// child runs a function and exits with its result, talking to the parent
// through a pipe. Only while no table is open here (support/fork_guard.h);
// another process beside open tables is a peer (support/peer.h).

#include <cstdint>
#include <functional>
#include <string>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/fork_guard.h"

namespace vldx::xbase::tabletest {

class Child {
public:
    // `body` runs in the child with the write end of the pipe; its result is the exit code.
    explicit Child(const std::function<int(int out)>& body)
    {
        if (const auto open = vldx::testing::openTableFiles(); !open.empty()) {
            ADD_FAILURE() << "a child forked now would share this process's open " << open.front();
            return;
        }
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const int code = body(fds[1]);
            ::_exit(code);
        }
        ::close(fds[1]);
        in_ = fds[0];
    }
    ~Child()
    {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            wait();
        }
        if (in_ >= 0) ::close(in_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid_ > 0; }
    // One byte from the child; -1 when it closed the pipe.
    int readByte()
    {
        unsigned char c = 0;
        return ::read(in_, &c, 1) == 1 ? c : -1;
    }
    // One 32-bit number from the child; false when it closed the pipe.
    bool readNumber(std::uint32_t* value)
    {
        std::size_t got = 0;
        auto* p = reinterpret_cast<char*>(value);
        while (got < sizeof *value) {
            const ssize_t n = ::read(in_, p + got, sizeof *value - got);
            if (n <= 0) return false;
            got += static_cast<std::size_t>(n);
        }
        return true;
    }
    void kill() { ::kill(pid_, SIGKILL); }
    // The child's exit code, or -1 when it did not exit normally.
    int wait()
    {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int in_ = -1;
    bool reaped_ = false;
};

inline void sendByte(int out, char c) { (void)!::write(out, &c, 1); }
inline void sendNumber(int out, std::uint32_t v) { (void)!::write(out, &v, sizeof v); }

}  // namespace vldx::xbase::tabletest
