/*
 * Tests CalculationRun, which copies a chosen deck into a program directory as File2.DAT, runs the
 * engine there, and saves the engine's FILE4.DAT under a name the caller confirms. Each test
 * writes a shell script as the engine into a fresh program directory, then calls start, wait,
 * outcome and saveOutput in that order and checks the files left on disk. Several tests check that
 * a run already holding the program directory makes any further start return the same "already
 * running" message. That holder may be another CalculationRun, an engine left by a killed process,
 * a lock taken by a peer process, or another account's run. The rest cover refusals before the
 * engine runs, failures after it, failures at the save, and the names proposedOutputName derives.
 */
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <thread>

#include "platform/runtime/process.h"
#include "platform/runtime/temp_dir.h"
#include "shell/commands/calculation_run.h"
#include "support/deadline.h"
#include "support/open_input.h"
#include "support/peer.h"

namespace vldx::shell {
namespace {

using testing::TempDir;

// program_ is the directory the engine runs in and where work files lie; io_ holds decks and saved
// outputs, apart from it so the tests can tell what the run touched in each.
class CalculationRunTest : public ::testing::Test {
protected:
    // A stand-in engine: a small script run by absolute path, never through a shell.
    void writeEngine(const std::string& body, const std::string& name = "vlx2km4.exe")
    {
        // The default lowercase name still starts, while a missing engine is reported as
        // VLX2KM4.EXE, so these tests expect the engine to be found whatever the case of its name;
        // mode 0755 lets it be executed, which the unstartable-engine test avoids on purpose.
        const std::string path = program_.write(name, "#!/bin/sh\n" + body + "\n");
        ::chmod(path.c_str(), 0755);
    }
    bool inProgram(const std::string& name) const { return std::filesystem::exists(program_ / name); }

    TempDir program_;
    TempDir io_;
};

TEST_F(CalculationRunTest, EngineReadsTheDeckAndItsOutputIsSavedUnderTheConfirmedName)
{
    // Run in the program directory, it finds File2.DAT and writes FILE4.DAT there.
    writeEngine("cp File2.DAT FILE4.DAT && echo computed >> FILE4.DAT");
    // Stale work files in mixed spellings: the checks below expect start to erase file1.dat and
    // FILE12.DAT but leave File3.DAT and File9.DAT, so erasing is by name regardless of case.
    for (const char* stale : {"file1.dat", "File4.DAT", "FILE12.DAT", "File3.DAT", "File9.DAT"}) {
        program_.write(stale, "old");
    }
    const std::string deck = io_.write("case1.inp", "TITLE CASE1\n");

    CalculationRun run(program_.path());
    // start answers std::nullopt when the engine was started and a Message when it refused.
    ASSERT_EQ(run.start(deck), std::nullopt);
    run.wait();
    EXPECT_TRUE(run.finished());
    const auto outcome = run.outcome();
    // The streamed text is only evaluated when the assertion fails, that is when failure holds a
    // value.
    ASSERT_EQ(outcome.failure, std::nullopt) << outcome.failure->text;
    // The proposal sits in the deck's directory: case1.inp becomes CASE1.OUT.
    EXPECT_EQ(outcome.proposedOutput, io_ / "CASE1.OUT");

    // File2.DAT holds the deck's bytes exactly, so the engine read the chosen deck.
    EXPECT_EQ(program_.read("File2.DAT"), "TITLE CASE1\n");
    EXPECT_FALSE(inProgram("file1.dat"));
    EXPECT_FALSE(inProgram("FILE12.DAT"));
    EXPECT_TRUE(inProgram("File3.DAT"));
    EXPECT_TRUE(inProgram("File9.DAT"));

    ASSERT_EQ(run.saveOutput(outcome.proposedOutput), std::nullopt);
    // The saved file is the engine's FILE4.DAT: the copied deck plus the line the script appended.
    EXPECT_EQ(io_.read("CASE1.OUT"), "TITLE CASE1\ncomputed\n");
}

TEST_F(CalculationRunTest, TheChosenDeckAndTheConfirmedOutputAreTheFilesOfThoseExactNames)
{
    // Names picked in a dialog are not table names: another spelling beside
    // them is another file, neither read in their place nor written over.
    writeEngine("cp File2.DAT FILE4.DAT");
    // CASE1.INP differs from the chosen case1.inp only in case; on a case-sensitive file system
    // both exist, so reading the wrong one would show in File2.DAT.
    io_.write("CASE1.INP", "another deck\n");
    const std::string deck = io_.write("case1.inp", "the chosen deck\n");
    // An earlier case1.out must survive a save to CASE1.OUT, which a match ignoring case would
    // overwrite.
    io_.write("case1.out", "an earlier output\n");

    CalculationRun run(program_.path());
    ASSERT_EQ(run.start(deck), std::nullopt);
    run.wait();
    const auto outcome = run.outcome();
    ASSERT_EQ(outcome.failure, std::nullopt) << outcome.failure->text;
    ASSERT_EQ(run.saveOutput(outcome.proposedOutput), std::nullopt);
    EXPECT_EQ(io_.read("CASE1.OUT"), "the chosen deck\n");
    EXPECT_EQ(io_.read("case1.out"), "an earlier output\n");
}

TEST_F(CalculationRunTest, ASecondRunOnOneProgramDirectoryIsRefusedUntilTheFirstIsDone)
{
    // The engine waits for a word from the test, then answers its deck.
    writeEngine("while [ ! -e go ]; do sleep 0.05; done; cp File2.DAT FILE4.DAT");
    // Held by a pointer so that first.reset() below ends this run and releases its claim before
    // the third run starts.
    auto first = std::make_unique<CalculationRun>(program_.path());
    ASSERT_EQ(first->start(io_.write("first.inp", "first deck\n")), std::nullopt);

    CalculationRun second(program_.path());
    // Refused while the first engine is still waiting for "go".
    EXPECT_EQ(
        second.start(io_.write("second.inp", "second deck\n")),
        (Message{"Calculation Error!", "A calculation is already running in: " + program_.path(), BoxKind::Error}));

    // The engine polls for "go" in its working directory, so this lets it finish.
    program_.write("go");
    first->wait();
    const auto outcome = first->outcome();
    ASSERT_EQ(outcome.failure, std::nullopt) << outcome.failure->text;
    // saveOutput takes any target, not only the proposed name.
    ASSERT_EQ(first->saveOutput(io_ / "first.out"), std::nullopt);
    EXPECT_EQ(io_.read("first.out"), "first deck\n");

    first.reset();
    CalculationRun third(program_.path());
    // second.inp was written for the refused start above and is reused here.
    ASSERT_EQ(third.start(io_ / "second.inp"), std::nullopt);
    third.wait();
    EXPECT_EQ(program_.read("FILE4.DAT"), "second deck\n");
}

// Whether `done` comes to hold within a generous bound.
template <class Condition>
bool eventually(Condition done)
{
    // A 60-second ceiling polled every 20 ms: a condition that never holds fails the assertion
    // instead of hanging the test.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

TEST_F(CalculationRunTest, AnEngineLeftByAKilledProgramHoldsTheProgramDirectoryUntilItEnds)
{
    // The engine says it runs, then waits for a word from the test.
    writeEngine("echo $$ > engine.pid.part; mv engine.pid.part engine.pid\n"
                "while [ ! -e go ]; do sleep 0.05; done; cp File2.DAT FILE4.DAT");
    process::PosixLauncher launcher;
    // The holder is started as its own process with the program directory and deck as arguments;
    // the test expects it to write holder.pid into the program directory once its run has started.
    auto holder =
        launcher.start(VLDX_CALCULATION_HOLDER, {program_.path(), io_.write("first.inp", "first deck\n")}, io_.path());
    ASSERT_TRUE(holder.process) << holder.error;
    // Runs on every exit from the test, failed assertions included: it kills the holder and lets
    // any waiting engine end, so no process outlives the test.
    struct Ending {
        const TempDir& program;
        process::RunningProcess& holder;
        ~Ending()
        {
            holder.kill();
            holder.wait();
            program.write("go");  // whatever engine still waits ends
        }
    } ending{program_, *holder.process};
    // Stops waiting early if the holder exits, so the next assertion can tell a run that never
    // started from a slow one.
    ASSERT_TRUE(eventually([&] { return inProgram("holder.pid") || holder.process->finished(); }));
    ASSERT_TRUE(inProgram("holder.pid")) << "the holder's run did not start";
    ASSERT_TRUE(eventually([&] { return inProgram("engine.pid"); }));

    // SIGKILL gives the holder no chance to release anything, leaving only its engine alive, which
    // the signal-0 probe below checks.
    ASSERT_EQ(::kill(std::stoi(program_.read("holder.pid")), SIGKILL), 0);
    holder.process->wait();
    ASSERT_EQ(::kill(std::stoi(program_.read("engine.pid")), 0), 0) << "the engine is gone";
    const std::string second = io_.write("second.inp", "second deck\n");
    // Still refused after the holder died: the claim lasts as long as the engine, not the process
    // that started it.
    EXPECT_EQ(
        CalculationRun(program_.path()).start(second),
        (Message{"Calculation Error!", "A calculation is already running in: " + program_.path(), BoxKind::Error}));
    // The refused start left the first deck in place.
    EXPECT_EQ(program_.read("File2.DAT"), "first deck\n");

    // Once the engine has ended, the directory is free again.
    program_.write("go");
    std::unique_ptr<CalculationRun> next;
    // The engine ends asynchronously after "go", so a fresh run is tried on each poll until one
    // starts; the last one is kept to wait on.
    ASSERT_TRUE(eventually([&] {
        next = std::make_unique<CalculationRun>(program_.path());
        return !next->start(second).has_value();
    }));
    next->wait();
    EXPECT_EQ(program_.read("FILE4.DAT"), "second deck\n");
}

// A run on another machine sharing the program directory, as a share shows
// it here: a byte-range lock on the claim file, and nothing else. It says 'h'
// once it holds the lock, and holds it until it is killed.
VLDX_PEER(ClaimFromAnotherMachine)(const vldx::testing::PeerArgs& args, vldx::testing::PeerIo& io)
{
    // Opens the claim file named by the first argument, creating it if needed.
    const int fd = ::open(args.at(0).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // Zeroed, so l_start and l_len are 0, which locks the whole file however long it grows.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // F_SETLK does not wait: if the lock is already held, the peer exits with 1 and never sends
    // 'h'.
    if (fd < 0 || ::fcntl(fd, F_SETLK, &lock) != 0) return 1;
    // readByte only blocks here; the lock lasts as long as this process keeps its descriptor.
    io.sendByte('h');
    (void)io.readByte();
    return 0;
}

TEST_F(CalculationRunTest, ARunOnAnotherMachineSharingTheProgramDirectoryKeepsASecondRunOut)
{
    writeEngine("cp File2.DAT FILE4.DAT");
    // A deck already in place, which a refused start must leave untouched.
    program_.write("File2.DAT", "the other machine's deck\n");
    const std::string deck = io_.write("second.inp", "second deck\n");
    {
        // The peer locks the same claim file CalculationRun uses; leaving this block ends the peer
        // and releases the lock.
        vldx::testing::Peer elsewhere("ClaimFromAnotherMachine", {program_ / kClaimFile});
        ASSERT_EQ(elsewhere.readByte(), 'h');
        EXPECT_EQ(
            CalculationRun(program_.path()).start(deck),
            (Message{"Calculation Error!", "A calculation is already running in: " + program_.path(), BoxKind::Error}));
        EXPECT_EQ(program_.read("File2.DAT"), "the other machine's deck\n");
    }

    // Once that run has ended, the directory is free again.
    CalculationRun next(program_.path());
    ASSERT_EQ(next.start(deck), std::nullopt);
    next.wait();
    EXPECT_EQ(program_.read("FILE4.DAT"), "second deck\n");
}

// A run of another analyst, under the account UID: it says 's' when its
// engine started, and then waits for it, or 'r' when it was refused.
VLDX_PEER(RunAsAnotherUser)(const vldx::testing::PeerArgs& args, vldx::testing::PeerIo& io)
{
    // The first argument serves as both user and group id.
    const auto uid = static_cast<uid_t>(std::stoul(args.at(0)));
    // Supplementary groups and the group are dropped before the user id, because after setuid the
    // process may no longer change them; any failure exits with 1.
    if (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0) return 1;
    CalculationRun run(args.at(1));
    // A returned Message means refused.
    if (run.start(args.at(2))) {
        io.sendByte('r');
        return 0;
    }
    io.sendByte('s');
    // Waiting keeps this process, and so this run, alive until the test lets the engine end.
    run.wait();
    return 0;
}

TEST_F(CalculationRunTest, AnotherAnalystsRunIsKeptOutWhateverTheClaimFilesOwnerAllows)
{
    // Changing to other accounts needs root, so the test is skipped otherwise.
    if (::geteuid() != 0) GTEST_SKIP() << "acting as other users needs root";
    // A program directory that several accounts share, the engine waiting for a word from the test.
    writeEngine("while [ ! -e go ]; do sleep 0.05; done; cp File2.DAT FILE4.DAT");
    ::chmod(program_.path().c_str(), 0777);
    ::chmod(io_.path().c_str(), 0755);
    // Decks are written by root into io_, which other accounts can read but not write.
    const std::string mine = io_.write("mine.inp", "my deck\n");
    const std::string first = io_.write("first.inp", "the first colleague's deck\n");
    const std::string second = io_.write("second.inp", "the second colleague's deck\n");
    // Starts a peer under the given account that runs on the program directory with the given
    // deck.
    const auto colleague = [&](const char* uid, const std::string& deck) {
        return std::make_unique<vldx::testing::Peer>("RunAsAnotherUser",
                                                     vldx::testing::PeerArgs{uid, program_.path(), deck});
    };
    // Lets every engine of a part end, and waits for them, whatever its checks found.
    struct Ending {
        const TempDir& program;
        std::vector<std::function<void()>> waits;
        ~Ending()
        {
            program.write("go");
            for (const auto& wait : waits) wait();
            // Removing "go" makes the engines of the next part wait again.
            std::filesystem::remove(program / "go");
        }
    };
    {
        // The claim file that a run of mine made, under the usual umask, and
        // two colleagues after it.
        {
            // My run creates the claim file under umask 022, so other accounts get no write
            // permission on it.
            CalculationRun earlier(program_.path());
            const mode_t before = ::umask(022);
            const auto started = earlier.start(mine);
            ::umask(before);
            ASSERT_EQ(started, std::nullopt);
            // Leaving this block lets my engine end and waits for it; the claim file stays behind.
            const Ending ended{program_, {[&] { earlier.wait(); }}};
        }
        const auto one = colleague("65533", first);
        std::unique_ptr<vldx::testing::Peer> other;
        // The second wait checks the pointer because the second colleague may never have been
        // created if an assertion failed first.
        const Ending ending{program_,
                            {[&] { one->wait(); },
                             [&] {
                                 if (other) other->wait();
                             }}};
        // The first colleague starts although my run's claim file is not writable for that
        // account.
        ASSERT_EQ(one->readByte(), 's');
        other = colleague("65534", second);
        // The second colleague is refused while the first one's engine waits.
        EXPECT_EQ(other->readByte(), 'r');
        // The refused colleague did not replace the first colleague's deck.
        EXPECT_EQ(program_.read("File2.DAT"), "the first colleague's deck\n");
    }
    {
        // A claim file made by a third account, which the colleague may not write.
        const std::string claim = program_ / kClaimFile;
        // A fresh claim file owned by an account that neither the colleague nor its group matches,
        // mode 0644, so the colleague cannot open it for writing.
        std::filesystem::remove(claim);
        program_.write(kClaimFile, "");
        ::chmod(claim.c_str(), 0644);
        ASSERT_EQ(::chown(claim.c_str(), 65532, 65532), 0);
        CalculationRun run(program_.path());
        const auto one = colleague("65534", first);
        // Waits for both runs, even though this one is expected to be refused.
        const Ending ending{program_, {[&] { run.wait(); }, [&] { one->wait(); }}};
        ASSERT_EQ(one->readByte(), 's');
        // Even root is refused while the colleague's engine holds the directory.
        EXPECT_EQ(
            run.start(mine),
            (Message{"Calculation Error!", "A calculation is already running in: " + program_.path(), BoxKind::Error}));
        EXPECT_EQ(program_.read("File2.DAT"), "the first colleague's deck\n");
    }
}

TEST_F(CalculationRunTest, AnEngineThatAsksForAKeyGoesOnAtOnce)
{
    // Nobody types into the engine: it reads its input as empty, whatever
    // input the program itself was started with.
    writeEngine("if IFS= read -r key; then echo \"$key\" > key.txt; fi; cp File2.DAT FILE4.DAT");
    // Gives this test process a line of its own input, so the check below shows the engine does
    // not inherit it.
    const vldx::testing::OpenInput ours("a key\n");
    CalculationRun run(program_.path());
    ASSERT_EQ(run.start(io_.write("deck.inp", "deck\n")), std::nullopt);
    run.wait();
    EXPECT_EQ(run.outcome().failure, std::nullopt);
    // key.txt is only written if read got a line; its absence means the engine saw end of input at
    // once.
    EXPECT_FALSE(inProgram("key.txt")) << program_.read("key.txt");
}

TEST_F(CalculationRunTest, FailedRunsAreReportedAndOfferNoOutput)
{
    // Each engine script paired with the exact failure text it must produce.
    const struct {
        const char* engine;
        const char* text;
    } cases[] = {
        {"echo partial > FILE4.DAT; exit 3", "The engine ended with exit code 3."},
        {"exit 0", "The engine wrote no FILE4.DAT."},
        {"kill -9 $$", "The engine ended by signal 9."},
    };
    for (const auto& c : cases) {
        // Each pass rewrites the script over the previous one.
        writeEngine(c.engine);
        // A FILE4.DAT left from an earlier run: the "exit 0" case is reported as writing none, so
        // start must remove it before the engine runs.
        program_.write("FILE4.DAT", "from the run before");
        CalculationRun run(program_.path());
        ASSERT_EQ(run.start(io_.write("deck.inp")), std::nullopt);
        run.wait();
        const auto outcome = run.outcome();
        ASSERT_TRUE(outcome.failure.has_value()) << c.engine;
        EXPECT_EQ(*outcome.failure, (Message{"Calculation Error!", c.text, BoxKind::Error}));
    }
}

TEST_F(CalculationRunTest, StoppedRunIsReportedAsStopped)
{
    // exec replaces the shell with sleep, so the process stop ends is the sleeping one.
    writeEngine("exec sleep 30");
    CalculationRun run(program_.path());
    ASSERT_EQ(run.start(io_.write("deck.inp")), std::nullopt);
    EXPECT_FALSE(run.finished());
    run.stop();
    // Finished right after stop, without a call to wait; the report is a Warning, not an Error.
    EXPECT_TRUE(run.finished());
    EXPECT_EQ(run.outcome().failure, (Message{"Calculation Error!", "The calculation was stopped.", BoxKind::Warning}));
}

TEST_F(CalculationRunTest, MissingOrUnstartableEngineIsReportedBeforeAnythingRuns)
{
    const std::string deck = io_.write("deck.inp");
    {
        CalculationRun run(program_.path());
        // Named in upper case in the message, though the file looked for may have any case.
        EXPECT_EQ(run.start(deck), (Message{"Calculation Error!",
                                            "Can't find the engine: " + (program_ / "VLX2KM4.EXE"), BoxKind::Error}));
        // Nothing was copied, so the engine check comes before the deck copy.
        EXPECT_FALSE(inProgram("File2.DAT"));
    }
    program_.write("VLX2KM4.EXE", "not executable");
    CalculationRun run(program_.path());
    // A file that is present but not executable is refused by start; only the engine's name is
    // checked in the text, since the rest depends on the exec error.
    const auto refused = run.start(deck);
    ASSERT_TRUE(refused.has_value());
    EXPECT_NE(refused->text.find("VLX2KM4.EXE"), std::string::npos) << refused->text;
}

TEST_F(CalculationRunTest, DeckThatCannotBeCopiedStopsTheRunNamingTheFileAtFault)
{
    writeEngine("echo ran > ran.txt");
    // A work file that must survive both refusals below.
    program_.write("File1.DAT", "work");
    {
        // Gone between the pick and the copy.
        CalculationRun run(program_.path());
        const auto refused = run.start(io_ / "missing.inp");
        ASSERT_TRUE(refused.has_value());
        EXPECT_EQ(refused->text, "Can't read the input file: " + (io_ / "missing.inp"));
    }
    {
        // File2.DAT cannot be put in place.
        std::filesystem::create_directories(program_ / "File2.DAT/in the way");
        CalculationRun run(program_.path());
        const auto refused = run.start(io_.write("deck.inp"));
        ASSERT_TRUE(refused.has_value());
        EXPECT_EQ(refused->text, "Can't copy the input file to: " + (program_ / "File2.DAT"));
    }
    EXPECT_TRUE(inProgram("File1.DAT"));
    // The engine never ran in either case.
    EXPECT_FALSE(inProgram("ran.txt"));
}

TEST_F(CalculationRunTest, DeckThatIsNoRegularFileIsRefusedBeforeAnythingIsWrittenOrErased)
{
    // A pipe would wait for a writer, a device may never end.
    writeEngine("echo ran > ran.txt");
    const std::string pipe = io_ / "pipe.inp";
    // A named pipe: opening it for reading would block until a writer appears.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const std::string socketPath = io_ / "socket.inp";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Ensures the path fits sun_path, with its terminating zero, before strcpy.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    // Binding creates the socket file at socketPath.
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    std::filesystem::create_directory(io_ / "folder.inp");

    // Four kinds of non-regular file: a pipe, a socket, a device and a directory.
    for (const std::string& deck : {pipe, socketPath, std::string("/dev/null"), io_ / "folder.inp"}) {
        SCOPED_TRACE(deck);
        // Restored each pass, so every kind is checked against untouched work files.
        program_.write("File2.DAT", "the previous deck\n");
        program_.write("File1.DAT", "work");
        std::optional<Message> refused;
        {
            // The refusal must come within 30 seconds, which fails the test instead of hanging if
            // start opens the pipe and blocks.
            const vldx::testing::Deadline deadline("a run on " + deck, std::chrono::seconds(30));
            refused = CalculationRun(program_.path()).start(deck);
        }
        EXPECT_EQ(refused,
                  (Message{"Calculation Error!", "The input file is not a regular file: " + deck, BoxKind::Error}))
            << (refused ? refused->text : "started");
        // Refused before anything was written or erased.
        EXPECT_EQ(program_.read("File2.DAT"), "the previous deck\n");
        EXPECT_TRUE(inProgram("File1.DAT"));
        EXPECT_FALSE(inProgram("ran.txt"));
    }
    ::close(listener);
}

TEST_F(CalculationRunTest, OutputThatIsNoLongerARegularFileIsRefusedAtTheSave)
{
    // A pipe where the engine's output should be, without any run started.
    const std::string output = program_ / "FILE4.DAT";
    ASSERT_EQ(::mkfifo(output.c_str(), 0644), 0);
    std::optional<Message> refused;
    {
        const vldx::testing::Deadline deadline("a save of a pipe", std::chrono::seconds(30));
        // The save must return rather than block on the pipe.
        refused = CalculationRun(program_.path()).saveOutput(io_ / "CASE1.OUT");
    }
    ASSERT_TRUE(refused.has_value());
    // No target is created for a refused save.
    EXPECT_FALSE(std::filesystem::exists(io_ / "CASE1.OUT"));
}

TEST_F(CalculationRunTest, AnOutputThatCannotBeReadAtTheSaveIsToldAsItself)
{
    // Taken away or replaced while the save dialog was up: no other name
    // would take it, and the name chosen is not at fault.
    const struct {
        const char* what;
        bool folder;
        std::string text;
    } cases[] = {
        {"gone", false, "Can't read the engine's output: " + (program_ / "FILE4.DAT")},
        {"a folder", true, "The engine's output is not a regular file: " + (program_ / "FILE4.DAT")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removed each pass, then replaced by a directory in the second case.
        std::filesystem::remove(program_ / "FILE4.DAT");
        if (c.folder) std::filesystem::create_directory(program_ / "FILE4.DAT");
        // Const: saveOutput and outputThere are callable on a const run.
        const CalculationRun run(program_.path());
        EXPECT_EQ(run.saveOutput(io_ / "CASE1.OUT"), (Message{"Calculation Error!", c.text, BoxKind::Error}));
        // outputThere is false both when FILE4.DAT is gone and when it is a directory.
        EXPECT_FALSE(run.outputThere());
        EXPECT_FALSE(std::filesystem::exists(io_ / "CASE1.OUT"));
    }
}

// Lets this process write files no larger than `bytes` while alive, as a
// full disk would: a write past it fails (EFBIG) instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    // Only the soft limit is lowered, with the hard limit kept, so the destructor can raise it
    // back.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        // Ignoring SIGXFSZ turns a write past the limit into an EFBIG error instead of ending the
        // process.
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, before_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the limit and the handler saved by the constructor.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit before_{};
    void (*previous_)(int) = nullptr;
};

TEST_F(CalculationRunTest, OutputCutShortByAFullDiskKeepsTheEarlierOutput)
{
    // 64 KiB of output against a 4096-byte limit, so the copy fails partway.
    program_.write("FILE4.DAT", std::string(64 * 1024, 'x'));
    const std::string earlier = "the earlier run's result\n";
    // An earlier result at the target that a failed save must leave as it was.
    const std::string target = io_.write("CASE1.OUT", earlier);
    std::optional<Message> refused;
    {
        // The limit lasts only for this block, so reading and listing below are not limited.
        const FileSizeLimit full(4096);
        refused = CalculationRun(program_.path()).saveOutput(target);
    }
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->text, "Can't copy FILE4.DAT to: " + target);
    EXPECT_EQ(io_.read("CASE1.OUT"), earlier);
    // Nothing of the cut-short copy is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(io_.path()), std::filesystem::directory_iterator()), 1);
}

TEST_F(CalculationRunTest, OutputIsSavedUnderAnyNameTheFileSystemTakes)
{
    // 83 characters of three bytes each and ".OUT": 253 of the 255 bytes a name may have.
    std::string name;
    // 83 three-byte sequences: 249 bytes, and ".OUT" makes 253.
    for (int i = 0; i < 83; ++i) name += "\xE6\xA1\x88";
    name += ".OUT";
    program_.write("FILE4.DAT", "the result\n");
    // The full name reaches the file system unchanged.
    ASSERT_EQ(CalculationRun(program_.path()).saveOutput(io_ / name), std::nullopt);
    EXPECT_EQ(io_.read(name), "the result\n");
}

TEST(ProposedOutputName, KeepsTheDirectoryAndNeverProposesTheDeck)
{
    // Each deck path with the name expected: the file name is upper-cased, each ".INP" in it
    // becomes ".OUT" (a.inp.inp gives A.OUT.OUT, case1.inpx gives CASE1.OUTX), ".OUT" is appended
    // when there is none (case1.txt gives CASE1.TXT.OUT), and the directory, even one named
    // Runs.inp, stays as given; the non-ASCII bytes are kept while ASCII letters are upper-cased.
    const struct {
        const char* deck;
        const char* proposed;
    } cases[] = {
        {"/runs/case1.inp", "/runs/CASE1.OUT"},
        {"/home/ana/Runs.inp/Case1.Inp", "/home/ana/Runs.inp/CASE1.OUT"},
        {"/runs/a.inp.inp", "/runs/A.OUT.OUT"},
        {"/runs/case1.txt", "/runs/CASE1.TXT.OUT"},
        {"/runs/CASE1", "/runs/CASE1.OUT"},
        {"/runs/case1.inpx", "/runs/CASE1.OUTX"},
        {"/runs/k\xC3\xA4se.inp", "/runs/K\xC3\xA4SE.OUT"},
        {"case1.inp", "CASE1.OUT"},
    };
    for (const auto& c : cases) EXPECT_EQ(proposedOutputName(c.deck), c.proposed) << c.deck;
}

}  // namespace
}  // namespace vldx::shell
