/*
 * Tests dispersionArguments, which splits a typed line into program arguments, and
 * launchDispersionProgram. The latter finds the dispersion program in the program directory,
 * starts it detached with the database directory as working directory, and leaves that directory
 * current, started or not. A RecordingLauncher records each call and can be set to fail, so no
 * program actually runs.
 */
#include <gtest/gtest.h>

#include "platform/runtime/current_directory.h"
#include "platform/runtime/recording_launcher.h"
#include "platform/runtime/temp_dir.h"
#include "shell/commands/dispersion_launch.h"

namespace vldx::shell {
namespace {

using testing::TempDir;

// DORVASK.EXE reads its command line as Windows programs do: a quoted name
// with a blank in it is one argument, without its quotes.
TEST(DispersionArguments, SplitAsTheProgramsOwnCommandLine)
{
    // Blanks separate arguments and only double quotes group them: single quotes stay in the text,
    // shell characters pass through as typed, and "" gives an empty argument.
    const struct {
        const char* typed;
        std::vector<std::string> arguments;
    } cases[] = {
        {"", {}},
        {"                                        ", {}},
        {"RUN1", {"RUN1"}},
        {"  A  B;C  $(RM) ", {"A", "B;C", "$(RM)"}},
        {"'X Y' \"Z\"", {"'X", "Y'", "Z"}},
        {"\"/DATA/MY SITE.MET\" 10", {"/DATA/MY SITE.MET", "10"}},
        {"\"\" B", {"", "B"}},
    };
    for (const auto& c : cases) EXPECT_EQ(dispersionArguments(c.typed), c.arguments) << c.typed;
}

TEST(DispersionLaunch, StartsTheProgramDirectorysProgramInTheDatabaseDirectory)
{
    TempDir program, database;
    // Mixed-case name, yet found: the missing-program message names DORVASK.EXE.
    program.write("Dorvask.exe");
    process::RecordingLauncher launcher;
    // Saved so the end of the test can restore the current directory for the tests after it.
    const std::string before = currentdir::get();

    // The trailing blank yields no extra argument.
    EXPECT_EQ(launchDispersionProgram("RUN1 10 ", program.path(), database.path(), launcher), std::nullopt);
    ASSERT_EQ(launcher.calls().size(), 1u);
    const auto& call = launcher.calls()[0];
    EXPECT_EQ(call.program, program / "Dorvask.exe");
    EXPECT_EQ(call.args, (std::vector<std::string>{"RUN1", "10"}));
    EXPECT_EQ(call.workingDir, database.path());
    EXPECT_TRUE(call.detached);
    // The load command's open dialog starts where the program ran.
    EXPECT_EQ(currentdir::get(), database.path());
    currentdir::change(before);
}

TEST(DispersionLaunch, MissingOrFailingProgramIsReported)
{
    TempDir program, database;
    process::RecordingLauncher launcher;
    EXPECT_EQ(
        launchDispersionProgram("", program.path(), database.path(), launcher),
        (Message{"DORVASK Error!", "Can't find the dispersion program: " + (program / "DORVASK.EXE"), BoxKind::Error}));
    // A missing program is reported before the launcher is called.
    EXPECT_TRUE(launcher.calls().empty());

    program.write("DORVASK.EXE");
    // The launcher's own error text is handed back unchanged.
    launcher.setOutcome({.starts = false, .error = "Cannot start DORVASK.EXE: Permission denied"});
    const auto refused = launchDispersionProgram("", program.path(), database.path(), launcher);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->text, "Cannot start DORVASK.EXE: Permission denied");
}

// "Calculate" leaves the database directory current whether or not the
// program started, so that the load command's open dialog starts there.
TEST(DispersionLaunch, LeavesTheDatabaseDirectoryCurrentWhenTheProgramDoesNotStart)
{
    TempDir program, database, elsewhere;
    const struct {
        const char* why;
        bool installed;
        process::Outcome outcome;
    } cases[] = {
        {"not installed", false, {}},
        {"cannot start", true, process::Outcome::failsToStart("Cannot start DORVASK.EXE: Exec format error")},
    };
    const std::string before = currentdir::get();
    for (const auto& c : cases) {
        // Starting from another directory shows that the launch itself made the database directory
        // current.
        ASSERT_TRUE(currentdir::change(elsewhere.path()));
        // The program file persists once written, since the program directory is shared by both
        // cases.
        if (c.installed) program.write("DORVASK.EXE");
        process::RecordingLauncher launcher;
        launcher.setOutcome(c.outcome);
        EXPECT_TRUE(launchDispersionProgram("RUN1", program.path(), database.path(), launcher).has_value()) << c.why;
        EXPECT_EQ(currentdir::get(), database.path()) << c.why;
    }
    currentdir::change(before);
}

}  // namespace
}  // namespace vldx::shell
