#pragma once
// The test helper that acts as another xBase program of the DBFNTX family
// (other_program/other_program.cpp), run as a fresh process beside the
// engine's tables.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace vldx::xbase {

// The other program, running with `args`; its output read line by line.
class OtherProgram {
public:
    explicit OtherProgram(const std::vector<std::string>& args)
    {
        int out[2], in[2];
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(in, O_CLOEXEC) != 0) return;
        std::vector<std::string> words{VLDX_OTHER_PROGRAM};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(in[0]);
        from_ = ::fdopen(out[0], "r");
        to_ = in[1];
    }
    ~OtherProgram()
    {
        release();
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            wait();
        }
        if (from_) std::fclose(from_);
    }
    // The next line it printed, without its end; "" once it closed its output.
    std::string line()
    {
        char buffer[256];
        if (!from_ || !std::fgets(buffer, sizeof buffer, from_)) return "";
        std::string text(buffer);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }
    // Lets a program that said "held" go on.
    void release()
    {
        if (to_ >= 0) ::close(to_);
        to_ = -1;
    }
    int wait()
    {
        int status = 0;
        if (pid_ > 0 && !reaped_) ::waitpid(pid_, &status, 0), code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        reaped_ = true;
        return code_;
    }

private:
    pid_t pid_ = -1;
    FILE* from_ = nullptr;
    int to_ = -1;
    bool reaped_ = false;
    int code_ = -1;
};

}  // namespace vldx::xbase
