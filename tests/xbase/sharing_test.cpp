// Several instances of one table, in this process and in others: separate
// positions over one file state, and open modes that keep each other out.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <set>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/peer.h"
#include "table_test_support.h"
#include "xbase/file_io.h"
#include "xbase/file_locks.h"
#include "xbase/ntx_index.h"
#include "xbase/ntx_tree_check.h"

namespace vldx::xbase {
namespace {

using tabletest::Dir;
using vldx::testing::Peer;
using vldx::testing::PeerArgs;
using Names = std::vector<std::string>;

constexpr OpenOptions kShared{.shared = true, .readOnly = false};
constexpr OpenOptions kExclusive{.shared = false, .readOnly = false};

class Sharing : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir / "items.dbf";
        ASSERT_TRUE(Table::create(path, tabletest::smallLayout()));
        auto table = tabletest::openOrFail(path);
        tabletest::appendNames(*table, {"a", "b", "c"});
    }
    Dir dir;
    std::string path;
};

TEST_F(Sharing, InstancesKeepTheirOwnPlaceAndSeeEachOthersCommits)
{
    auto one = tabletest::openOrFail(path);
    auto two = tabletest::openOrFail(path);
    ASSERT_TRUE(one && two);
    ASSERT_TRUE(one->goBottom());
    EXPECT_EQ(one->recNo(), 3u);
    EXPECT_EQ(two->recNo(), 1u);

    ASSERT_TRUE(two->putString(1, "changed"));
    ASSERT_TRUE(two->commit());
    ASSERT_TRUE(one->goTop());
    EXPECT_EQ(one->getString(1).substr(0, 7), "changed");

    ASSERT_TRUE(one->append());
    ASSERT_TRUE(one->putString(1, "d"));
    ASSERT_TRUE(one->commit());
    EXPECT_EQ(two->recCount(), 4u);
    ASSERT_TRUE(two->goBottom());
    EXPECT_EQ(two->getString(1).substr(0, 1), "d");

    ASSERT_TRUE(two->deleteRecord());
    ASSERT_TRUE(two->commit());
    EXPECT_EQ(tabletest::walkNames(*one), (Names{"changed", "b", "c"}));
    ASSERT_TRUE(one->setFilter([](const Table& t) { return t.getString(1)[0] == 'b'; }));
    EXPECT_EQ(tabletest::walkNames(*two), (Names{"changed", "b", "c"})) << "filters are per instance";
}

TEST_F(Sharing, OpenModesConflictInsideOneProcess)
{
    {
        auto shared = tabletest::openOrFail(path, kShared);
        auto exclusive = Table::open(path, kExclusive);
        ASSERT_FALSE(exclusive);
        EXPECT_EQ(exclusive.status().code(), StatusCode::InUse);
        auto readOnlyExclusive = Table::open(path, {.shared = false, .readOnly = true});
        EXPECT_EQ(readOnlyExclusive.status().code(), StatusCode::InUse);
        EXPECT_TRUE(Table::open(path, kShared));
        EXPECT_EQ(Table::create(path, tabletest::smallLayout()).code(), StatusCode::InUse);
    }
    {
        auto exclusive = tabletest::openOrFail(path, kExclusive);
        ASSERT_TRUE(exclusive);
        EXPECT_EQ(Table::open(path, kShared).status().code(), StatusCode::InUse);
        EXPECT_EQ(Table::open(path, kExclusive).status().code(), StatusCode::InUse);
        EXPECT_EQ(Table::open(path, {.shared = true, .readOnly = true}).status().code(), StatusCode::InUse);
        ASSERT_TRUE(exclusive->close());
        EXPECT_TRUE(Table::open(path, kShared)) << "closing lets the others in";
    }
}

TEST_F(Sharing, ZapNeedsAnExclusiveOpenAndEmptiesTheTable)
{
    {
        auto shared = tabletest::openOrFail(path, kShared);
        EXPECT_EQ(shared->zap().code(), StatusCode::InUse);
        EXPECT_EQ(shared->recCount(), 3u);
    }
    auto exclusive = tabletest::openOrFail(path, kExclusive);
    ASSERT_TRUE(exclusive->lockFile());
    ASSERT_TRUE(exclusive->createIndex("items", "name"));
    ASSERT_TRUE(exclusive->setOrder(1));
    ASSERT_TRUE(exclusive->zap());
    EXPECT_EQ(exclusive->recCount(), 0u);
    EXPECT_TRUE(exclusive->eof());
    EXPECT_EQ(tabletest::readBytes(path).size(), 32u + 4 * 32 + 2 + 1);
    tabletest::appendNames(*exclusive, {"z", "y"});
    EXPECT_EQ(tabletest::walkNames(*exclusive), (Names{"y", "z"})) << "the index was emptied too";
}

TEST_F(Sharing, FileLockKeepsOtherAppendsAndLocksOut)
{
    auto one = tabletest::openOrFail(path);
    auto two = tabletest::openOrFail(path);
    ASSERT_TRUE(one->lockFile());
    EXPECT_EQ(two->lockFile().code(), StatusCode::InUse);
    EXPECT_EQ(two->append().code(), StatusCode::InUse);
    ASSERT_TRUE(one->append());
    ASSERT_TRUE(one->close());
    EXPECT_TRUE(two->append());
    EXPECT_EQ(two->recCount(), 5u);
}

// Two users on one record: the second commit from a copy read before the
// first one's is refused, naming the record, and changes nothing; after a
// re-read it goes through. The index keeps exactly the keys the file holds.
// A lock taken on a record as read: refused, and nothing held, when another
// program changed or deleted the record meanwhile; taken, the record is the
// locker's to write first, whatever another program began since.
TEST_F(Sharing, ARecordLockedAsReadIsTheLockersToWriteFirst)
{
    for (const std::string& theirs : {std::string("put:1=x"), std::string("delete")}) {
        SCOPED_TRACE(theirs);
        auto mine = tabletest::openOrFail(path);
        ASSERT_TRUE(mine->goTo(2));
        Peer other("Script", {path, "open", "goto:2", theirs, "commit"});
        ASSERT_EQ(other.wait(), 0);
        const Status refused = mine->lockRecord();
        EXPECT_EQ(refused.code(), StatusCode::Changed) << refused.toString();
        // A lock kept after the refusal would hold this write off until it gave up.
        Peer after("Script", {path, "open", "goto:2", "num:2=1", "commit"});
        EXPECT_EQ(after.wait(), 0);
    }

    auto mine = tabletest::openOrFail(path);
    ASSERT_TRUE(mine->goTo(1));
    ASSERT_TRUE(mine->lockRecord());
    Peer other("Script", {path, "open", "goto:1", "put:1=theirs", "say:w", "code:commit"});
    ASSERT_EQ(other.readByte(), 'w');
    ASSERT_TRUE(mine->putString(1, "mine"));
    ASSERT_TRUE(mine->commit());
    EXPECT_EQ(other.readByte(), static_cast<int>(StatusCode::Changed));
    EXPECT_EQ(other.wait(), 0);
    ASSERT_TRUE(mine->goTo(1));
    EXPECT_EQ(mine->getString(1).substr(0, 4), "mine");
}

TEST_F(Sharing, ACommitFromACopyChangedElsewhereIsRefused)
{
    {
        auto table = tabletest::openOrFail(path);
        ASSERT_TRUE(table->createIndex("items", "name"));
    }
    struct Case {
        const char* what;
        bool otherProcess;
        int field;  // what the stale copy changes: the key or another field
    };
    const Case cases[] = {
        {"another instance, other field", false, 2},
        {"another instance, the key", false, 1},
        {"another process, other field", true, 2},
        {"another process, the key", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string theirs = "x" + std::to_string(&c - cases);
        auto mine = tabletest::openOrFail(path);
        ASSERT_TRUE(mine->attachIndex("items.ntx"));
        ASSERT_TRUE(mine->goTo(1));
        if (c.otherProcess) {
            Peer other("Script", {path, "open", "index:items.ntx", "goto:1", "put:1=" + theirs, "commit"});
            ASSERT_EQ(other.wait(), 0);
        } else {
            auto other = Table::open(path);
            ASSERT_TRUE(other && (*other)->attachIndex("items.ntx") && (*other)->goTo(1));
            ASSERT_TRUE((*other)->putString(1, theirs) && (*other)->commit());
        }

        ASSERT_TRUE(c.field == 1 ? mine->putString(1, "mine") : mine->putNumber(2, 7.5));
        const Status refused = mine->commit();
        EXPECT_EQ(refused.code(), StatusCode::Changed);
        EXPECT_EQ(refused.file(), path);
        EXPECT_NE(refused.reason().find("record 1 was changed"), std::string::npos) << refused.reason();
        EXPECT_EQ(mine->commit().code(), StatusCode::Changed) << "no second try passes unseen";
        EXPECT_EQ(c.field == 1 ? mine->getString(1).substr(0, 4) : std::to_string(mine->getNumber(2)).substr(0, 3),
                  c.field == 1 ? "mine" : "7.5")
            << "the user's values stay";

        ASSERT_TRUE(mine->goTo(mine->recNo()));
        EXPECT_EQ(mine->getString(1).substr(0, theirs.size()), theirs) << "a re-read shows the file's record";
        ASSERT_TRUE(mine->putNumber(2, 7.5));
        ASSERT_TRUE(mine->commit());
        ASSERT_TRUE(mine->setOrder(1));
        EXPECT_EQ(tabletest::walkNames(*mine), (Names{"b", "c", theirs})) << "one key per record, the file's";
        EXPECT_EQ(mine->recCount(), 3u);
        ASSERT_TRUE(mine->goTo(1));
        EXPECT_EQ(mine->getNumber(2), 7.5);
    }
}

// An append's first write reads nothing of its record while it is still as
// appended; one that another instance wrote meanwhile is refused all the same.
TEST_F(Sharing, AFreshAppendThatAnotherInstanceWroteFirstIsRefused)
{
    {
        auto table = tabletest::openOrFail(path);
        ASSERT_TRUE(table->createIndex("items", "name"));
    }
    auto mine = tabletest::openOrFail(path);
    ASSERT_TRUE(mine->attachIndex("items.ntx"));
    ASSERT_TRUE(mine->append());
    const std::uint32_t added = mine->recNo();
    auto other = tabletest::openOrFail(path);
    ASSERT_TRUE(other->attachIndex("items.ntx"));
    ASSERT_TRUE(other->goTo(added));
    ASSERT_TRUE(other->putString(1, "theirs") && other->commit());

    ASSERT_TRUE(mine->putString(1, "mine"));
    EXPECT_EQ(mine->commit().code(), StatusCode::Changed);
    ASSERT_TRUE(mine->goTo(added));
    EXPECT_EQ(mine->getString(1).substr(0, 6), "theirs");
    ASSERT_TRUE(mine->setOrder(1));
    EXPECT_EQ(tabletest::walkNames(*mine), (Names{"a", "b", "c", "theirs"})) << "one key per record, the file's";
}

// A change made onto the record as the file holds it at the write: another
// user's change since the read stays in every field the change does not
// write, and moves the keys from where it left them; a change of one of its
// own fields, or of the deletion mark, refuses it, nothing written, until the
// record is read again.
TEST_F(Sharing, AChangeOntoTheFilesRecordKeepsOtherChangesAndMeetsOnlyItsOwnFields)
{
    {
        auto table = tabletest::openOrFail(path);
        ASSERT_TRUE(table->createIndex("items", "name"));
    }
    struct Case {
        const char* what;
        std::vector<std::string> theirs;  // the other process's steps on record 1
        int mine;                         // the field this change writes: the key or QTY
        bool refused;
        Names names;  // the keys after it, in order
        double qty;
    };
    const Case cases[] = {
        {"their key, my other field", {"put:1=theirs"}, 2, false, {"b", "c", "theirs"}, 7.5},
        {"their other field, my key", {"num:2=4.25"}, 1, false, {"b", "c", "mine"}, 4.25},
        {"both the key", {"put:1=theirs"}, 1, true, {"b", "c", "theirs"}, 0},
        {"both the other field", {"num:2=4.25"}, 2, true, {"a", "b", "c"}, 4.25},
        {"the record deleted", {"delete"}, 2, true, {"b", "c"}, 0},  // last: nothing recalls it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto fresh = tabletest::openOrFail(path);
        ASSERT_TRUE(fresh->attachIndex("items.ntx") && fresh->goTo(1));
        ASSERT_TRUE(fresh->putString(1, "a") && fresh->putNumber(2, 0) && fresh->commit());
        fresh.reset();

        auto mine = tabletest::openOrFail(path);
        ASSERT_TRUE(mine->attachIndex("items.ntx") && mine->goTo(1));
        std::vector<std::string> steps{path, "open", "index:items.ntx", "goto:1"};
        steps.insert(steps.end(), c.theirs.begin(), c.theirs.end());
        steps.push_back("commit");
        Peer other("Script", steps);
        ASSERT_EQ(other.wait(), 0);

        ASSERT_TRUE(c.mine == 1 ? mine->putString(1, "mine") : mine->putNumber(2, 7.5));
        const Status written = mine->commitOnto({c.mine});
        if (c.refused) {
            EXPECT_EQ(written.code(), StatusCode::Changed);
            EXPECT_EQ(mine->commitOnto({c.mine}).code(), StatusCode::Changed) << "no second try passes unseen";
        } else {
            EXPECT_TRUE(written) << written.toString();
            EXPECT_EQ(mine->getString(1).substr(0, c.names.back().size()), c.names.back())
                << "the instance holds the record as written";
        }
        auto check = tabletest::openOrFail(path);
        ASSERT_TRUE(check->attachIndex("items.ntx") && check->setOrder(1));
        EXPECT_EQ(tabletest::walkNames(*check), c.names) << "one key per record, the file's";
        ASSERT_TRUE(check->goTo(1));
        if (c.theirs[0] != "delete") {
            EXPECT_EQ(check->getNumber(2), c.qty);
        }
    }
}

// A record appended and not yet written by its appender has no keys yet.
// Another process waits for the record's lock, which the appender holds
// until then (see AWaitForAStoppedLockHolderEndsInUse); another instance of
// the appending process shares it and may change the record meanwhile, and
// the appender's own write is then refused as a stale copy. Each index ends
// with one key per record.
TEST_F(Sharing, AnotherInstanceChangesARecordBeforeItsAppenderWritesIt)
{
    {
        auto table = tabletest::openOrFail(path);
        ASSERT_TRUE(table->createIndex("items", "name") && table->createIndex("notes", "note"));
    }
    for (const int field : {1, 4}) {  // a key of one index, or of the other
        SCOPED_TRACE(field);
        auto mine = tabletest::openOrFail(path);
        ASSERT_TRUE(mine->attachIndex("items.ntx") && mine->attachIndex("notes.ntx"));
        ASSERT_TRUE(mine->append());
        const std::uint32_t recno = mine->recNo();
        {
            auto other = Table::open(path);
            ASSERT_TRUE(other && (*other)->attachIndex("items.ntx") && (*other)->attachIndex("notes.ntx"));
            ASSERT_TRUE((*other)->goTo(recno) && (*other)->putString(field, "theirs"));
            ASSERT_TRUE((*other)->commit()) << (*other)->status().toString();
        }
        ASSERT_TRUE(mine->putString(1, "mine"));
        EXPECT_EQ(mine->commit().code(), StatusCode::Changed);
        ASSERT_TRUE(mine->goTo(recno) && mine->putNumber(2, 1.5));
        EXPECT_TRUE(mine->commit()) << mine->status().toString();
        for (const int order : {1, 2}) {
            ASSERT_TRUE(mine->setOrder(order));
            std::uint32_t entries = 0;
            for (Status s = mine->goTop(); s && !mine->eof(); s = mine->skip(1)) ++entries;
            EXPECT_EQ(entries, mine->recCount()) << "order " << order;
        }
    }
}

// --- Across processes -----------------------------------------------------------

// Another process that opens the table (shared, or "exclusive"), says 'o'
// (its status code on failure), and holds it until it is killed.
std::unique_ptr<Peer> holdOpen(const std::string& path, const std::string& mode)
{
    return std::make_unique<Peer>("Script", PeerArgs{path, "code:open" + mode, "pause"});
}

TEST_F(Sharing, OpenModesConflictAcrossProcesses)
{
    {
        const auto other = holdOpen(path, ":exclusive");
        ASSERT_EQ(other->readByte(), 0);
        EXPECT_EQ(Table::open(path, kShared).status().code(), StatusCode::InUse);
        EXPECT_EQ(Table::open(path, kExclusive).status().code(), StatusCode::InUse);
    }
    {
        const auto other = holdOpen(path, "");
        ASSERT_EQ(other->readByte(), 0);
        EXPECT_EQ(Table::open(path, kExclusive).status().code(), StatusCode::InUse);
        auto shared = tabletest::openOrFail(path, kShared);
        ASSERT_TRUE(shared);
        EXPECT_EQ(shared->createIndex("items", "name").code(), StatusCode::InUse)
            << "an index is not rebuilt under another program";
        EXPECT_FALSE(std::filesystem::exists(dir / "items.ntx"));
        ASSERT_TRUE(shared->close());
    }
    EXPECT_TRUE(Table::open(path, kExclusive)) << "a killed holder leaves no lock behind";
}

TEST_F(Sharing, AnExclusiveOpenMovesItsFileAndKeepsOthersOutAtTheNewName)
{
    const std::string moved = dir / "moved.dbf";
    {
        auto shared = tabletest::openOrFail(path, kShared);
        ASSERT_TRUE(shared);
        EXPECT_EQ(shared->moveFile(moved).code(), StatusCode::InUse);
    }
    auto held = tabletest::openOrFail(path, kExclusive);
    ASSERT_TRUE(held);
    const std::string other = dir / "other.dbf";
    ASSERT_TRUE(Table::create(other, tabletest::smallLayout()));
    EXPECT_EQ(held->moveFile(other).code(), StatusCode::IoError) << "never over an existing file";
    EXPECT_EQ(held->path(), path);

    ASSERT_TRUE(held->moveFile(moved));
    EXPECT_EQ(held->path(), moved);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(Table::open(moved, kShared).status().code(), StatusCode::InUse);
    {
        const auto other = holdOpen(moved, "");
        EXPECT_EQ(other->readByte(), static_cast<int>(StatusCode::InUse))
            << "another program is kept out at the new name";
    }
    ASSERT_TRUE(held->createIndex("items", "name"));
    EXPECT_TRUE(std::filesystem::exists(dir / "items.ntx")) << "indexes are built beside the new name";
    EXPECT_EQ(held->moveFile(path).code(), StatusCode::InvalidArgument) << "its index would stay behind";
    EXPECT_EQ(tabletest::walkNames(*held), (Names{"a", "b", "c"}));
}

TEST_F(Sharing, AnotherProcessesCommitsAreSeenAtTheNextMove)
{
    auto table = tabletest::openOrFail(path);
    ASSERT_TRUE(table->goBottom());
    EXPECT_EQ(table->recNo(), 3u);
    Peer other("Script", {path, "open", "append", "put:1=d", "commit", "append", "put:1=e", "commit", "goto:1",
                          "put:1=changed", "commit"});
    ASSERT_EQ(other.wait(), 0);
    ASSERT_TRUE(table->skip(1));
    EXPECT_FALSE(table->eof()) << "the end of file is looked at again";
    EXPECT_EQ(table->recNo(), 4u);
    EXPECT_EQ(table->recCount(), 5u);
    ASSERT_TRUE(table->goTop());
    EXPECT_EQ(table->getString(1).substr(0, 7), "changed");
    EXPECT_EQ(tabletest::walkNames(*table), (Names{"changed", "b", "c", "d", "e"}));
}

// A holder of a table's lock that stopped (suspended, or held in a debugger):
// every wait for it ends in "in use" instead of hanging the user.
TEST_F(Sharing, AWaitForAStoppedLockHolderEndsInUse)
{
    {
        auto table = tabletest::openOrFail(path);
        ASSERT_TRUE(table->createIndex("items", "name"));
    }
    const auto byte = [](std::int64_t at) { return std::to_string(at) + ":1"; };
    struct Case {
        const char* what;
        PeerArgs hold;     // steps after which the holder says 'h' and stops
        PeerArgs attempt;  // steps, whose first failure ends the attempt
    };
    const std::vector<Case> cases = {
        // Stops within the build, holding off every other program's open.
        {"an open while another program rebuilds an index", {"open", "buildstop:items:name"}, {"open"}},
        {"an append while another program appends",
         {"lockrange:items.dbf:" + byte(family::kAppend)},
         {"open", "index:items.ntx", "append"}},
        {"a change of a record another program is changing",
         {"lockrange:items.dbf:" + byte(family::recordByte(2))},
         {"open", "goto:2", "num:2=3.5", "commit"}},
        // The appender holds the record's lock until its first write.
        {"a change of a record another program appended and has not written yet",
         {"open", "index:items.ntx", "append"},
         {"open", "index:items.ntx", "goto:4", "put:1=theirs", "commit"}},
        {"a change while another program holds the file lock",
         {"open", "lockfile"},
         {"open", "goto:1", "num:2=3.5", "commit"}},
        {"a change of the key while another program changes the index",
         {"lockrange:items.ntx:" + byte(family::kIndex)},
         {"open", "index:items.ntx", "goto:2", "put:1=changed", "commit"}},
    };
    std::vector<std::unique_ptr<Peer>> holders;
    std::vector<std::unique_ptr<Peer>> attempts;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string folder = dir / ("case" + std::to_string(i));
        std::filesystem::create_directory(folder);
        for (const char* name : {"items.dbf", "items.ntx"}) std::filesystem::copy_file(dir / name, folder + "/" + name);
        PeerArgs hold{folder + "/items.dbf"};
        hold.insert(hold.end(), cases[i].hold.begin(), cases[i].hold.end());
        hold.insert(hold.end(), {"say:h", "sigstop"});
        holders.push_back(std::make_unique<Peer>("Script", hold));
        ASSERT_EQ(holders.back()->readByte(), 'h') << cases[i].what;
    }
    // The waits run side by side, so that the test takes one wait's time; a
    // second, not the user's ten: how long is not what is checked here.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        PeerArgs attempt{dir / ("case" + std::to_string(i) + "/items.dbf"), "patience:1000"};
        attempt.insert(attempt.end(), cases[i].attempt.begin(), cases[i].attempt.end());
        attempts.push_back(std::make_unique<Peer>("Script", attempt));
    }
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(attempts[i]->wait(), static_cast<int>(StatusCode::InUse)) << cases[i].what;
}

// Another process of ours that holds FILE's index lock and lets it go as soon
// as a waiter of ours queues for it (holds its turnstile); says 'r' when it holds it.
VLDX_PEER(YieldToAWaiter)(const PeerArgs& args, vldx::testing::PeerIo& io)
{
    const UniqueFd fd(::open(args.at(0).c_str(), O_RDWR | O_CLOEXEC));
    if (!lockRange(fd.get(), kIndexLock, LockMode::Write, std::chrono::milliseconds(0))) return 1;
    io.sendByte('r');
    while (!rangeHeldByOther(fd.get(), kIndexLock.turnstileByte(), 1, LockMode::Write)) ::usleep(100);
    unlockRange(fd.get(), kIndexLock);
    return 0;
}

// The waits of one action draw from one limit, however many locks it meets:
// once a holder that stopped kept it waiting that long, its next lock gets a
// try and no wait, which a holder that lets go to any waiter would have ended.
TEST_F(Sharing, AnActionThatWaitedItsTimeForOneLockWaitsNoMoreForAnother)
{
    const std::string first = dir / "first.ntx";
    const std::string second = dir / "second.ntx";
    tabletest::writeBytes(first, "");
    tabletest::writeBytes(second, "");
    Peer stopped("Script", {path, "lockrange:first.ntx:0:" + std::to_string(kIndexLockLength), "say:h", "sigstop"});
    ASSERT_EQ(stopped.readByte(), 'h');
    Peer yielding("YieldToAWaiter", {second});
    ASSERT_EQ(yielding.readByte(), 'r');
    const UniqueFd mine(::open(first.c_str(), O_RDWR | O_CLOEXEC));
    const UniqueFd other(::open(second.c_str(), O_RDWR | O_CLOEXEC));
    {
        // Half a second for the action rather than the user's ten.
        const ActionWaits action(std::chrono::milliseconds(500));
        int err = 0;
        EXPECT_FALSE(lockRange(mine.get(), kIndexLock, LockMode::Write, kLockPatience, &err));
        EXPECT_EQ(err, EAGAIN);
        EXPECT_FALSE(lockRange(other.get(), kIndexLock, LockMode::Write, kLockPatience, &err));
        EXPECT_EQ(err, EAGAIN);
    }
    // The next action waits, and gets it.
    const ActionWaits next;
    EXPECT_TRUE(lockRange(other.get(), kIndexLock, LockMode::Write, kLockPatience));
    EXPECT_EQ(yielding.wait(), 0);
    // A wait that ended, either way, no longer counts among the waiters that
    // other writers leave the holder for.
    for (const std::string& file : {first, second}) {
        const UniqueFd look(::open(file.c_str(), O_RDWR | O_CLOEXEC));
        EXPECT_FALSE(rangeHeldByOther(look.get(), kIndexLock.waitersStart(), kWaiterBytes, LockMode::Read)) << file;
    }
}

// Two processes that reach the table's indexes by different paths (here one
// through a symlinked folder, which sorts before the other index's folder
// where the real one sorts after) lock the same files alike. Another program
// holds each index in turn: a change of index a's key waits in both
// processes while a is held, and in neither while b is.
TEST_F(Sharing, ProcessesReachingTheIndexesByOtherPathsLockThemAlike)
{
    {
        auto table = tabletest::openOrFail(path);
        ASSERT_TRUE(table->createIndex("a", "name") && table->createIndex("b", "note"));
    }
    struct Case {
        std::string table, held;
    };
    std::vector<Case> cases;
    for (const char* held : {"a", "b"}) {
        const std::string root = dir / ("held_" + std::string(held));
        std::filesystem::create_directories(root + "/real");
        std::filesystem::create_directories(root + "/other");
        std::filesystem::create_directory_symlink(root + "/real", root + "/alink");
        std::filesystem::copy_file(path, root + "/real/items.dbf");
        std::filesystem::copy_file(dir / "a.ntx", root + "/real/a.ntx");
        std::filesystem::copy_file(dir / "b.ntx", root + "/other/b.ntx");
        cases.push_back({root, held == std::string("a") ? root + "/real/a.ntx" : root + "/other/b.ntx"});
    }
    // Each spelling changes its own record, so that neither's copy goes stale.
    struct Spelling {
        std::string folderOfA;
        std::uint32_t recno;
    };
    const std::vector<Spelling> spellings{{"real", 2}, {"alink", 3}};
    // Attached first: every attach looks at each index under its lock.
    const std::string go = dir / "go";
    std::vector<std::unique_ptr<Peer>> attempts;
    for (const Case& c : cases)
        for (const Spelling& spelling : spellings) {
            attempts.push_back(std::make_unique<Peer>(
                "Script",
                PeerArgs{c.table + "/real/items.dbf", "open", "index:" + c.table + "/" + spelling.folderOfA + "/a.ntx",
                         "index:" + c.table + "/other/b.ntx", "goto:" + std::to_string(spelling.recno),
                         "put:1=k" + std::to_string(spelling.recno), "say:r", "await:" + go, "patience:2000",
                         "code:commit"}));
            ASSERT_EQ(attempts.back()->readByte(), 'r');
        }
    std::vector<UniqueFd> holds;
    for (const Case& c : cases) {
        holds.emplace_back(::open(c.held.c_str(), O_RDWR | O_CLOEXEC));
        ASSERT_GE(holds.back().get(), 0);
        ASSERT_TRUE(
            lockRange(holds.back().get(), byteLock(family::kIndex), LockMode::Write, std::chrono::milliseconds(0)));
    }
    // The waits run side by side, so that the test takes one wait's time (two
    // seconds, from "patience", rather than the user's ten).
    tabletest::writeBytes(go, "");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const int want = static_cast<int>(i == 0 ? StatusCode::InUse : StatusCode::Ok);
        EXPECT_EQ(attempts[2 * i]->readByte(), want) << "through the real folder, with " << cases[i].held << " held";
        EXPECT_EQ(attempts[2 * i + 1]->readByte(), want) << "through the link, with " << cases[i].held << " held";
    }
}

// Another process of ours that takes FILE's LOCK (index or append) in MODE
// (r or w) through the engine's own call, holds it 2 ms, and takes it again
// at once, until the file STOP exists; says 'r' once it holds it.
VLDX_PEER(HoldAgainAndAgain)(const PeerArgs& args, vldx::testing::PeerIo& io)
{
    const UniqueFd fd(::open(args.at(0).c_str(), O_RDWR | O_CLOEXEC));
    const LockSpan lock = args.at(1) == "index" ? kIndexLock : kAppendLock;
    const LockMode mode = args.at(2) == "w" ? LockMode::Write : LockMode::Read;
    for (bool said = false, stop = false; !stop;) {
        if (!lockRange(fd.get(), lock, mode, kLockPatience)) continue;
        if (!said) io.sendByte('r');
        said = true;
        stop = std::filesystem::exists(args.at(3));
        ::usleep(2000);
        unlockRange(fd.get(), lock);
    }
    return 0;
}

// A lock that another process of ours takes again as soon as it lets it go:
// Linux hands it to no waiter at the release, yet each wait here gets it.
// Appends to TABLE with its index items.ntx attached, one record after
// another, each committed, until the file STOP exists; says 'r' when it begins.
VLDX_PEER(AppendUntil)(const PeerArgs& args, vldx::testing::PeerIo& io)
{
    auto table = Table::open(args.at(0));
    if (!table || !(*table)->attachIndex("items.ntx")) return 1;
    io.sendByte('r');
    for (int i = 0; !std::filesystem::exists(args.at(1)); ++i)
        if (!(*table)->append() || !(*table)->putString(1, "a" + std::to_string(i)) || !(*table)->commit()) return 2;
    return 0;
}

// A lock that another process of ours takes again as soon as it lets it go:
// Linux hands it to no waiter at the release, yet each wait here gets it.
TEST_F(Sharing, AWaiterGetsTheLockOfAHolderThatTakesItAgainAtOnce)
{
    {
        auto table = tabletest::openOrFail(path);
        ASSERT_TRUE(table->createIndex("items", "name"));
    }
    // An index of no table, so that its keys need no records.
    const std::string ntx = dir / "keys.ntx";
    const std::string stop = dir / "stop";
    const std::vector<FieldInfo> fields = tabletest::smallLayout();
    ASSERT_TRUE(NtxIndex::build(ntx, "name", fields, {}));
    auto writer = NtxIndex::open(ntx, fields, false);
    ASSERT_TRUE(writer);
    auto table = tabletest::openOrFail(path);
    ASSERT_TRUE(table && table->attachIndex("items.ntx"));
    std::uint32_t inserted = 100;
    const auto insert = [&] { return (*writer)->insert({"waiter    ", ++inserted}); };
    const auto append = [&] {
        Status s = table->append();
        if (s) s = table->putString(1, "waiter");
        return s ? table->commit() : s;
    };
    const auto holds = [&](const std::string& file, const char* lock, const char* mode) {
        return PeerArgs{file, lock, mode, stop};
    };
    const struct Case {
        const char* what;
        const char* peer;
        PeerArgs args;
        std::function<Status()> wait;
    } cases[] = {
        {"an open of an index that another process keeps changing", "HoldAgainAndAgain", holds(ntx, "index", "w"),
         [&] { return NtxIndex::open(ntx, fields, true).status(); }},
        {"a change of an index that another process keeps changing", "HoldAgainAndAgain", holds(ntx, "index", "w"),
         insert},
        {"a change of an index that another process keeps reading", "HoldAgainAndAgain", holds(ntx, "index", "r"),
         insert},
        {"an append while another process keeps appending", "HoldAgainAndAgain", holds(path, "append", "w"), append},
        {"an append while another process keeps looking at the count", "HoldAgainAndAgain", holds(path, "append", "r"),
         append},
        {"an append while another process appends record after record", "AppendUntil", {path, stop}, append},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(stop);
        Peer holder(c.peer, c.args);
        ASSERT_EQ(holder.readByte(), 'r') << c.what;
        for (int round = 0; round < 5; ++round) EXPECT_TRUE(c.wait()) << c.what << ", round " << round;
        tabletest::writeBytes(stop, "");
        EXPECT_EQ(holder.wait(), 0) << c.what;
    }
}

// A waiter of ours that stopped while queued for the index (holding its
// turnstile) keeps no taker out: takes pass it in the slots that leave the
// turnstile alone.
TEST_F(Sharing, TakesPassAWaiterThatStoppedQueued)
{
    const std::string ntx = dir / "keys.ntx";
    tabletest::writeBytes(ntx, "");
    Peer stopped("Script",
                 {path, "lockrange:keys.ntx:" + std::to_string(kIndexLock.turnstileByte()) + ":1", "say:h", "sigstop"});
    ASSERT_EQ(stopped.readByte(), 'h');
    const UniqueFd fd(::open(ntx.c_str(), O_RDWR | O_CLOEXEC));
    for (int take = 0; take < 5; ++take) {
        ASSERT_TRUE(lockRange(fd.get(), kIndexLock, LockMode::Write, kLockPatience)) << "take " << take;
        unlockRange(fd.get(), kIndexLock);
    }
}

// Two instances in this process reach one table through its folder and a
// symlink to it, each attaching the index by its own path. They share the one
// index: a key change through either commits and moves its key once, and
// whichever path lets go first leaves the index working for the other.
TEST_F(Sharing, InstancesReachingTheIndexByOtherPathsShareIt)
{
    {
        auto table = tabletest::openOrFail(path);
        ASSERT_TRUE(table->createIndex("items", "name"));
    }
    const std::string link = dir / "link";
    std::filesystem::create_directory_symlink(dir.path(), link);
    const std::string ntx = dir / "items.ntx";
    const auto rename = [](Table& t, std::uint32_t recno, const std::string& name) {
        ASSERT_TRUE(t.goTo(recno) && t.putString(1, name)) << t.status().toString();
        EXPECT_TRUE(t.commit()) << t.status().toString();
    };
    std::string third = "c";  // record 3's name as a round starts
    for (const bool realLetsGoFirst : {true, false}) {
        SCOPED_TRACE(realLetsGoFirst ? "the real path lets go first" : "the link lets go first");
        auto real = tabletest::openOrFail(path, kShared);
        auto viaLink = tabletest::openOrFail(link + "/items.dbf", kShared);
        ASSERT_TRUE(real && viaLink);
        ASSERT_TRUE(real->attachIndex(ntx) && real->setOrder(1)) << real->status().toString();
        ASSERT_TRUE(viaLink->attachIndex(link + "/items.ntx") && viaLink->setOrder(1)) << viaLink->status().toString();
        const std::string tag = realLetsGoFirst ? "1" : "2";
        rename(*real, 1, "r" + tag);
        rename(*viaLink, 2, "l" + tag);
        testing::expectEveryRecordOnceUnderItsKey(path, ntx);
        Names names{"l" + tag, "r" + tag, third};
        std::sort(names.begin(), names.end());
        EXPECT_EQ(tabletest::walkNames(*real), names);

        auto& stays = realLetsGoFirst ? viaLink : real;
        ASSERT_TRUE((realLetsGoFirst ? real : viaLink)->close());
        rename(*stays, 3, "s" + tag);
        rename(*stays, 1, "c");
        testing::expectEveryRecordOnceUnderItsKey(path, ntx);
        EXPECT_EQ(tabletest::walkNames(*stays), (Names{"c", "l" + tag, "s" + tag}));
        third = "s" + tag;
    }
}

// Adds 1 to record 2's QTY `each` times from the record as it read it, again
// after a refusal, renaming it too when `moveKey` is 1; says 'r' when open,
// and starts once the file `go` exists.
VLDX_PEER(CountUp)(const PeerArgs& args, vldx::testing::PeerIo& io)
{
    const std::string& path = args.at(0);
    const int each = std::stoi(args.at(1));
    const bool moveKey = args.at(2) == "1";
    auto opened = Table::open(path);
    if (!opened || !(*opened)->attachIndex("items.ntx")) return 1;
    Table& t = **opened;
    io.sendByte('r');
    while (!std::filesystem::exists(args.at(3))) ::usleep(100);
    for (int done = 0; done < each;) {
        if (!t.goTo(2)) return 2;
        const double count = t.getNumber(2) + 1;
        if (!t.putNumber(2, count)) return 3;
        if (moveKey && !t.putString(1, "k" + std::to_string(static_cast<int>(count)))) return 3;
        const Status s = t.commit();
        if (s)
            ++done;
        else if (s.code() != StatusCode::Changed)
            return 4;
    }
    return 0;
}

// Processes that change one record of an indexed table at once, each from
// the record as it read it, again after a refusal: no change is lost, and the
// index holds the record's last key once.
TEST_F(Sharing, ProcessesChangingOneRecordLoseNoChange)
{
    {
        auto table = tabletest::openOrFail(path);
        ASSERT_TRUE(table->createIndex("items", "name"));
    }
    constexpr int kEach = 200;
    const std::string go = dir / "go";
    // Two that change another field, one that moves the key too.
    std::vector<std::unique_ptr<Peer>> changers;
    for (const char* moveKey : {"0", "0", "1"}) {
        changers.push_back(std::make_unique<Peer>("CountUp", PeerArgs{path, std::to_string(kEach), moveKey, go}));
        ASSERT_EQ(changers.back()->readByte(), 'r');
    }
    tabletest::writeBytes(go, "");
    for (auto& c : changers) EXPECT_EQ(c->wait(), 0);
    auto table = tabletest::openOrFail(path);
    ASSERT_TRUE(table->attachIndex("items.ntx") && table->goTo(2));
    EXPECT_EQ(table->getNumber(2), 3 * kEach);
    std::string key = table->getString(1);
    key.erase(key.find_last_not_of(' ') + 1);
    ASSERT_TRUE(table->setOrder(1));
    Names names = tabletest::walkNames(*table);
    std::sort(names.begin(), names.end());
    Names want{"a", "c", key};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(names, want);
}

// Appends `count` records named TAG and a number, each committed; says 'r' when open.
VLDX_PEER(AppendTagged)(const PeerArgs& args, vldx::testing::PeerIo& io)
{
    auto table = Table::open(args.at(0));
    if (!table) return 1;
    if (!(*table)->attachIndex("items.ntx")) return 2;
    io.sendByte('r');
    for (int i = 0; i < std::stoi(args.at(2)); ++i) {
        if (!(*table)->append()) return 3;
        if (!(*table)->putString(1, args.at(1) + std::to_string(1000 + i))) return 4;
        if (!(*table)->commit()) return 5;
    }
    return 0;
}

TEST_F(Sharing, ProcessesAppendingTogetherLoseNothing)
{
    {
        auto table = tabletest::openOrFail(path);
        ASSERT_TRUE(table->createIndex("items", "name"));
    }
    constexpr int kEach = 150;
    Peer first("AppendTagged", {path, "p", std::to_string(kEach)});
    Peer second("AppendTagged", {path, "q", std::to_string(kEach)});
    ASSERT_EQ(first.readByte(), 'r');
    ASSERT_EQ(second.readByte(), 'r');
    EXPECT_EQ(first.wait(), 0);
    EXPECT_EQ(second.wait(), 0);

    auto table = tabletest::openOrFail(path);
    ASSERT_EQ(table->recCount(), 3u + 2 * kEach);
    const Names inRecordOrder = tabletest::walkNames(*table);
    const std::set<std::string> distinct(inRecordOrder.begin(), inRecordOrder.end());
    EXPECT_EQ(distinct.size(), 3u + 2 * kEach) << "no record was written twice or lost";
    ASSERT_TRUE(table->attachIndex("items.ntx"));
    ASSERT_TRUE(table->setOrder(1));
    Names sorted(inRecordOrder);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(tabletest::walkNames(*table), sorted) << "both processes kept the index in step";
}

// A disk that, while the file `flag` exists, has no block left for a file
// to grow into, as a full one: a write goes through as far as the blocks the
// file already has, and the rest of it fails.
class FullDisk : public FileAccess {
public:
    explicit FullDisk(std::string flag) : flag_(std::move(flag)) {}
    int write(int fd, const std::string& path, const void* in, std::size_t size, std::uint64_t offset) override
    {
        constexpr std::uint64_t kBlock = 4096;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !std::filesystem::exists(flag_))
            return FileAccess::write(fd, path, in, size, offset);
        const std::uint64_t blocks = (static_cast<std::uint64_t>(st.st_size) + kBlock - 1) / kBlock * kBlock;
        if (offset + size <= blocks) return FileAccess::write(fd, path, in, size, offset);
        if (offset < blocks)
            if (const int err = FileAccess::write(fd, path, in, blocks - offset, offset)) return err;
        return ENOSPC;
    }

private:
    std::string flag_;
};

// Appends COUNT records named TAG and a number to TABLE on a disk that is
// full while the file FLAG exists, renaming a record picked at random after
// each; says 'r' when open, then sends how many appends failed. Each failure
// must name the full disk (a rename may also meet another user's change).
VLDX_PEER(AppendOnAFullDisk)(const PeerArgs& args, vldx::testing::PeerIo& io)
{
    FullDisk disk(args.at(3));
    auto table = Table::open(args.at(0), {.files = &disk});
    if (!table || !(*table)->attachIndex("items.ntx") || !(*table)->attachIndex("notes.ntx")) return 1;
    io.sendByte('r');
    std::uint32_t failed = 0;
    for (int i = 0; i < std::stoi(args.at(2)); ++i) {
        const std::string name = args.at(1) + std::to_string(1000 + i);
        Status s = (*table)->append();
        if (s) s = (*table)->putString(1, name);
        if (s) s = (*table)->putString(4, name.substr(name.size() - 3));
        if (s) s = (*table)->commit();
        failed += !s;
        const auto fullDisk = [](const Status& why) {
            return why.code() == StatusCode::IoError && why.reason().find(std::strerror(ENOSPC)) != std::string::npos;
        };
        if (!s && !fullDisk(s)) {
            std::fprintf(stderr, "%s\n", s.toString().c_str());
            return 2;
        }
        const auto other = 1 + static_cast<std::uint32_t>(std::rand()) % (*table)->recCount();
        s = (*table)->goTo(other);
        if (s) s = (*table)->putString(1, name + "x");
        if (s) s = (*table)->commit();
        if (!s && !fullDisk(s) && s.code() != StatusCode::Changed) {
            std::fprintf(stderr, "%s\n", s.toString().c_str());
            return 3;
        }
    }
    io.sendNumber(failed);
    return 0;
}

// Processes that append while the disk fills up and frees again: each failed
// append names the full disk, and once the table is opened again every record
// it counts has its keys in each index, once.
TEST_F(Sharing, ProcessesAppendingOnAFullDiskLeaveNoRecordWithoutKeys)
{
    {
        auto table = tabletest::openOrFail(path);
        ASSERT_TRUE(table->createIndex("items", "name") && table->createIndex("notes", "note"));
    }
    const std::string flag = dir / "full";
    std::vector<std::unique_ptr<Peer>> appenders;
    for (const char* tag : {"p", "q", "r", "s", "t", "u"}) {
        appenders.push_back(std::make_unique<Peer>("AppendOnAFullDisk", PeerArgs{path, tag, "100", flag}));
        ASSERT_EQ(appenders.back()->readByte(), 'r');
    }
    // Full and free again by turns, until every appender is through.
    const auto allDone = [&] {
        return std::all_of(appenders.begin(), appenders.end(), [](auto& a) { return a->finished(); });
    };
    for (int turn = 0; !allDone(); ++turn) {
        if (turn % 2 == 0)
            tabletest::writeBytes(flag, "");
        else
            std::filesystem::remove(flag);
        ::usleep(2000);
    }
    std::filesystem::remove(flag);
    std::uint32_t failed = 0;
    for (auto& a : appenders) {
        std::uint32_t n = 0;
        EXPECT_TRUE(a->readNumber(&n));
        EXPECT_EQ(a->wait(), 0);
        failed += n;
    }
    RecordProperty("failed_appends", static_cast<int>(failed));
    {
        auto table = tabletest::openOrFail(path);
        ASSERT_TRUE(table->attachIndex("items.ntx") && table->attachIndex("notes.ntx"));
    }
    for (const char* index : {"items.ntx", "notes.ntx"}) {
        SCOPED_TRACE(index);
        testing::expectEveryRecordOnceUnderItsKey(path, dir / index);
    }
}

// Ends every wait for a lock soon, as a user's action gives up at the patience.
class ShortWaits : public FileAccess {
public:
    int lock(int fd, const std::string& path, const LockSpan& lock, LockMode mode,
             std::chrono::milliseconds patience) override
    {
        return FileAccess::lock(fd, path, lock, mode, std::min(patience, std::chrono::milliseconds(50)));
    }
};

// An append refused because another process holds the index's lock past the
// patience leaves no blank record among the user's: the record added for it
// is marked deleted, under its own lock, the refusal says so, and once the
// lock goes every record, that one too, is under its key.
TEST_F(Sharing, ARefusedAppendUnderAHeldIndexLockLeavesItsRecordMarkedDeleted)
{
    {
        auto table = tabletest::openOrFail(path);
        ASSERT_TRUE(table->createIndex("items", "name"));
    }
    const std::string lines = dir / "lines.txt";
    tabletest::writeBytes(lines, "d\n");
    struct Case {
        const char* what;
        bool shared;
        bool imported;  // a line imported, its keys at once; else appended blank, keys at its first write
    };
    const std::vector<Case> cases = {
        {"an append refused at its first write", true, false},
        {"the same in an exclusive open", false, false},
        {"a line imported", true, true},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const std::string folder = dir / ("case" + std::to_string(i));
        std::filesystem::create_directory(folder);
        for (const char* name : {"items.dbf", "items.ntx"}) std::filesystem::copy_file(dir / name, folder + "/" + name);
        const std::string dbf = folder + "/items.dbf";
        const std::string go = folder + "/go";
        Peer holder("Script", {dbf, "await:" + go, "lockrange:items.ntx:" + std::to_string(family::kIndex) + ":1",
                               "say:h", "wait"});
        ShortWaits files;
        {
            auto table = tabletest::openOrFail(dbf, {.shared = c.shared, .readOnly = false, .files = &files});
            ASSERT_TRUE(table && table->attachIndex("items.ntx"));
            tabletest::writeBytes(go, "");
            ASSERT_EQ(holder.readByte(), 'h');
            Status refused;
            if (c.imported) {
                refused = table->importLines(lines);
            } else {
                ASSERT_TRUE(table->append() && table->putString(1, "d"));
                refused = table->commit();
                EXPECT_TRUE(table->isDeleted());
            }
            EXPECT_EQ(refused.code(), StatusCode::InUse);
            EXPECT_NE(refused.reason().find("record 4, added for it, is left marked deleted"), std::string::npos)
                << refused.toString();
            ASSERT_TRUE(table->close());
        }
        holder.closeInput();
        EXPECT_EQ(holder.wait(), 0);
        const testing::DbfFile file = testing::readDbf(dbf);
        ASSERT_EQ(file.records.size(), 4U);
        EXPECT_EQ(file.stated, 4U);
        for (std::uint32_t r = 1; r <= 3; ++r) EXPECT_FALSE(file.deleted(r)) << "record " << r;
        EXPECT_TRUE(file.deleted(4));
        EXPECT_EQ(file.records[3].substr(1, 1), c.imported ? "d" : " ");
        {
            auto table = tabletest::openOrFail(dbf);
            ASSERT_TRUE(table && table->attachIndex("items.ntx"));
        }
        testing::expectEveryRecordOnceUnderItsKey(dbf, folder + "/items.ntx");
    }
}

// Refuses to open for writing a journal another user made, as its mode
// does where users share a folder under a umask that keeps others out.
class OthersJournal : public FileAccess {
public:
    int create(const std::string& path, UniqueFd* out) override
    {
        if (std::filesystem::exists(path) && others.count(std::filesystem::file_size(path))) return EACCES;
        return FileAccess::create(path, out);
    }
    std::set<std::uintmax_t> others;
};

// Another user's program that has the index open keeps its journal of the
// last change there; ours makes its own in its place, under the index's
// lock, and its changes go in.
TEST_F(Sharing, AJournalAnotherUserKeepsOpenGivesWayToOurs)
{
    {
        auto table = tabletest::openOrFail(path);
        ASSERT_TRUE(table->createIndex("items", "name"));
    }
    OthersJournal files;
    auto table = tabletest::openOrFail(path, {.shared = true, .readOnly = false, .files = &files});
    ASSERT_TRUE(table && table->attachIndex("items.ntx"));
    const std::string theirs = "a journal of another user's change, long since complete";
    tabletest::writeBytes(dir / ".items.ntx.undo", theirs);
    files.others.insert(theirs.size());
    for (int i = 0; i < 120; ++i) {
        ASSERT_TRUE(table->append() && table->putString(1, "n" + std::to_string(i)));
        const Status committed = table->commit();
        ASSERT_TRUE(committed) << i << ": " << committed.toString();
    }
    ASSERT_TRUE(table->close());
    testing::expectEveryRecordOnceUnderItsKey(path, dir / "items.ntx");
}

// An open for this process alone needs the file open for writing, even to
// read it: a file that cannot be written is refused for what keeps it from
// being written, not for the lock that could not follow.
TEST_F(Sharing, AnExclusiveOpenOfAnUnwritableTableSaysWhyItCannotBeWritten)
{
    tabletest::Unwritable unwritable(path);
    if (!unwritable) GTEST_SKIP() << "this user can write any file";
    const auto opened = Table::open(path, {.shared = false, .readOnly = true});
    ASSERT_FALSE(opened);
    const int err = ::open(path.c_str(), O_RDWR | O_CLOEXEC) < 0 ? errno : 0;
    EXPECT_EQ(opened.status().toString(), path + ": cannot open: " + std::strerror(err));
    EXPECT_TRUE(Table::open(path, {.shared = true, .readOnly = true}));
}

// Refuses the lock of one record's byte with `error`, as a share's lock
// manager out of locks does.
class RecordLockRefused : public FileAccess {
public:
    std::uint32_t recno = 0;
    int error = ENOLCK;
    int lock(int fd, const std::string& path, const LockSpan& lock, LockMode mode,
             std::chrono::milliseconds patience) override
    {
        if (lock.start == family::recordByte(recno)) return error;
        return FileAccess::lock(fd, path, lock, mode, patience);
    }
};

// An append whose record's lock the system refuses says so at once, not
// after a wait for another user that holds nothing.
TEST_F(Sharing, AnAppendWhoseRecordLockTheSystemRefusesSaysWhy)
{
    RecordLockRefused files;
    files.recno = 4;
    auto table = tabletest::openOrFail(path, {.shared = true, .readOnly = false, .files = &files});
    ASSERT_TRUE(table);
    const Status appended = table->append();
    EXPECT_EQ(appended.toString(), path + ": cannot lock: " + std::strerror(ENOLCK));
    EXPECT_EQ(table->recCount(), 3u);
}

// Refuses every exclusive lock of the byte that marks an open, with ENOLCK.
class OpenMarkRaiseRefused : public FileAccess {
public:
    int lock(int fd, const std::string& path, const LockSpan& lock, LockMode mode,
             std::chrono::milliseconds patience) override
    {
        if (lock.start == family::kOpenMark && mode == LockMode::Write) return ENOLCK;
        return FileAccess::lock(fd, path, lock, mode, patience);
    }
};

// A rebuild that cannot take the table for itself because the system
// refuses the lock says so, not that another program has the table open.
TEST_F(Sharing, ARebuildWhoseOpenMarkTheSystemRefusesSaysWhy)
{
    OpenMarkRaiseRefused files;
    auto table = tabletest::openOrFail(path, {.shared = true, .readOnly = false, .files = &files});
    ASSERT_TRUE(table);
    const Status built = table->createIndex("items", "name");
    EXPECT_EQ(built.toString(), path + ": cannot mark the open: " + std::strerror(ENOLCK));
}

}  // namespace
}  // namespace vldx::xbase
