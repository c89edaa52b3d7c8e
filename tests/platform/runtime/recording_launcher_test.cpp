/*
 * Tests a launcher that records each run, start and startDetached request instead of launching
 * anything. Each record keeps the program, arguments, working directory and whether the start was
 * detached. It answers each request with a configured outcome, either the default or one set for a
 * program. A callback given to onLaunch runs only for requests whose outcome lets the program
 * start.
 */
#include "platform/runtime/recording_launcher.h"

#include <gtest/gtest.h>

namespace vldx::process {
namespace {

TEST(RecordingLauncherTest, RecordsEveryRequest)
{
    RecordingLauncher rec;
    // setLauncher makes rec the process-wide launcher that launcher() returns.
    setLauncher(&rec);
    EXPECT_TRUE(launcher().run("/prog/ENGINE", {"a", "b"}, "/prog").ok());
    EXPECT_TRUE(launcher().startDetached("/prog/rrwrun", {"rrwrunin.dbf", "1"}, "/data").ok);
    EXPECT_TRUE(launcher().start("/prog/x", {}, "/w").process);
    // Cleared while rec is still alive, so the process-wide launcher is not left pointing at this
    // local.
    setLauncher(nullptr);

    // Calls are kept in the order they were made, one for each request.
    ASSERT_EQ(rec.calls().size(), 3u);
    const LaunchCall& run = rec.calls()[0];
    EXPECT_EQ(run.program, "/prog/ENGINE");
    EXPECT_EQ(run.args, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(run.workingDir, "/prog");
    EXPECT_FALSE(run.detached);
    EXPECT_TRUE(rec.calls()[1].detached);
    EXPECT_EQ(rec.calls()[1].workingDir, "/data");
    // clear empties the log, so one recorder can serve several stages of a test.
    rec.clear();
    EXPECT_TRUE(rec.calls().empty());
}

TEST(RecordingLauncherTest, AnswersWithTheConfiguredOutcome)
{
    RecordingLauncher rec;
    // The outcome set without a program is the default for every program that has no outcome of
    // its own, so "/any" exits with 3.
    rec.setOutcome(Outcome::exits(3));
    rec.setOutcome("/missing", Outcome::failsToStart("Cannot start /missing"));
    rec.setOutcome("/crash", Outcome::crashesWith(6));

    const ExitStatus three = rec.run("/any", {}, "/w");
    EXPECT_TRUE(three.started);
    EXPECT_EQ(three.exitCode, 3);

    const ExitStatus missing = rec.run("/missing", {}, "/w");
    EXPECT_FALSE(missing.started);
    EXPECT_EQ(missing.error, "Cannot start /missing");
    // An outcome set for a program applies to startDetached too, where a failed start shows as ok
    // false with the same error.
    const LaunchResult detached = rec.startDetached("/missing", {}, "/w");
    EXPECT_FALSE(detached.ok);
    EXPECT_EQ(detached.error, "Cannot start /missing");

    const ExitStatus crash = rec.run("/crash", {}, "/w");
    EXPECT_TRUE(crash.signalled);
    EXPECT_EQ(crash.signal, 6);
    EXPECT_FALSE(crash.ok());
    // Four calls are recorded, including the two for "/missing" that never started.
    EXPECT_EQ(rec.calls().size(), 4u);
}

TEST(RecordingLauncherTest, ActionRunsOnlyForProgramsThatStart)
{
    RecordingLauncher rec;
    rec.setOutcome("/missing", Outcome::failsToStart("no"));
    std::vector<std::string> acted;
    rec.onLaunch([&](const LaunchCall& call) { acted.push_back(call.program); });
    rec.run("/engine", {}, "/w");
    rec.run("/missing", {}, "/w");
    rec.startDetached("/viewer", {}, "/w");
    // "/missing" is left out because it failed to start, and the detached start of "/viewer"
    // counts like a run.
    EXPECT_EQ(acted, (std::vector<std::string>{"/engine", "/viewer"}));
}

}  // namespace
}  // namespace vldx::process
