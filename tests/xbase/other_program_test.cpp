// This engine beside another xBase program of the DBFNTX family
// (other_program/other_program.cpp) on one indexed table: each keeps the
// other out with that family's locks, a change the other program made since
// a record was read is refused as Changed, and the table and every index
// agree entry by entry afterwards.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "other_program_runner.h"
#include "support/faulty_files.h"
#include "support/peer.h"
#include "table_test_support.h"
#include "xbase/ntx_header.h"
#include "xbase/ntx_journal.h"
#include "xbase/ntx_tree_check.h"
#include "xbase/record_unit.h"

namespace vldx::xbase {
namespace {

using vldx::testing::Peer;
using vldx::testing::PeerArgs;
using vldx::testing::PeerIo;
using Names = std::vector<std::string>;

constexpr int kLocked = 3;  // the other program's exit code when a lock kept it out

// Lets `program` go on once this test's next step has had time to start waiting for it.
std::thread releaseSoon(OtherProgram& program)
{
    return std::thread([&program] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        program.release();
    });
}

class OtherProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Table::create(dbf, tabletest::smallLayout()));
        auto table = tabletest::openOrFail(dbf);
        ASSERT_TRUE(table->createIndex("items", "name") && table->createIndex("notes", "note"));
        for (const char* name : {"a", "b", "c"})
            ASSERT_TRUE(table->append() && table->putString(1, name) && table->putString(4, name) && table->commit());
    }
    // The other program's arguments on this table and both its indexes.
    std::vector<std::string> on(const std::vector<std::string>& command) const
    {
        std::vector<std::string> args{dbf, "-i", dir / "items.ntx", "-i", dir / "notes.ntx"};
        args.insert(args.end(), command.begin(), command.end());
        return args;
    }
    std::unique_ptr<Table> mine() const
    {
        auto table = tabletest::openOrFail(dbf);
        if (table) {
            EXPECT_TRUE(table->attachIndex("items.ntx") && table->attachIndex("notes.ntx"));
        }
        return table;
    }
    std::string name(Table& t, std::uint32_t recno) const
    {
        EXPECT_TRUE(t.goTo(recno));
        std::string name = t.getString(1);
        return name.erase(name.find_last_not_of(' ') + 1);
    }
    void expectIndexesAgree() const
    {
        for (const char* index : {"items.ntx", "notes.ntx"}) {
            SCOPED_TRACE(index);
            testing::expectEveryRecordOnceUnderItsKey(dbf, dir / index);
        }
    }

    tabletest::Dir dir;
    const std::string dbf = dir / "items.dbf";
};

// Its record lock, held while its user edits, keeps our change of that record
// waiting, and our copy, read before its change, is refused.
TEST_F(OtherProgramTest, ItsRecordLockHeldAcrossOurChangeMakesOurCopyStale)
{
    auto table = mine();
    ASSERT_TRUE(table->goTo(2) && table->putString(1, "mine") && table->putNumber(2, 5));
    OtherProgram other(on({"change", "2", "1", "theirs", "hold"}));
    ASSERT_EQ(other.line(), "held");
    std::thread release = releaseSoon(other);
    const Status refused = table->commit();
    release.join();
    EXPECT_EQ(other.wait(), 0);
    EXPECT_EQ(refused.code(), StatusCode::Changed) << refused.toString();
    EXPECT_EQ(name(*table, 2), "theirs");
    ASSERT_TRUE(table->putNumber(2, 5) && table->commit());
    expectIndexesAgree();
}

// Its change of a record that our last change marked, between its record's
// write and its keys: our next look at the mark leaves that record's keys
// to it, lest both give the record its new key.
TEST_F(OtherProgramTest, AMarkedRecordItIsChangingIsLeftToItsKeys)
{
    {
        auto table = mine();
        ASSERT_TRUE(table->goTo(2) && table->putString(1, "mine") && table->commit());
        ASSERT_TRUE(table->close());
    }
    OtherProgram other(on({"change", "2", "1", "theirs", "hold:keys"}));
    ASSERT_EQ(other.line(), "held");
    auto table = mine();  // its attach looks at the mark
    ASSERT_TRUE(table->goTo(1) && table->putString(1, "one") && table->commit());
    other.release();
    EXPECT_EQ(other.wait(), 0);
    ASSERT_TRUE(table->close());
    expectIndexesAgree();
}

// A move that lands by a look-up in the index (a seek, either end, a step
// back from the end of file) lands where the other program left the keys
// when that program moved them between our look-up and our read of the
// record found: the tree no longer holds the entry we landed on, and the
// place sought now lies on the side of it that a step on never comes to.
TEST_F(OtherProgramTest, AMoveLandsWhereItMovedTheKeysUnderTheLookUp)
{
    // Runs `move` as the table's file is first read at `offset`.
    struct MovesAtTheRead : FileAccess {
        std::function<void()> move;
        std::string path;
        std::uint64_t offset = 0;
        void at(const std::string& p, std::size_t size, std::uint64_t o)
        {
            if (move && p == path && o <= offset && offset < o + size) std::exchange(move, nullptr)();
        }
        int read(int fd, const std::string& p, void* out, std::size_t size, std::uint64_t o, std::size_t* got) override
        {
            at(p, size, o);
            return FileAccess::read(fd, p, out, size, o, got);
        }
        int readMapped(int fd, const std::string& p, const char* map, void* out, std::size_t size, std::uint64_t o,
                       std::size_t* got) override
        {
            at(p, size, o);
            return FileAccess::readMapped(fd, p, map, out, size, o, got);
        }
    };
    struct Case {
        const char* what;
        std::function<Status(Table&)> move;
        std::uint32_t landsOn;                                   // the record the look-up gives
        std::vector<std::pair<const char*, const char*>> names;  // record, its new name, in turn
        std::uint32_t expected;
        bool found;
    };
    const Case cases[] = {
        {"seek \"b\", which went from 2 to 1",
         [](Table& t) { return t.seek("b"); },
         2,
         {{"1", "b"}, {"2", "z"}},
         1,
         true},
        {"top, 3 put first, 1 moved last", [](Table& t) { return t.goTop(); }, 1, {{"3", "0"}, {"1", "z"}}, 3, false},
        {"bottom, 1 put last, 3 moved first",
         [](Table& t) { return t.goBottom(); },
         3,
         {{"1", "y"}, {"3", "0"}},
         1,
         false},
        {"back from the end, as bottom",
         [](Table& t) {
             const Status end = t.goTo(0);
             return end ? t.skip(-1) : end;
         },
         3,
         {{"1", "y"}, {"3", "0"}},
         1,
         false},
    };
    const std::string head = tabletest::readBytes(dbf);
    const std::uint64_t headerLength = std::uint64_t{std::uint8_t(head[8])} + 256u * std::uint8_t(head[9]);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        MovesAtTheRead files;
        auto table = tabletest::openOrFail(dbf, {.files = &files});
        ASSERT_TRUE(table && table->attachIndex("items.ntx") && table->setOrder(1));
        files.path = table->path();
        files.offset = headerLength + (c.landsOn - 1) * std::uint64_t{table->recordLength()};
        files.move = [&] {
            for (const auto& [recno, name] : c.names) {
                OtherProgram other(on({"change", recno, "1", name}));
                EXPECT_EQ(other.wait(), 0);
            }
        };
        ASSERT_TRUE(c.move(*table));
        EXPECT_FALSE(files.move) << "no read of record " << c.landsOn;
        EXPECT_FALSE(table->eof());
        EXPECT_EQ(table->recNo(), c.expected);
        EXPECT_EQ(table->found(), c.found);
        expectIndexesAgree();
    }
}

// Its file lock keeps our changes and appends out while it is held: our
// change waits and finds its copy stale; our append waits and goes after it.
TEST_F(OtherProgramTest, ItsFileLockKeepsOurChangesAndAppendsOut)
{
    auto table = mine();
    ASSERT_TRUE(table->goTo(2) && table->putString(1, "mine"));
    {
        OtherProgram other(on({"flock", "2", "1", "theirs", "hold"}));
        ASSERT_EQ(other.line(), "held");
        std::thread release = releaseSoon(other);
        EXPECT_EQ(table->commit().code(), StatusCode::Changed);
        release.join();
        EXPECT_EQ(other.wait(), 0);
    }
    EXPECT_EQ(name(*table, 2), "theirs");
    {
        OtherProgram other(on({"flock", "hold"}));
        ASSERT_EQ(other.line(), "held");
        std::thread release = releaseSoon(other);
        EXPECT_TRUE(table->append() && table->putString(1, "d") && table->commit()) << table->status().toString();
        release.join();
        EXPECT_EQ(other.wait(), 0);
    }
    EXPECT_EQ(table->recCount(), 4u);
    expectIndexesAgree();
}

// Our file lock, and the lock of a record we appended and have not written
// yet, keep its changes and appends out: it gives up at once, as those
// programs do, and tells its user.
TEST_F(OtherProgramTest, OurLocksKeepItsChangesAndAppendsOut)
{
    auto table = mine();
    ASSERT_TRUE(table->append());
    const std::uint32_t appended = table->recNo();
    const struct {
        const char* what;
        std::vector<std::string> command;
    } whileAppending[] = {
        {"a change of the record we append", {"change", std::to_string(appended), "1", "theirs"}},
        {"its file lock", {"flock"}},
    };
    for (const auto& c : whileAppending) {
        OtherProgram other(on(c.command));
        EXPECT_EQ(other.line(), "locked") << c.what;
        EXPECT_EQ(other.wait(), kLocked) << c.what;
    }
    ASSERT_TRUE(table->putString(1, "d") && table->commit());

    auto locker = tabletest::openOrFail(dbf);
    ASSERT_TRUE(locker->lockFile());
    for (const auto& command : std::vector<std::vector<std::string>>{
             {"change", "1", "1", "theirs"}, {"delete", "2"}, {"append", "1=e"}, {"flock"}}) {
        OtherProgram other(on(command));
        EXPECT_EQ(other.line(), "locked") << command.front();
        EXPECT_EQ(other.wait(), kLocked) << command.front();
    }
    ASSERT_TRUE(locker->goTo(1) && locker->putString(1, "locked") && locker->commit());
    ASSERT_TRUE(locker->close());
    OtherProgram after(on({"change", "1", "1", "after"}));
    EXPECT_EQ(after.wait(), 0);
    EXPECT_EQ(name(*table, 1), "after");
    expectIndexesAgree();
}

// Our locks on several records are held together, as a change of them all
// takes them before it writes the first: each keeps its changes of that
// record out until the record's write, or until we let go of them all.
TEST_F(OtherProgramTest, OurLocksOnSeveralRecordsKeepItsChangesOutUntilEachGoes)
{
    auto table = mine();
    for (const std::uint32_t recno : {1u, 3u}) ASSERT_TRUE(table->goTo(recno) && table->lockRecord()) << recno;
    const auto change = [&](std::uint32_t recno) {
        OtherProgram other(on({"change", std::to_string(recno), "1", "theirs" + std::to_string(recno)}));
        return other.wait();
    };
    EXPECT_EQ(change(1), kLocked);
    EXPECT_EQ(change(3), kLocked);
    ASSERT_TRUE(table->goTo(1) && table->putString(1, "mine") && table->commit());
    EXPECT_EQ(change(1), 0);
    EXPECT_EQ(change(3), kLocked);
    table->unlockRecord();
    EXPECT_EQ(change(3), 0);
    EXPECT_EQ(name(*table, 3), "theirs3");
    expectIndexesAgree();
}

// Its append while we append: each record gets its own number and keys.
TEST_F(OtherProgramTest, ItsAppendBesideOursLeavesEveryRecordKeyed)
{
    auto table = mine();
    ASSERT_TRUE(table->append());
    OtherProgram other(on({"append", "1=theirs", "4=th"}));
    EXPECT_EQ(other.line(), "5");
    EXPECT_EQ(other.wait(), 0);
    ASSERT_TRUE(table->putString(1, "mine") && table->putString(4, "mi") && table->commit());
    EXPECT_EQ(table->recNo(), 4u);
    EXPECT_EQ(name(*table, 5), "theirs");
    // And one it appends before our open.
    ASSERT_TRUE(table->close());
    OtherProgram before(on({"append", "1=before"}));
    EXPECT_EQ(before.wait(), 0);
    auto again = mine();
    ASSERT_TRUE(again->setOrder(1));
    EXPECT_EQ(tabletest::walkNames(*again), (Names{"a", "b", "before", "c", "mine", "theirs"}));
    expectIndexesAgree();
}

// Our append meets a record whose appender holds its lock before its keys
// and leaves it to that appender; once the appender is killed, our next
// append finds the lock gone and keys the record, though it was held at the
// last look.
TEST_F(OtherProgramTest, ARecordHeldAtOneAppendAndLeftWithoutKeysGetsThemAtTheNext)
{
    auto table = mine();
    {
        OtherProgram other(on({"append", "1=w", "4=w", "hold:keys"}));
        ASSERT_EQ(other.line(), "held");
        ASSERT_TRUE(table->append() && table->putString(1, "x") && table->putString(4, "x") && table->commit());
        ASSERT_TRUE(table->setOrder(1) && table->seek("w"));
        EXPECT_FALSE(table->found()) << "keyed while its appender held it";
    }  // killed, its lock going with it
    ASSERT_TRUE(table->append() && table->putString(1, "y") && table->putString(4, "y") && table->commit());
    ASSERT_TRUE(table->seek("w"));
    EXPECT_TRUE(table->found());
    EXPECT_EQ(table->recNo(), 4u);
    EXPECT_EQ(tabletest::walkNames(*table), (Names{"a", "b", "c", "w", "x", "y"}));
    ASSERT_TRUE(table->close());
    expectIndexesAgree();
}

// Appends in a row with no other writer's change of the index between them
// take the records held at the one before as held still, for a bounded run:
// a record whose appender died meanwhile gets its keys within it.
TEST_F(OtherProgramTest, ARecordLeftWithoutKeysInARunOfAppendsGetsThemWithinTheRun)
{
    std::filesystem::remove(dir / "notes.ntx");  // one index: the run is that index's
    auto table = tabletest::openOrFail(dbf);
    ASSERT_TRUE(table && table->attachIndex("items.ntx") && table->setOrder(1));
    const auto append = [&](const char* name) {
        return table->append() && table->putString(1, name) && table->putString(4, name) && table->commit();
    };
    {
        OtherProgram other({dbf, "-i", dir / "items.ntx", "append", "1=w", "4=w", "hold:keys"});
        ASSERT_EQ(other.line(), "held");
        ASSERT_TRUE(append("x"));
    }  // killed, its lock going with it
    int appends = 0;
    while (appends <= RecordUnit::kTrustedCounts && !(table->seek("w") && table->found())) {
        ASSERT_TRUE(append("y"));
        ++appends;
    }
    EXPECT_TRUE(table->seek("w") && table->found()) << "not keyed after " << appends << " appends";
    EXPECT_EQ(table->recNo(), 4u);
    ASSERT_TRUE(table->close());
    testing::expectEveryRecordOnceUnderItsKey(dbf, dir / "items.ntx");
}

// An append of ours cut short before any one of its writes, then the other
// program's append (which goes after the last whole record, ours included
// once written) or its change of a record's key, then our next open; or an
// append of ours from an instance that had the indexes open since before the
// cut, whose attach met nothing: every record ends keyed once in each index.
TEST_F(OtherProgramTest, ACutAppendThenAnAppendOrChangeEndsWithEveryRecordKeyed)
{
    const testing::KeptFiles ready({dbf, dir / "items.ntx", dir / "notes.ntx"});
    long writes = 0;
    {
        vldx::testing::FaultyFiles counting;
        auto table = Table::open(dbf, {.files = &counting});
        ASSERT_TRUE(table && (*table)->attachIndex("items.ntx") && (*table)->attachIndex("notes.ntx"));
        ASSERT_TRUE((*table)->append() && (*table)->putString(1, "d") && (*table)->putString(4, "d") &&
                    (*table)->commit());
        writes = counting.changes;
    }
    const std::vector<std::string> afterwards[] = {{"append", "1=e", "4=e"}, {"change", "1", "1", "z"}, {}};
    for (long n = 1; n <= writes; ++n) {
        for (const auto& theirs : afterwards) {
            const bool ours = theirs.empty();
            SCOPED_TRACE("cut before write " + std::to_string(n) + " of " + std::to_string(writes) + ", then " +
                         (ours ? std::string("our open instance's append") : "its " + theirs.front()));
            ready.restore();
            for (const char* journal : {".items.ntx.undo", ".notes.ntx.undo"}) std::filesystem::remove(dir / journal);
            std::unique_ptr<Table> open = ours ? mine() : nullptr;
            Peer cut("Script", {dbf, "stop:" + std::to_string(n), "open", "index:items.ntx", "index:notes.ntx",
                                "append", "put:1=d", "put:4=d", "commit"});
            ASSERT_EQ(cut.wait(), vldx::testing::FaultyFiles::kStopped);
            if (ours) {
                ASSERT_TRUE(open->append() && open->putString(1, "e") && open->putString(4, "e") && open->commit())
                    << open->status().toString();
                // Looked at before any other open could key what the append left.
                expectIndexesAgree();
                continue;
            }
            OtherProgram other(on(theirs));
            EXPECT_EQ(other.wait(), 0);
            ASSERT_TRUE(mine());
            expectIndexesAgree();
        }
    }
}

// The family's habits beside its locks, each made by the other program in a
// fresh process (held, where it holds, while this engine opens, walks,
// seeks, changes and appends): records past the header's count while a
// program in a Clipper-compatible mode works, under its file lock or each
// record's own; the header written back from an older copy; a record
// without keys while its appender holds its lock; and a program killed
// within an append or a key change. Nothing a working program leaves is
// refused; a record whose appender died gets its keys; a record whose key
// change died half way is never stood on under its old key, and refuses the
// index where it is met, naming it.
TEST_F(OtherProgramTest, WhatTheFamilyLeavesIsReadAndWrittenAsItIs)
{
    struct Habit {
        const char* what;
        std::vector<std::vector<std::string>> programs;  // each runs until it holds, or to its end
        std::uint32_t records;                           // what our open counts
        Names walked;                                    // our walk in name order; empty: it refuses
        const char* sought;                              // a seek for it finds it, unless the walk refuses
        std::uint32_t changed;                           // a record we then change (0: none)
        std::uint32_t appended;                          // the number our append takes (0: none while held)
    };
    const Habit habits[] = {
        {"a Clipper mode appends three records under its file lock",
         {{"-clipper", "append", "flock", "times:3", "1=f", "4=f", "hold"}},
         6,
         {"a", "b", "c", "f", "f", "f"},
         "f",
         0,
         0},
        {"a Clipper mode's two users each have an append form open",
         {{"-clipper", "append", "1=g", "hold"}, {"-clipper", "append", "1=h", "hold"}},
         5,
         {"a", "b", "c", "g", "h"},
         "h",
         1,
         6},
        {"its append holds the record's lock before the keys",
         {{"append", "1=w", "hold:keys"}},
         4,
         {"a", "b", "c"},
         "b",
         2,
         5},
        {"its append killed between the record and the count",
         {{"append", "1=k", "4=k", "stop:count"}},
         4,
         {"a", "b", "c", "k"},
         "k",
         4,
         5},
        {"its append killed before the keys",
         {{"append", "1=k", "4=k", "stop:keys"}},
         4,
         {"a", "b", "c", "k"},
         "k",
         4,
         5},
        {"its append killed between its two indexes",
         {{"append", "1=k", "4=k", "stop:key2"}},
         4,
         {"a", "b", "c", "k"},
         "k",
         4,
         5},
        {"its key change killed before the keys", {{"change", "2", "1", "z", "stop:keys"}}, 3, {}, "b", 2, 4},
    };
    const testing::KeptFiles ready({dbf, dir / "items.ntx", dir / "notes.ntx"});
    for (const Habit& h : habits) {
        SCOPED_TRACE(h.what);
        ready.restore();
        std::vector<std::unique_ptr<OtherProgram>> programs;
        for (const auto& command : h.programs) {
            programs.push_back(std::make_unique<OtherProgram>(on(command)));
            const std::string said = programs.back()->line();
            if (said != "held") {
                EXPECT_NE(programs.back()->wait(), 0) << said;  // died, as asked
            }
        }
        {
            auto table = mine();
            ASSERT_TRUE(table) << "refused at the open";
            EXPECT_EQ(table->recCount(), h.records);
            ASSERT_TRUE(table->setOrder(1));
            if (h.walked.empty()) {
                // Never stood on under the key it no longer holds.
                Status walked = table->goTop();
                for (int steps = 0; walked && !table->eof() && steps < 10; ++steps) {
                    EXPECT_NE(table->recNo(), 2u) << "stood on the record under its old key";
                    walked = table->skip(1);
                }
                EXPECT_EQ(walked.code(), StatusCode::Corrupt) << walked.toString();
                EXPECT_EQ(walked.file(), "items.ntx");
                const Status sought = table->seek(h.sought);
                EXPECT_TRUE(!sought || !table->found()) << "stood on record " << table->recNo();
                // The refusal met by the walk refuses the change before anything is written.
                ASSERT_TRUE(table->goTo(h.changed));
                const std::string before = testing::readBytes(dbf);
                const Status changed = table->putString(1, "y") ? table->commit() : table->status();
                EXPECT_EQ(changed.code(), StatusCode::Corrupt) << changed.toString();
                EXPECT_EQ(changed.file(), "items.ntx");
                EXPECT_TRUE(testing::readBytes(dbf) == before) << "a refused change wrote the table";
            } else {
                EXPECT_EQ(tabletest::walkNames(*table), h.walked);
                ASSERT_TRUE(table->seek(h.sought));
                EXPECT_TRUE(table->found());
                if (h.changed != 0) {
                    ASSERT_TRUE(table->goTo(h.changed) && table->putString(4, "ours"));
                    EXPECT_TRUE(table->commit()) << table->status().toString();
                }
            }
            if (h.appended != 0 && h.walked.empty()) {
                // The refused index refuses an append as well, and it adds no record.
                EXPECT_EQ(table->append().code(), StatusCode::Corrupt);
                EXPECT_EQ(table->recCount(), h.records);
            } else if (h.appended != 0) {
                ASSERT_TRUE(table->append() && table->putString(1, "mine") && table->commit())
                    << table->status().toString();
                EXPECT_EQ(table->recNo(), h.appended) << "over another program's record";
            }
        }
        for (auto& program : programs) {
            program->release();
            program->wait();
        }
        if (h.walked.empty()) continue;
        // Once they are through: every record keyed once, and an append after the last.
        auto table = mine();
        ASSERT_TRUE(table);
        const std::uint32_t last = table->recCount();
        ASSERT_TRUE(table->append() && table->putString(1, "last") && table->commit()) << table->status().toString();
        EXPECT_EQ(table->recNo(), last + 1);
        ASSERT_TRUE(table->close());
        expectIndexesAgree();
    }
}

// Random steps of this engine for the rounds below, as the other program
// makes them (see its rounds()): TABLE SEED STEPS TAG; sends what it added
// to QTY and how many records it appended.
VLDX_PEER(EngineRounds)(const PeerArgs& args, PeerIo& io)
{
    const std::string& path = args.at(0);
    std::srand(static_cast<unsigned>(std::stoul(args.at(1))));
    const int steps = std::stoi(args.at(2));
    const std::string& tag = args.at(3);
    auto opened = Table::open(path);
    if (!opened) return 10;
    Table& t = **opened;
    if (!t.attachIndex("items.ntx") || !t.attachIndex("notes.ntx")) return 11;
    std::uint32_t added = 0, appended = 0;
    // Adds 1 to record `recno` through `u`, again from a fresh copy after a
    // refusal; false when another user's lock kept it out.
    const auto bump = [&](Table& u, std::uint32_t recno, int step) -> int {
        for (;;) {
            if (!u.goTo(recno)) return 12;
            if (!u.putNumber(2, u.getNumber(2) + 1)) return 13;
            if (std::rand() % 3 == 0 && !u.putString(1, tag + std::to_string(step))) return 13;
            const Status s = u.commit();
            if (s) return ++added, 0;
            if (s.code() == StatusCode::InUse) return 0;
            if (s.code() != StatusCode::Changed) return 14;
        }
    };
    for (int step = 0; step < steps; ++step) {
        const int what = std::rand() % 100;
        const std::uint32_t count = t.recCount();
        if (what < 60) {
            if (const int failed = bump(t, 1 + static_cast<std::uint32_t>(std::rand()) % count, step)) return failed;
        } else if (what < 90) {
            const Status s = t.append();
            if (s.code() == StatusCode::InUse) continue;
            if (!s) return 15;
            ++appended;
            if (!t.putString(1, tag + "a" + std::to_string(step)) || !t.commit()) return 16;
        } else {
            auto locker = Table::open(path);
            if (!locker) return 17;
            if (!(*locker)->attachIndex("items.ntx") || !(*locker)->attachIndex("notes.ntx")) return 17;
            if (!(*locker)->lockFile()) continue;
            for (int i = 0; i < 3; ++i)
                if (const int failed = bump(**locker, 1 + static_cast<std::uint32_t>(std::rand()) % count, step))
                    return failed;
        }
    }
    io.sendNumber(added);
    io.sendNumber(appended);
    return 0;
}

// Two processes of this engine and two of the other program change, append
// and lock one table at once: every change and append of each is there, and
// each index holds every record once under its key.
TEST_F(OtherProgramTest, RoundsOfBothAtOnceLoseNothing)
{
    constexpr int kSteps = 150;
    std::vector<std::unique_ptr<Peer>> ours;
    std::vector<std::unique_ptr<OtherProgram>> theirs;
    for (int i = 0; i < 2; ++i) {
        ours.push_back(std::make_unique<Peer>(
            "EngineRounds", PeerArgs{dbf, std::to_string(11 + i), std::to_string(kSteps), "e" + std::to_string(i)}));
        theirs.push_back(std::make_unique<OtherProgram>(
            on({"rounds", std::to_string(21 + i), std::to_string(kSteps), "o" + std::to_string(i)})));
    }
    std::uint32_t added = 0, appended = 0;
    for (auto& peer : ours) {
        std::uint32_t a = 0, b = 0;
        EXPECT_TRUE(peer->readNumber(&a) && peer->readNumber(&b));
        EXPECT_EQ(peer->wait(), 0);
        added += a;
        appended += b;
    }
    for (auto& other : theirs) {
        std::istringstream said(other->line());
        std::string word;
        long a = 0, b = 0, kept = 0;
        said >> word >> a >> word >> b >> word >> kept;
        EXPECT_EQ(other->wait(), 0);
        added += static_cast<std::uint32_t>(a);
        appended += static_cast<std::uint32_t>(b);
    }
    auto table = tabletest::openOrFail(dbf);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->recCount(), 3 + appended);
    double total = 0;
    for (std::uint32_t r = 1; r <= table->recCount(); ++r) {
        ASSERT_TRUE(table->goTo(r));
        total += table->getNumber(2);
    }
    EXPECT_EQ(total, added) << "a change was lost";
    ASSERT_TRUE(table->close());
    expectIndexesAgree();
}

// The other program builds indexes of the kinds its family has as such a
// program built the reference files: the same entries, the same header.
TEST(OtherProgramIndexes, AreBuiltAsTheFamilyBuildsThem)
{
    tabletest::Dir dir;
    const std::string dbf = tabletest::copyFixture(dir, "LINK.DBF");
    const testing::DbfFile file = testing::readDbf(dbf);
    const struct {
        const char* fixture;
        const char* order;
        std::vector<std::string> options;
    } kinds[] = {
        {"LinkUniq.ntx", "LINKUNIQ.order.txt", {"unique"}},
        {"LinkFor.ntx", "LINKFOR.order.txt", {"for", "lmode == \"1 \""}},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.fixture);
        const std::string built = dir / "built.ntx";
        std::vector<std::string> args{dbf, "index", built, "linkname"};
        args.insert(args.end(), kind.options.begin(), kind.options.end());
        OtherProgram other(args);
        EXPECT_EQ(other.line(), "ok");
        ASSERT_EQ(other.wait(), 0);

        const testing::RawEntries theirs = testing::rawEntries(tabletest::fixturePath(kind.fixture));
        const testing::RawEntries ours = testing::rawEntries(built);
        ASSERT_EQ(theirs.problem, "");
        ASSERT_EQ(ours.problem, "");
        std::vector<NtxEntry> shown;
        for (const NtxEntry& e : theirs.entries)
            if (!file.deleted(e.recno)) shown.push_back(e);
        const std::vector<NtxEntry> listed = testing::readOrder(tabletest::fixturePath(kind.order));
        ASSERT_EQ(shown.size(), listed.size());
        ASSERT_EQ(ours.entries.size(), theirs.entries.size());
        for (std::size_t i = 0; i < listed.size(); ++i)
            ASSERT_TRUE(shown[i].recno == listed[i].recno && shown[i].key == listed[i].key) << "at " << i;
        for (std::size_t i = 0; i < ours.entries.size(); ++i)
            ASSERT_TRUE(ours.entries[i].recno == theirs.entries[i].recno &&
                        ours.entries[i].key == theirs.entries[i].key)
                << "at " << i;
        // The header past the counter, root and free list: signature, sizes,
        // expression, kind marks and condition, and nothing after them.
        const std::string theirHeader = tabletest::readBytes(tabletest::fixturePath(kind.fixture)).substr(0, 1024);
        const std::string ourHeader = tabletest::readBytes(built).substr(0, 1024);
        EXPECT_EQ(ourHeader.substr(0, 2), theirHeader.substr(0, 2));
        EXPECT_EQ(ourHeader.substr(12), theirHeader.substr(12));
        // And so their index is refused for what it is, as ours is below.
        EXPECT_EQ(NtxIndex::open(tabletest::fixturePath(kind.fixture), file.fields, true).status().code(),
                  StatusCode::Unsupported);
    }
}

// Its change moves a record out of a run of equal keys that is out of
// record order (PASQMOVE's run of "SET3        B" ends 170, 176, 1, 7, 13)
// while we stand on it: our next step goes on to the record beside it in
// the run as we walked it, neither back to the run's start nor past its end.
TEST(OtherProgramRuns, AStepFromARecordItMovedElsewhereGoesOnThroughTheRun)
{
    const struct {
        std::uint32_t from;
        long step;
        std::uint32_t to;
    } cases[] = {{1, 1, 7}, {176, 1, 1}, {1, -1, 176}, {13, -1, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE("from record " + std::to_string(c.from) + ", step " + std::to_string(c.step));
        tabletest::Dir dir;
        const std::string dbf = tabletest::copyFixture(dir, "PASQMOVE.DBF");
        const std::string ntx = tabletest::copyFixture(dir, "Pasqmove.ntx");
        auto table = tabletest::openOrFail(dbf);
        ASSERT_TRUE(table && table->attachIndex("Pasqmove.ntx") && table->setOrder(1));
        ASSERT_TRUE(table->seek("SET3        B"));
        while (!table->eof() && table->recNo() != c.from) ASSERT_TRUE(table->skip(1));
        ASSERT_EQ(table->recNo(), c.from);
        OtherProgram other({dbf, "-i", ntx, "change", std::to_string(c.from), "2", "C"});
        ASSERT_EQ(other.wait(), 0);
        // Reads the index anew, as a step does once a moment has passed.
        ASSERT_TRUE(table->position());
        ASSERT_TRUE(table->skip(c.step)) << table->status().toString();
        EXPECT_EQ(table->recNo(), c.to);
    }
}

// Our last change wrote one page in place; the other program then changed
// that page so often that its counter came round to the one we wrote. The
// page is neither as we wrote it nor as it was, but it is no write of ours cut
// short: our opens, seeks, changes and appends go on and the index stays whole.
TEST_F(OtherProgramTest, ItsCounterComingRoundLeavesTheIndexOurs)
{
    {
        auto table = mine();
        ASSERT_TRUE(table && table->goTo(2) && table->putString(1, "bb") && table->commit());
    }
    const std::string before = tabletest::readBytes(dir / "items.ntx").substr(0, 12);
    OtherProgram program(on({"change", "1", "1", "zz", "wrap"}));
    ASSERT_EQ(program.wait(), 0);
    ASSERT_EQ(tabletest::readBytes(dir / "items.ntx").substr(0, 12), before);

    auto table = mine();
    ASSERT_TRUE(table);
    ASSERT_TRUE(table->setOrder(1) && table->seek("zz"));
    EXPECT_TRUE(table->found());
    EXPECT_EQ(table->recNo(), 1u);
    ASSERT_TRUE(table->goTo(3) && table->putString(1, "aa") && table->commit());
    ASSERT_TRUE(table->append() && table->putString(1, "cc") && table->commit());
    ASSERT_TRUE(table->close());
    expectIndexesAgree();
}

// It changed the index so often while we had it open that its counter came
// round, leaving the header as we last read it: our seek finds its change
// all the same, and our change, of another key in the same page, keeps it.
TEST_F(OtherProgramTest, ItsCounterComingRoundWhileWeHaveTheIndexOpenHidesNoChange)
{
    auto table = mine();
    ASSERT_TRUE(table && table->setOrder(1) && table->goTop());
    while (!table->eof()) ASSERT_TRUE(table->skip(1));
    const std::string before = tabletest::readBytes(dir / "items.ntx").substr(0, 1024);
    OtherProgram program(on({"change", "2", "1", "zz", "wrap"}));
    ASSERT_EQ(program.wait(), 0);
    ASSERT_EQ(tabletest::readBytes(dir / "items.ntx").substr(0, 1024), before);
    // At the least as long as the 65,536 changes that this one stands for.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(table->seek("zz"));
    EXPECT_TRUE(table->found());
    EXPECT_EQ(table->recNo(), 2u);
    ASSERT_TRUE(table->goTo(1) && table->putString(1, "ab") && table->commit());
    ASSERT_TRUE(table->close());
    expectIndexesAgree();
}

// Our change of several pages stopped with the mark in the header. The next
// open plays its journal back while every page it names, and the header's
// root and free list, are as before the change, as after it, or as a write
// of ours cut short leaves them; once the other program changed them so
// often that its counter came round to ours, it refuses the index, naming
// it, and writes nothing. A journal from before its checks were kept is
// played as it always was.
TEST_F(OtherProgramTest, OurJournalIsPlayedBackOnlyOverPagesNoOtherProgramChanged)
{
    {
        auto table = mine();
        for (int i = 10; i < 90; ++i)
            ASSERT_TRUE(table->append() && table->putString(1, "n" + std::to_string(i)) && table->putString(4, "x") &&
                        table->commit());
    }
    const std::string ntx = dir / "items.ntx", journal = dir / ".items.ntx.undo";
    const auto bearsMark = [&] { return tabletest::readBytes(ntx).substr(1016, 7) == "NTXUNDO"; };
    // The folder before each write while the index bears the mark: before its
    // first page, ..., before the header that takes the mark away.
    std::vector<testing::FolderState> marked;
    std::string header;  // that last header
    {
        vldx::testing::FaultyFiles files;
        files.decide = [&](const vldx::testing::FaultyFiles::Call& c) {
            if (c.change != 0 && bearsMark())
                marked.emplace_back(dir.path());
            else if (c.change != 0 && !marked.empty() && header.empty())
                header = tabletest::readBytes(ntx).substr(0, ntx::kPageSize);
            return vldx::testing::FaultyFiles::Fault{};
        };
        auto table = Table::open(dbf, {.files = &files});
        ASSERT_TRUE(table && (*table)->attachIndex("items.ntx") && (*table)->attachIndex("notes.ntx"));
        // From the first leaf to the last.
        ASSERT_TRUE((*table)->goTo(1) && (*table)->putString(1, "zz") && (*table)->commit());
        files.decide = nullptr;
    }
    ASSERT_GE(marked.size(), 2u);
    ASSERT_FALSE(header.empty());

    const auto allWritten = [&] { marked.back().restore(); };
    const auto readJournal = [&] {
        FileAccess files;
        auto j = ntx::readJournal(files, journal);
        EXPECT_TRUE(j && j->afterKnown);
        return j ? *j : ntx::Journal{};
    };
    struct Case {
        const char* what;
        std::function<void()> leave;
        bool played;
    };
    const Case cases[] = {
        {"no page written yet", [&] { marked.front().restore(); }, true},
        {"every page written", allWritten, true},
        {"a page's write cut in one of its parts",
         [&] {
             allWritten();
             const ntx::Journal j = readJournal();
             std::string bytes = tabletest::readBytes(ntx);
             for (const auto& [offset, old] : j.pages) {
                 const std::string now = bytes.substr(offset, ntx::kPageSize);
                 std::size_t at = 0;
                 while (at < now.size() && static_cast<unsigned char>(now[at]) == old[at]) ++at;
                 if (at == now.size()) continue;
                 // New up to the middle of the part where it first differs, old from there on.
                 const std::size_t cut = at / 64 * 64 + 32;
                 std::copy(old.begin() + static_cast<std::ptrdiff_t>(cut), old.end(),
                           bytes.begin() + static_cast<std::ptrdiff_t>(offset + cut));
                 tabletest::writeBytes(ntx, bytes);
                 return;
             }
             ADD_FAILURE() << "no page changed";
         },
         true},
        {"the header's last write cut after its first sector",
         [&] {
             allWritten();
             std::string bytes = tabletest::readBytes(ntx);
             bytes.replace(0, 512, header.substr(0, 512));
             tabletest::writeBytes(ntx, bytes);
         },
         true},
        {"a journal from before its checks were kept",
         [&] {
             allWritten();
             ntx::Journal j = readJournal();
             j.afterKnown = false;
             FileAccess files;
             UniqueFd fd;
             ASSERT_TRUE(ntx::writeJournal(files, fd, journal, j));
         },
         true},
        {"the other program's key change, its counter come round to ours",
         [&] {
             allWritten();
             OtherProgram program(on({"change", "2", "1", "zy", "wrap"}));
             ASSERT_EQ(program.wait(), 0);
         },
         false},
        {"another root, its counter come round to ours",
         [&] {
             allWritten();
             const ntx::Journal j = readJournal();
             std::string bytes = tabletest::readBytes(ntx);
             unsigned char root[4];
             ntx::put32(root, j.pages.back().first);
             ASSERT_NE(ntx::get32(root), ntx::get32(reinterpret_cast<const unsigned char*>(bytes.data()) + 4));
             ASSERT_NE(ntx::get32(root), j.root);
             bytes.replace(4, 4, reinterpret_cast<const char*>(root), 4);
             tabletest::writeBytes(ntx, bytes);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.leave();
        ASSERT_TRUE(bearsMark());
        const std::vector<std::string> before = {tabletest::readBytes(dbf), tabletest::readBytes(ntx),
                                                 tabletest::readBytes(journal)};
        auto table = tabletest::openOrFail(dbf);
        ASSERT_TRUE(table);
        const Status attached = table->attachIndex("items.ntx");
        if (c.played) {
            ASSERT_TRUE(attached) << attached.toString();
            ASSERT_TRUE(table->attachIndex("notes.ntx"));
            EXPECT_EQ(name(*table, 1), "a");
            ASSERT_TRUE(table->close());
            expectIndexesAgree();
            continue;
        }
        EXPECT_EQ(attached.code(), StatusCode::Corrupt);
        EXPECT_EQ(attached.file(), "items.ntx");
        EXPECT_NE(attached.reason().find("another program changed this index"), std::string::npos)
            << attached.toString();
        table.reset();
        EXPECT_TRUE((std::vector<std::string>{tabletest::readBytes(dbf), tabletest::readBytes(ntx),
                                              tabletest::readBytes(journal)}) == before);
    }
}

// Each kind of index the family has besides ours, built by a fresh process of
// the other program on our table with a key twice: our open refuses it for
// what it is, before anything counts its entries, our other orders go on, and
// our changes and appends never write it (a second entry of one key in a
// UNIQUE index, a record that fails the condition in a FOR index).
TEST_F(OtherProgramTest, ItsUniqueForAndDescendingIndexesAreRefusedAndLeftAlone)
{
    {
        auto table = mine();
        ASSERT_TRUE(table->append() && table->putString(1, "a") && table->putString(4, "b") && table->commit());
    }
    const std::string tail =
        "; this program keeps its own indexes, ascending with an entry for every record, and does not use it";
    const struct {
        const char* what;
        std::vector<std::string> options;
        std::string reason;
    } kinds[] = {
        {"unique",
         {"unique"},
         "a UNIQUE index made by another program, in which only the first record of each key has an entry"},
        {"for",
         {"for", "note == \"b    \""},
         "an index made by another program with the condition FOR note == \"b    \", in which only the records that "
         "meet the condition have entries"},
        {"descending",
         {"descending"},
         "a descending index made by another program, in which the keys run from the highest down"},
        {"all three",
         {"unique", "descending", "for", "note == \"b    \""},
         "a UNIQUE, descending index made by another program with the condition FOR note == \"b    \", in which only "
         "the first record of each key has an entry, only the records that meet the condition have entries and the "
         "keys run from the highest down"},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.what);
        const std::string path = dir / "kinds.ntx";
        std::vector<std::string> args{dbf, "index", path, "name"};
        args.insert(args.end(), kind.options.begin(), kind.options.end());
        OtherProgram build(args);
        ASSERT_EQ(build.wait(), 0);
        const std::string before = tabletest::readBytes(path);

        auto table = mine();
        const Status refused = table->attachIndex("kinds.ntx");
        EXPECT_EQ(refused.code(), StatusCode::Unsupported);
        EXPECT_EQ(refused.toString(), "kinds.ntx: " + kind.reason + tail);
        auto opened = NtxIndex::open(path, testing::readDbf(dbf).fields, true);
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.status().toString(), refused.toString());

        EXPECT_EQ(table->orderCount(), 2);
        EXPECT_FALSE(table->setOrder(3));
        ASSERT_TRUE(table->setOrder(1) && table->seek("b"));
        EXPECT_TRUE(table->found());
        ASSERT_TRUE(table->putString(1, "a") && table->putString(4, "b") && table->commit());
        ASSERT_TRUE(table->append() && table->putString(1, "b") && table->putString(4, "b") && table->commit());
        ASSERT_TRUE(table->close());
        EXPECT_EQ(tabletest::readBytes(path), before);
        expectIndexesAgree();
    }
}

// The marks of opens, theirs in either build (flock(), or a lock on byte
// 2,147,483,647) and ours, each way round: a shared open beside a shared
// one, none beside an exclusive one, refused at once.
TEST_F(OtherProgramTest, OpensAreSeenBothWays)
{
    for (const bool byteMark : {false, true}) {
        for (const bool theirsExclusive : {false, true}) {
            for (const bool oursExclusive : {false, true}) {
                SCOPED_TRACE(std::string(byteMark ? "byte mark" : "flock") + ", theirs " +
                             (theirsExclusive ? "exclusive" : "shared") + ", ours " +
                             (oursExclusive ? "exclusive" : "shared"));
                const bool together = !theirsExclusive && !oursExclusive;
                std::vector<std::string> theirs;
                if (byteMark) theirs.emplace_back("-bytemark");
                if (theirsExclusive) theirs.emplace_back("-exclusive");
                theirs.emplace_back("open");
                const OpenOptions ours{.shared = !oursExclusive};
                {
                    std::vector<std::string> held = theirs;
                    held.emplace_back("hold");
                    OtherProgram other(on(held));
                    ASSERT_EQ(other.line(), "held");
                    auto table = Table::open(dbf, ours);
                    if (together) {
                        ASSERT_TRUE(table) << table.status().toString();
                        EXPECT_TRUE((*table)->attachIndex("items.ntx") && (*table)->attachIndex("notes.ntx"));
                    } else {
                        ASSERT_FALSE(table);
                        EXPECT_EQ(table.status().code(), StatusCode::InUse);
                        EXPECT_EQ(table.status().toString(),
                                  dbf + (oursExclusive ? ": in use by another program"
                                                       : ": opened exclusively by another program"));
                    }
                    // Gone as it ends by itself: a killed one's helper tasks may hold its locks a while.
                    other.release();
                    EXPECT_EQ(other.wait(), 0);
                }
                auto table = tabletest::openOrFail(dbf, ours);
                ASSERT_TRUE(table);
                ASSERT_TRUE(table->attachIndex("items.ntx") && table->attachIndex("notes.ntx"));
                OtherProgram other(on(theirs));
                EXPECT_EQ(other.line(), together ? "ok" : "open error 32");
                EXPECT_EQ(other.wait(), together ? 0 : 4);
            }
        }
    }
}

// Their PACK, ZAP and INDEX ON need an exclusive open, which ours keeps out
// while it has the files open: the files stay as they were. Once ours closed
// them, they run.
TEST_F(OtherProgramTest, ItsPackZapAndIndexWaitUntilOursClosedTheFiles)
{
    ASSERT_TRUE(OtherProgram(on({"delete", "2"})).wait() == 0);
    for (const bool byteMark : {false, true}) {
        SCOPED_TRACE(byteMark ? "byte mark" : "flock");
        const std::vector<std::string> build = byteMark ? Names{"-bytemark"} : Names{};
        const auto command = [&](Names words) {
            words.insert(words.begin(), build.begin(), build.end());
            return on(words);
        };
        const std::string table = tabletest::readBytes(dbf);
        const std::string index = tabletest::readBytes(dir / "items.ntx");
        {
            auto ours = mine();
            ASSERT_TRUE(ours);
            for (const Names& words : {Names{"pack"}, Names{"zap"}, Names{"index", dir / "items.ntx", "note"}}) {
                SCOPED_TRACE(words.front());
                OtherProgram other(command(words));
                EXPECT_EQ(other.line(), "open error 32");
                EXPECT_EQ(other.wait(), 4);
            }
        }
        EXPECT_EQ(tabletest::readBytes(dbf), table);
        EXPECT_EQ(tabletest::readBytes(dir / "items.ntx"), index);
    }
    OtherProgram pack(on({"pack"}));
    EXPECT_EQ(pack.line(), "ok");
    ASSERT_EQ(pack.wait(), 0);
    auto ours = mine();
    EXPECT_EQ(ours->recCount(), 2u);
    EXPECT_EQ(name(*ours, 2), "c");
    ASSERT_TRUE(ours->close());
    expectIndexesAgree();
}

// While their program has the table open, ours neither rebuilds an index,
// nor empties, replaces or opens the table exclusively: each is refused,
// naming the table, and changes nothing.
TEST_F(OtherProgramTest, OurRebuildsAndExclusiveOpensWaitUntilItClosedTheTable)
{
    for (const bool byteMark : {false, true}) {
        SCOPED_TRACE(byteMark ? "byte mark" : "flock");
        const std::string table = tabletest::readBytes(dbf);
        const std::string index = tabletest::readBytes(dir / "items.ntx");
        {
            OtherProgram other(on(byteMark ? Names{"-bytemark", "open", "hold"} : Names{"open", "hold"}));
            ASSERT_EQ(other.line(), "held");
            const std::string inUse = dbf + ": in use by another program";
            auto ours = mine();
            ASSERT_TRUE(ours);
            EXPECT_EQ(ours->createIndex("items", "note").toString(), inUse);
            EXPECT_EQ(ours->createIndex("fresh", "note").toString(), inUse);
            ASSERT_TRUE(ours->close());
            EXPECT_EQ(Table::open(dbf, {.shared = false}).status().toString(), inUse);
            EXPECT_EQ(Table::create(dbf, tabletest::smallLayout()).toString(), inUse);
            other.release();
            EXPECT_EQ(other.wait(), 0);
        }
        EXPECT_EQ(tabletest::readBytes(dbf), table);
        EXPECT_EQ(tabletest::readBytes(dir / "items.ntx"), index);
        EXPECT_FALSE(std::filesystem::exists(dir / "fresh.ntx"));
    }
    auto ours = mine();
    ASSERT_TRUE(ours->createIndex("items", "note"));
}

// A program of the family with one file open, its open marked with flock():
// a process of its own until its input closes.
VLDX_PEER(MarkAnOpen)(const PeerArgs& args, PeerIo& io)
{
    const int fd = ::open(args.at(0).c_str(), O_RDWR | O_CLOEXEC);
    io.sendByte(fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) == 0 ? 'y' : 'n');
    (void)io.readByte();
    return 0;
}

// An index that another program has open is neither rebuilt, whether ours
// has it open or not, nor emptied with its table, and stays as it was.
TEST_F(OtherProgramTest, AnIndexAnotherProgramHasOpenIsNeitherRebuiltNorEmptied)
{
    const std::string items = tabletest::readBytes(dir / "items.ntx");
    const std::string notes = tabletest::readBytes(dir / "notes.ntx");
    const std::string table = tabletest::readBytes(dbf);
    for (const char* held : {"items.ntx", "notes.ntx"}) {
        SCOPED_TRACE(held);
        Peer other("MarkAnOpen", {dir / held});
        ASSERT_EQ(other.readByte(), 'y');
        const std::string inUse = std::string(held) + ": in use by another program";
        {
            auto ours = tabletest::openOrFail(dbf);
            ASSERT_TRUE(ours && ours->attachIndex("items.ntx"));
            EXPECT_EQ(ours->createIndex(std::string(held).substr(0, 5), "note").toString(), inUse);
            // The table's marks are shared again: a program of the family opens it beside ours.
            OtherProgram beside(on({"open"}));
            EXPECT_EQ(beside.line(), "ok");
            EXPECT_EQ(beside.wait(), 0);
        }
        {
            auto ours = tabletest::openOrFail(dbf, {.shared = false});
            ASSERT_TRUE(ours);
            ASSERT_TRUE(ours->attachIndex("items.ntx") && ours->attachIndex("notes.ntx"));
            EXPECT_EQ(ours->zap().toString(), inUse);
        }
        other.closeInput();
        EXPECT_EQ(other.wait(), 0);
        EXPECT_EQ(tabletest::readBytes(dir / "items.ntx"), items);
        EXPECT_EQ(tabletest::readBytes(dir / "notes.ntx"), notes);
        EXPECT_EQ(tabletest::readBytes(dbf), table);
    }
}

// An emptying that fails (a file system that refuses the table's cut) leaves
// the indexes as they were, and their marks shared again: a program of the
// family opens them beside ours as before.
TEST_F(OtherProgramTest, AFailedEmptyingLeavesTheIndexesOpenToOthers)
{
    vldx::testing::FaultyFiles files;
    files.decide = [](const vldx::testing::FaultyFiles::Call& c) {
        const bool cut = c.kind == vldx::testing::FaultyFiles::Kind::Truncate && c.path.ends_with(".dbf");
        return vldx::testing::FaultyFiles::Fault{.error = cut ? EIO : 0};
    };
    auto ours = tabletest::openOrFail(dbf, {.shared = false, .files = &files});
    ASSERT_TRUE(ours && ours->attachIndex("items.ntx") && ours->attachIndex("notes.ntx"));
    EXPECT_EQ(ours->zap().code(), StatusCode::IoError);
    for (const char* index : {"items.ntx", "notes.ntx"}) {
        SCOPED_TRACE(index);
        Peer beside("MarkAnOpen", {dir / index});
        EXPECT_EQ(beside.readByte(), 'y');
        beside.closeInput();
        EXPECT_EQ(beside.wait(), 0);
    }
}

// Rebuilds an index of the table, holding still at its first progress until
// the test closes its input.
VLDX_PEER(RebuildHeld)(const PeerArgs& args, PeerIo& io)
{
    struct Held : Progress {
        PeerIo& io;
        bool told = false;
        explicit Held(PeerIo& to) : io(to) {}
        bool advance(std::uint64_t, std::uint64_t) override
        {
            if (!told) {
                io.sendByte('b');
                (void)io.readByte();
            }
            told = true;
            return true;
        }
    } held(io);
    // No sync to wait for on a busy disk: the test's open waits for this rebuild within its patience.
    struct NoSync : FileAccess {
        int sync(int, const std::string&) override { return 0; }
    } files;
    auto table = Table::open(args.at(0), {.files = &files});
    return table && (*table)->createIndex("items", "note", &held) ? 0 : 1;
}

// While another process of ours rebuilds an index, which holds the table's
// marks exclusively, our open waits for the rebuild rather than refusing.
TEST_F(OtherProgramTest, OurOpenWaitsForARebuildOfOursElsewhere)
{
    Peer rebuild("RebuildHeld", {dbf});
    ASSERT_EQ(rebuild.readByte(), 'b');
    std::thread release([&rebuild] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        rebuild.closeInput();
    });
    auto table = Table::open(dbf);
    release.join();
    EXPECT_TRUE(table) << table.status().toString();
    EXPECT_EQ(rebuild.wait(), 0);
}

// A share's client that makes flock() a byte-range lock over the whole file,
// as GlusterFS's FUSE client and NFS clients without local flock do.
class WholeFileFlock : public FileAccess {
public:
    int flock(int fd, const std::string&, Flock mode) override
    {
        struct flock fl {};
        fl.l_type = mode == Flock::Unlock ? F_UNLCK : mode == Flock::Shared ? F_RDLCK : F_WRLCK;
        fl.l_whence = SEEK_SET;  // from 0, to the end whatever it becomes
        if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return 0;
        return errno == EACCES ? EAGAIN : errno;
    }
};

// There a flock() of ours would lock every writer out: ours takes none, and
// marks its open with the byte alone, which still keeps an exclusive open of
// the family's build that marks with it out.
TEST_F(OtherProgramTest, WhereFlockSpansTheFileOursMarksWithTheByteAlone)
{
    WholeFileFlock share;
    auto ours = tabletest::openOrFail(dbf, {.files = &share});
    ASSERT_TRUE(ours);
    ASSERT_TRUE(ours->attachIndex("items.ntx") && ours->attachIndex("notes.ntx"));
    // Kept out, the next append would wait for ever.
    OtherProgram writer(on({"-bytemark", "change", "2", "1", "theirs"}));
    EXPECT_EQ(writer.line(), "ok");
    ASSERT_EQ(writer.wait(), 0);
    OtherProgram appender(on({"-bytemark", "append", "1=d"}));
    EXPECT_EQ(appender.line(), "4");
    EXPECT_EQ(appender.wait(), 0);
    OtherProgram packer(on({"-bytemark", "pack"}));
    EXPECT_EQ(packer.line(), "open error 32");
    EXPECT_EQ(packer.wait(), 4);
    EXPECT_EQ(name(*ours, 2), "theirs");
    ASSERT_TRUE(ours->putString(1, "mine") && ours->commit());
    ASSERT_TRUE(ours->close());
    expectIndexesAgree();
}

// Opens the table with one index, as a window does.
VLDX_PEER(OpenWithIndex)(const PeerArgs& args, PeerIo&)
{
    auto table = Table::open(args.at(0));
    return table && (*table)->attachIndex(args.at(1)) && (*table)->close() ? 0 : 1;
}

// What a walk of an index that another program changed last has counted
// serves the next opens, in other processes too, until the index changes
// again: changed with its counter raised, or with its counter come round to
// where it was (65,536 changes), the next open walks anew; so does one that
// finds the note damaged. Our next change counts for itself, and keeps its
// count in the header.
// A table of 2,000 records whose index another program changed last.
class SharedWalk : public ::testing::Test {
protected:
    static constexpr std::uint32_t kRecords = 2000;
    void SetUp() override
    {
        ASSERT_TRUE(Table::create(dbf, tabletest::smallLayout()));
        auto table = tabletest::openOrFail(dbf, {.shared = false});
        ASSERT_TRUE(table);
        for (std::uint32_t i = 1; i <= kRecords; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "n%05u", i);
            ASSERT_TRUE(table->append() && table->putString(1, name));
        }
        ASSERT_TRUE(table->createIndex("items", "name") && table->close());
        other({"change", "1", "1", "n00001x"});
    }
    void other(std::vector<std::string> command) const
    {
        command.insert(command.begin(), {dbf, "-i", ntx});
        OtherProgram program(command);
        EXPECT_EQ(program.wait(), 0);
    }

    tabletest::Dir dir;
    const std::string dbf = dir / "items.dbf", ntx = dir / "items.ntx";
};

TEST_F(SharedWalk, ServesTheNextOpensUntilTheIndexChanges)
{
    // Whether an open here read most of the index's pages.
    const auto walks = [&] {
        vldx::testing::FaultyFiles files;
        long reads = 0;
        files.decide = [&](const vldx::testing::FaultyFiles::Call& call) {
            if (call.kind == vldx::testing::FaultyFiles::Kind::Read && call.path.ends_with("items.ntx")) ++reads;
            return vldx::testing::FaultyFiles::Fault{};
        };
        auto table = tabletest::openOrFail(dbf, {.files = &files});
        EXPECT_TRUE(table && table->attachIndex("items.ntx") && table->close());
        return reads > static_cast<long>(std::filesystem::file_size(ntx) / 1024 / 2);
    };
    const auto header = [&] { return tabletest::readBytes(ntx).substr(0, 1024); };

    // The index's time set far back, so that the next write moves it whatever
    // the clock's tick.
    const timespec times[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, ntx.c_str(), times, 0), 0);
    {
        Peer peer("OpenWithIndex", {dbf, "items.ntx"});
        ASSERT_EQ(peer.wait(), 0);
    }
    EXPECT_FALSE(walks());
    EXPECT_FALSE(walks());

    const std::string before = header();
    other({"change", "2", "1", "n00002x", "wrap"});
    ASSERT_EQ(header(), before);
    EXPECT_TRUE(walks());
    EXPECT_FALSE(walks());

    other({"change", "3", "1", "n00003x"});
    EXPECT_TRUE(walks());
    EXPECT_FALSE(walks());

    tabletest::writeBytes(ntx.substr(0, ntx.size() - 9) + ".items.ntx.count", std::string(64, 'x'));
    EXPECT_TRUE(walks());
    EXPECT_FALSE(walks());

    {
        auto table = tabletest::openOrFail(dbf);
        ASSERT_TRUE(table && table->attachIndex("items.ntx"));
        ASSERT_TRUE(table->append() && table->putString(1, "n99999") && table->commit());
        ASSERT_TRUE(table->close());
    }
    ntx::PageBytes page;
    const std::string bytes = header();
    std::copy(bytes.begin(), bytes.end(), page.begin());
    ntx::Header decoded;
    std::string reason;
    ASSERT_TRUE(ntx::decodeHeader(page, decoded, reason)) << reason;
    EXPECT_TRUE(decoded.entriesKnown);
    EXPECT_EQ(decoded.entries, kRecords + 1);
    testing::expectEveryRecordOnceUnderItsKey(dbf, ntx);
}

// A file system whose times go by ticks of 2 s, as FAT's and exFAT's do, with
// one time for a change and a modification (FAT keeps no change time).
class CoarseTimes : public FileAccess {
public:
    int stamp(int fd, const std::string& path, FileStamp* out) override
    {
        const int err = FileAccess::stamp(fd, path, out);
        constexpr std::int64_t kTick = 2'000'000'000;
        out->modified -= out->modified % kTick;
        out->changed = out->modified;
        return err;
    }
};

// Where the times go by whole ticks, another program's change within the
// tick of the index's last state leaves its size, times and header as they
// were: killed between its two page writes, it leaves the index without a
// record's entry, which neither our next open nor the count our next change
// writes into the header may hide behind what a walk counted before.
TEST_F(SharedWalk, HidesNoChangeWithinOneTickOfCoarseTimes)
{
    CoarseTimes coarse;
    // Each look at the index's times falls within the tick of one second.
    const auto intoTheTick = [&] {
        const timespec times[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, ntx.c_str(), times, 0), 0);
    };
    intoTheTick();
    {
        auto table = tabletest::openOrFail(dbf, {.files = &coarse});
        ASSERT_TRUE(table && table->attachIndex("items.ntx") && table->close());
    }
    // Record 5 moves from the first leaf to a later one: the first leaf is
    // written, the other is not.
    const std::string before = tabletest::readBytes(ntx);
    {
        OtherProgram cut({dbf, "-i", ntx, "change", "5", "1", "n01500x", "stop:page2"});
        EXPECT_NE(cut.wait(), 0) << "lived on past its first page";
    }
    const std::string after = tabletest::readBytes(ntx);
    ASSERT_EQ(after.size(), before.size());
    ASSERT_EQ(after.substr(0, 1024), before.substr(0, 1024));
    ASSERT_NE(after, before);
    intoTheTick();
    {
        auto table = tabletest::openOrFail(dbf, {.files = &coarse});
        ASSERT_TRUE(table && table->attachIndex("items.ntx")) << (table ? table->status().toString() : "");
        ASSERT_TRUE(table->append() && table->putString(1, "n99999") && table->commit()) << table->status().toString();
        ASSERT_TRUE(table->close());
    }
    testing::expectEveryRecordOnceUnderItsKey(dbf, ntx);
    const testing::RawEntries raw = testing::rawEntries(ntx);
    ASSERT_EQ(raw.problem, "");
    EXPECT_TRUE(raw.header.entriesKnown);
    EXPECT_EQ(raw.header.entries, raw.entries.size());
}

// The walk reads the pages without the index's lock, so that a writer need
// not wait for it, whether an open walks or our first change after another
// program's: that program's append goes in half way through, and what the
// walk saw of a file that changed under it counts for nothing.
TEST_F(SharedWalk, LetsAWriterInAndCountsNothingOfAFileThatChangedUnderIt)
{
    for (const bool change : {false, true}) {
        SCOPED_TRACE(change ? "our first change's walk" : "an open's walk");
        const std::string name = change ? "n99998" : "n99999";
        const int probe = ::open(ntx.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(probe, 0);
        vldx::testing::FaultyFiles files;
        long reads = 0;
        bool writerWentIn = false;
        const auto letWriterIn = [&](const vldx::testing::FaultyFiles::Call& call) {
            if (call.kind != vldx::testing::FaultyFiles::Kind::Read || !call.path.ends_with("items.ntx") ||
                ++reads != 10)
                return vldx::testing::FaultyFiles::Fault{};
            // The family's byte of the index, as that program takes it.
            struct flock fl {};
            fl.l_type = F_WRLCK;
            fl.l_whence = SEEK_SET;
            fl.l_start = 1'000'000'000;
            fl.l_len = 1;
            if (::fcntl(probe, F_OFD_GETLK, &fl) == 0 && fl.l_type == F_UNLCK) {
                other({"append", "1=" + name});
                writerWentIn = true;
            }
            return vldx::testing::FaultyFiles::Fault{};
        };
        if (!change) files.decide = letWriterIn;
        auto table = tabletest::openOrFail(dbf, {.files = &files});
        ASSERT_TRUE(table && table->attachIndex("items.ntx")) << (table ? table->status().toString() : "");
        if (change) {
            other({"change", "2", "1", "n00002y"});
            files.decide = letWriterIn;
            ASSERT_TRUE(table->append() && table->putString(1, "mine") && table->commit())
                << table->status().toString();
        }
        files.reset();
        ASSERT_TRUE(table->setOrder(1) && table->seek(name));
        EXPECT_TRUE(table->found());
        ASSERT_TRUE(table->close());
        ::close(probe);
        EXPECT_TRUE(writerWentIn);
        testing::expectEveryRecordOnceUnderItsKey(dbf, ntx);
    }
}

}  // namespace
}  // namespace vldx::xbase
