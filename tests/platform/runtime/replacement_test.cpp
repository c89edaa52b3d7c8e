#include "platform/runtime/replacement.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

#include "platform/runtime/temp_dir.h"
#include "support/peer.h"

namespace vldx::files {
namespace {

size_t entriesIn(const std::string& dir)
{
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

TEST(ReplacementTest, TargetChangesOnlyAtCommitAndKeepsItsPermissions)
{
    testing::TempDir dir;
    const std::string target = dir.write("Deck.INP", "old");
    ::chmod(target.c_str(), 0600);
    {
        Replacement r(target);
        ASSERT_TRUE(r.ok());
        ASSERT_TRUE(r.write("new deck"));
        EXPECT_EQ(dir.read("Deck.INP"), "old");
        ASSERT_TRUE(r.commit());
    }
    EXPECT_EQ(dir.read("Deck.INP"), "new deck");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

TEST(ReplacementTest, ANewFileGetsThePermissionsTheUmaskAllows)
{
    testing::TempDir dir;
    const mode_t before = ::umask(022);
    for (const auto& [mask, expected] : {std::pair<mode_t, mode_t>{002, 0664}, {077, 0600}, {022, 0644}}) {
        ::umask(mask);
        const std::string target = dir.path() + "/New" + std::to_string(mask) + ".DBF";
        Replacement r(target);
        ASSERT_TRUE(r.ok());
        ASSERT_TRUE(r.write("x"));
        ASSERT_TRUE(r.commit());
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, expected) << "umask " << std::oct << mask;
    }
    ::umask(before);
}

TEST(ReplacementTest, AnAbandonedReplacementLeavesTheTargetAndNoTemporaryFile)
{
    testing::TempDir dir;
    dir.write("Link.ntx", "old");
    {
        Replacement r(dir / "Link.ntx");
        ASSERT_TRUE(r.write("half"));
    }
    EXPECT_EQ(dir.read("Link.ntx"), "old");
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

TEST(ReplacementTest, AFolderThatCannotBeWrittenIsAnError)
{
    Replacement r("/nonexistent-folder/Deck.INP");
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error(), 0);
    EXPECT_FALSE(r.commit());
}

TEST(ReplacementTest, LeftoversOfEndedProcessesAreRemovedOthersKept)
{
    testing::TempDir dir;
    dir.write("Link.ntx", "index");
    // A leftover of a process that has ended: a child that made one and was killed.
    const pid_t child = ::fork();
    if (child == 0) {
        Replacement r(dir / "Link.ntx");
        (void)r.write("half");
        ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_EQ(entriesIn(dir.path()), 2u);

    Replacement mine(dir / "LINK.NTX");  // ours, running: kept
    dir.write(".Other.ntx.new-1-abcdef", "another target's");
    removeStaleReplacements(dir / "link.ntx");
    EXPECT_TRUE(std::filesystem::exists(mine.temporaryPath()));
    EXPECT_TRUE(std::filesystem::exists(dir / ".Other.ntx.new-1-abcdef"));
    EXPECT_EQ(entriesIn(dir.path()), 3u);
}

// Writes a replacement of TARGET and keeps it unfinished, its temporary file
// renamed to NAME, until the test kills it.
VLDX_PEER(ReplaceUnfinished)(const vldx::testing::PeerArgs& args, vldx::testing::PeerIo& io)
{
    Replacement r(args.at(0));
    if (!r.write("half") || ::rename(r.temporaryPath().c_str(), args.at(1).c_str()) != 0) return 1;
    io.sendByte('w');
    (void)io.readByte();
    return 0;
}

// A write running on another machine sharing the folder, where its process
// id means nothing: seen from here its temporary file carries an id that runs
// nowhere. Its lock alone keeps it; once the writer dies it goes as before.
TEST(ReplacementTest, ATemporaryFileItsWriterHoldsElsewhereIsKeptUntilTheWriterDies)
{
    testing::TempDir dir;
    dir.write("Link.ntx", "index");
    const std::string elsewhere =
        dir / (".Link.ntx.new-" + std::to_string(std::numeric_limits<pid_t>::max()) + "-abcdef");
    vldx::testing::Peer writer("ReplaceUnfinished", {dir / "Link.ntx", elsewhere});
    ASSERT_EQ(writer.readByte(), 'w');
    removeStaleReplacements(dir / "Link.ntx");
    EXPECT_TRUE(std::filesystem::exists(elsewhere));
    writer.kill();
    EXPECT_EQ(writer.endingSignal(), SIGKILL);
    removeStaleReplacements(dir / "Link.ntx");
    EXPECT_FALSE(std::filesystem::exists(elsewhere));
    EXPECT_EQ(dir.read("Link.ntx"), "index");
}

// Writes a replacement of TARGET and leaves it unfinished until the test kills it.
VLDX_PEER(ReplaceAndWait)(const vldx::testing::PeerArgs& args, vldx::testing::PeerIo& io)
{
    Replacement r(args.at(0));
    if (!r.write("half")) return 1;
    io.sendByte('w');
    (void)io.readByte();
    return 0;
}

// A name the file system takes (255 bytes at most: 85 characters of a script
// written in three bytes each) is written too, and what a killed write of
// it left is taken away by the next.
TEST(ReplacementTest, ANameAtTheFileSystemsLimitIsWrittenAndItsLeftoverFound)
{
    std::string wide;
    for (int i = 0; i < 83; ++i) wide += "\xE6\xA1\x88";
    const std::string names[] = {std::string(255, 'a'), wide + ".OUT", std::string(232, 'b') + ".OUT"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        testing::TempDir dir;
        const std::string target = dir.write(name, "old");
        {
            vldx::testing::Peer writer("ReplaceAndWait", {target});
            ASSERT_EQ(writer.readByte(), 'w');
            writer.kill();
            EXPECT_EQ(writer.endingSignal(), SIGKILL);
        }
        ASSERT_EQ(entriesIn(dir.path()), 2u);
        Replacement r(target);
        ASSERT_TRUE(r.ok()) << std::strerror(r.error());
        ASSERT_TRUE(r.write("whole"));
        ASSERT_TRUE(r.commit()) << std::strerror(r.error());
        EXPECT_EQ(dir.read(name), "whole");
        EXPECT_EQ(entriesIn(dir.path()), 1u);
    }
}

// The file the zip library writes an archive into, named after the file it
// is to replace: that name and six characters of its own.
bool writeBeside(const std::string& replaced)
{
    std::FILE* f = std::fopen((replaced + ".Ab12Cd").c_str(), "wx");
    if (!f) return false;
    const bool written = std::fputs("half", f) >= 0;
    return std::fclose(f) == 0 && written;
}

// Writes a replacement of TARGET with "half" of a file in it, beside it the
// zip library's own temporary file when HOW starts with "zip", as a backup
// has them, and leaves both: at once, as a crash does, when HOW ends with
// "exit", else when the test kills it.
VLDX_PEER(LeaveReplacement)(const vldx::testing::PeerArgs& args, vldx::testing::PeerIo& io)
{
    const std::string how = args.at(1);
    Replacement r(args.at(0), 0666, how.starts_with("zip") ? 7 : 0);
    if (!r.write("half")) return 1;
    if (how.starts_with("zip") && !writeBeside(r.temporaryPath())) return 1;
    if (how.ends_with("exit")) std::_Exit(0);
    io.sendByte('w');
    (void)io.readByte();
    return 0;
}

// What a write killed or crashed half-way left goes at the next write into
// its folder, whatever that one writes: a backup or a deck is seldom saved
// again under the same name. A name at the file system's limit is no other.
TEST(ReplacementTest, WhatAnEndedWriteLeftGoesAtTheNextWriteOfAnyFileInItsFolder)
{
    for (const std::string& name : {std::string("Monday.ZIP"), std::string(251, 'm') + ".ZIP"})
        for (const char* how : {"kill", "exit", "zip-kill", "zip-exit"}) {
            SCOPED_TRACE(name.size());
            SCOPED_TRACE(how);
            testing::TempDir dir;
            {
                vldx::testing::Peer writer("LeaveReplacement", {dir / name, how});
                if (std::string_view(how).ends_with("exit")) {
                    EXPECT_EQ(writer.wait(), 0);
                } else {
                    ASSERT_EQ(writer.readByte(), 'w');
                    writer.kill();
                    EXPECT_EQ(writer.endingSignal(), SIGKILL);
                }
            }
            ASSERT_EQ(entriesIn(dir.path()), std::string_view(how).starts_with("zip") ? 2u : 1u);
            Replacement r(dir / "Tuesday.INP");
            ASSERT_TRUE(r.write("deck"));
            ASSERT_TRUE(r.commit()) << std::strerror(r.error());
            EXPECT_EQ(entriesIn(dir.path()), 1u);
            EXPECT_EQ(dir.read("Tuesday.INP"), "deck");
        }
}

// Writes a replacement of TARGET as a backup does, the zip library's own
// temporary file beside it, and keeps both, the replacement renamed to NAME,
// until the test kills it.
VLDX_PEER(ZipUnfinished)(const vldx::testing::PeerArgs& args, vldx::testing::PeerIo& io)
{
    Replacement r(args.at(0));
    if (!r.close() || ::rename(r.temporaryPath().c_str(), args.at(1).c_str()) != 0 || !writeBeside(args.at(1)))
        return 1;
    io.sendByte('w');
    (void)io.readByte();
    return 0;
}

// A backup running on another machine sharing the folder: its process id
// means nothing here, and the zip library's file it writes into holds no lock
// of its own; the lock on the replacement it is written for keeps both while
// the writer runs, whatever is written beside them.
TEST(ReplacementTest, ABackupItsWriterRunsElsewhereIsKeptUntilTheWriterDies)
{
    testing::TempDir dir;
    const std::string elsewhere =
        dir / (".Monday.ZIP.new-" + std::to_string(std::numeric_limits<pid_t>::max()) + "-abcdef");
    vldx::testing::Peer writer("ZipUnfinished", {dir / "Monday.ZIP", elsewhere});
    ASSERT_EQ(writer.readByte(), 'w');
    const auto save = [&dir](const std::string& name) {
        Replacement r(dir / name);
        ASSERT_TRUE(r.write("deck"));
        ASSERT_TRUE(r.commit()) << std::strerror(r.error());
    };
    save("Tuesday.INP");
    save("Monday.ZIP");
    EXPECT_TRUE(std::filesystem::exists(elsewhere));
    EXPECT_TRUE(std::filesystem::exists(elsewhere + ".Ab12Cd"));
    writer.kill();
    EXPECT_EQ(writer.endingSignal(), SIGKILL);
    save("Tuesday.INP");
    EXPECT_FALSE(std::filesystem::exists(elsewhere));
    EXPECT_FALSE(std::filesystem::exists(elsewhere + ".Ab12Cd"));
    EXPECT_EQ(entriesIn(dir.path()), 2u);
}

}  // namespace
}  // namespace vldx::files
