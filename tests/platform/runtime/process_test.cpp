#include "platform/runtime/process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "platform/runtime/current_directory.h"
#include "platform/runtime/temp_dir.h"
#include "support/open_input.h"

namespace vldx::process {
namespace {

using vldx::testing::TempDir;
namespace fs = std::filesystem;

// Children are /bin/sh given a script file the test writes: the launcher
// itself never goes through a shell.
class ProcessTest : public ::testing::Test {
protected:
    std::string script(const std::string& body) { return dir.write("script.sh", body + "\n"); }
    // A detached child's file: a busy machine may start it late, so the
    // limit only keeps a child that never writes from hanging the test.
    bool waitForFile(const std::string& name)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < limit) {
            if (fs::exists(dir / name) && !dir.read(name).empty()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Gone, or a zombie that no longer runs: the end of a killed process is
    // the system's to complete, so it is awaited, within a limit that only
    // keeps a survivor from hanging the test.
    static bool awaitEnd(const std::string& pid)
    {
        const auto ended = [&] {
            std::ifstream stat("/proc/" + pid + "/stat");
            std::string line;
            if (!std::getline(stat, line)) return true;
            const auto close = line.rfind(')');
            return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
        };
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!ended() && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return ended();
    }

    TempDir dir;
    PosixLauncher launcher;
};

TEST_F(ProcessTest, RunReportsExitCodes)
{
    struct Case {
        std::string program;
        std::vector<std::string> args;
        int code;
    };
    const std::string exit7 = script("exit 7");
    for (const Case& c : {Case{"/bin/true", {}, 0}, Case{"/bin/false", {}, 1}, Case{"/bin/sh", {exit7}, 7}}) {
        const ExitStatus status = launcher.run(c.program, c.args, dir.path());
        EXPECT_TRUE(status.started) << c.program << ": " << status.error;
        EXPECT_FALSE(status.signalled);
        EXPECT_EQ(status.exitCode, c.code) << c.program;
        EXPECT_EQ(status.ok(), c.code == 0);
    }
}

TEST_F(ProcessTest, ChildRunsInTheGivenDirectoryAndOursStays)
{
    const auto before = fs::current_path();
    const ExitStatus status = launcher.run("/bin/sh", {script("pwd -P > where.txt")}, dir.path());
    ASSERT_TRUE(status.ok()) << status.error;
    EXPECT_EQ(dir.read("where.txt"), fs::canonical(dir.path()).string() + "\n");
    EXPECT_EQ(fs::current_path(), before);
}

TEST_F(ProcessTest, RelativeWorkingDirectoryCountsFromTheApplicationsDirectory)
{
    const std::string appDir = currentdir::get();
    fs::create_directory(dir / "sub");
    ASSERT_TRUE(currentdir::change(dir.path()));
    const ExitStatus status = launcher.run("/bin/sh", {script("pwd -P > ../where.txt")}, "sub");
    currentdir::change(appDir);
    ASSERT_TRUE(status.ok()) << status.error;
    EXPECT_EQ(dir.read("where.txt"), fs::canonical(dir / "sub").string() + "\n");
}

TEST_F(ProcessTest, ArgumentsArePassedLiterally)
{
    const std::vector<std::string> args = {script("printf '%s|' \"$@\" > args.txt"), "a b", "$HOME", "*", "", "x;y"};
    ASSERT_TRUE(launcher.run("/bin/sh", args, dir.path()).ok());
    EXPECT_EQ(dir.read("args.txt"), "a b|$HOME|*||x;y|");
}

TEST_F(ProcessTest, FailuresToStartAreNotExitCodes)
{
    const std::string plain = dir.write("not-executable", "#!/bin/sh\nexit 0\n");
    struct Case {
        std::string program, workingDir, mentions;
    };
    for (const Case& c :
         {Case{dir / "missing", dir.path(), "missing"}, Case{plain, dir.path(), "not-executable"},
          Case{"bin/true", dir.path(), "absolute"}, Case{"/bin/true", dir / "no-such-dir", "no-such-dir"},
          Case{"/bin/true", "", "working directory"}}) {
        const ExitStatus status = launcher.run(c.program, {}, c.workingDir);
        EXPECT_FALSE(status.started) << c.program;
        EXPECT_NE(status.error.find(c.mentions), std::string::npos) << status.error;
        const LaunchResult detached = launcher.startDetached(c.program, {}, c.workingDir);
        EXPECT_FALSE(detached.ok) << c.program;
        EXPECT_NE(detached.error.find(c.mentions), std::string::npos) << detached.error;
    }
}

TEST_F(ProcessTest, SignalledChildIsReportedAsSuch)
{
    const ExitStatus status = launcher.run("/bin/sh", {script("kill -9 $$")}, dir.path());
    EXPECT_TRUE(status.started);
    EXPECT_TRUE(status.signalled);
    EXPECT_EQ(status.signal, SIGKILL);
    EXPECT_FALSE(status.ok());
}

TEST_F(ProcessTest, PollAndKillARunningChild)
{
    StartResult started = launcher.start("/bin/sleep", {"30"}, dir.path());
    ASSERT_TRUE(started.process) << started.error;
    RunningProcess& child = *started.process;
    EXPECT_FALSE(child.finished());
    child.kill();
    child.wait();
    EXPECT_TRUE(child.finished());
    EXPECT_TRUE(child.signalled());
    EXPECT_EQ(child.signal(), SIGKILL);
}

// A program that is stopped may have started programs of its own, as a
// script does that runs the real engine: they end with it, so that nothing of
// a stopped run goes on writing its files.
TEST_F(ProcessTest, KillEndsWhatTheChildStartedToo)
{
    StartResult started = launcher.start(
        "/bin/sh", {script("sh -c 'echo $$ > started.pid; exec sleep 30'\necho late > late.txt")}, dir.path());
    ASSERT_TRUE(started.process) << started.error;
    ASSERT_TRUE(waitForFile("started.pid"));
    const std::string pid = std::to_string(std::stoi(dir.read("started.pid")));
    RunningProcess& child = *started.process;
    child.kill();
    child.wait();
    EXPECT_TRUE(awaitEnd(pid)) << "the program the child started still runs";
    EXPECT_FALSE(fs::exists(dir / "late.txt"));
}

// The engine runs in a session of its own, where the signals that end the
// program (the desktop session's end, the terminal's hang-up, Ctrl+C) do not
// reach it, nor does the program's exit when the display goes: it ends with
// the program, not on its own some time later.
TEST_F(ProcessTest, WhatEndsTheProgramEndsItsChildToo)
{
    // A signal, or 0 for the program's own exit(1).
    for (const int sig : {SIGTERM, SIGHUP, SIGINT, 0}) {
        SCOPED_TRACE(sig);
        TempDir work;
        const std::string child =
            work.write("child.sh", "echo $$ > child.pid.part\nmv child.pid.part child.pid\nexec sleep 600\n");
        StartResult keeper = launcher.start(VLDX_CHILD_KEEPER, {work.path(), child}, work.path());
        ASSERT_TRUE(keeper.process) << keeper.error;
        const auto ready = [&](const char* name) {
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!fs::exists(work / name) && std::chrono::steady_clock::now() < limit)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return fs::exists(work / name);
        };
        ASSERT_TRUE(ready("keeper.pid") && ready("child.pid"));
        const std::string pid = std::to_string(std::stoi(work.read("child.pid")));
        if (sig != 0)
            ASSERT_EQ(::kill(std::stoi(work.read("keeper.pid")), sig), 0);
        else
            work.write("exit");
        keeper.process->wait();
        // It ends as it would have ended.
        EXPECT_EQ(keeper.process->signalled(), sig != 0);
        EXPECT_EQ(sig != 0 ? keeper.process->signal() : keeper.process->exitCode(), sig != 0 ? sig : 1);
        if (!awaitEnd(pid)) {
            ADD_FAILURE() << "the child still runs";
            ::kill(std::stoi(pid), SIGKILL);
        }
    }
}

// Nobody types into an outside program: one that asks for a key must go on
// at once, not wait unseen on an input the program was started with.
TEST_F(ProcessTest, EveryChildReadsItsInputAsEmpty)
{
    const std::string child =
        script("if IFS= read -r key; then printf 'read %s' \"$key\"; else printf 'end of input'; fi > input.part\n"
               "mv input.part input.txt");
    const struct {
        const char* launch;
        std::function<bool()> run;
    } cases[] = {
        {"start",
         [&] {
             auto started = launcher.start("/bin/sh", {child}, dir.path());
             if (started.process) started.process->wait();
             return started.process != nullptr;
         }},
        {"startDetached", [&] { return launcher.startDetached("/bin/sh", {child}, dir.path()).ok; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.launch);
        fs::remove(dir / "input.txt");
        const vldx::testing::OpenInput ours("a key\n");
        ASSERT_TRUE(c.run());
        ASSERT_TRUE(waitForFile("input.txt"));
        EXPECT_EQ(dir.read("input.txt"), "end of input");
    }
}

TEST_F(ProcessTest, DetachedChildRunsOnAndLeavesNoZombie)
{
    const LaunchResult result = launcher.startDetached("/bin/sh", {script("pwd -P > done.txt")}, dir.path());
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_TRUE(waitForFile("done.txt"));
    EXPECT_EQ(dir.read("done.txt"), fs::canonical(dir.path()).string() + "\n");
    // Nothing of ours is left to reap: the program was never our child.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    int status = 0;
    EXPECT_LE(::waitpid(-1, &status, WNOHANG), 0);
}

TEST(LauncherTest, DefaultIsTheSystemLauncherAndCanBeSwapped)
{
    EXPECT_NE(dynamic_cast<PosixLauncher*>(&launcher()), nullptr);
    PosixLauncher other;
    setLauncher(&other);
    EXPECT_EQ(&launcher(), &other);
    setLauncher(nullptr);
    EXPECT_NE(&launcher(), &other);
    EXPECT_NE(dynamic_cast<PosixLauncher*>(&launcher()), nullptr);
}

}  // namespace
}  // namespace vldx::process
