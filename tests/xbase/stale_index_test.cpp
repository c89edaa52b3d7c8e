// A table changed by a program that does not keep its index: records it
// added get their keys at the next open, as a rebuild gives them; anything
// else refuses the index, naming it, at the open or at the first move that
// meets it; no walk, seek or change ever stands on a record under a key that
// record does not hold.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/faulty_files.h"
#include "support/script_changes.h"
#include "xbase/ntx_test_support.h"
#include "xbase/ntx_tree_check.h"
#include "xbase/table.h"
#include "xbase/table_test_support.h"

namespace vldx::xbase {
namespace {

using vldx::testing::FaultyFiles;
using vldx::testing::ScriptedTable;

constexpr std::size_t kName = 12;
constexpr std::size_t kNote = 10;
const std::vector<FieldInfo> kFields = {{"NAME", FieldType::Character, kName, 0},
                                        {"NOTE", FieldType::Character, kNote, 0}};
const std::vector<std::string> kNames = {"RAIL-MAIN",  "FERRY-CROSS", "ROAD-NORTH", "ROAD-SOUTH",
                                         "CANAL-WEST", "PORT-EAST",   "AIR-CARGO"};

std::string pad(const std::string& s, std::size_t width) { return s + std::string(width - s.size(), ' '); }
std::string row(const std::string& name, const std::string& note = "")
{
    return " " + pad(name, kName) + pad(note, kNote);
}
std::string trimmed(std::string s)
{
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// Another DBFNTX program's lock on a record (byte 1,000,000,000 + its
// number), from a description of its own, as that program holds it while it
// writes the record first and the keys after.
class OtherProgramsRecordLock {
public:
    OtherProgramsRecordLock(const std::string& dbf, std::uint32_t recno) : fd_(::open(dbf.c_str(), O_RDWR | O_CLOEXEC))
    {
        lock_.l_type = F_WRLCK;
        lock_.l_whence = SEEK_SET;
        lock_.l_start = 1'000'000'000 + static_cast<off_t>(recno);
        lock_.l_len = 1;
        held_ = fd_ >= 0 && ::fcntl(fd_, F_OFD_SETLK, &lock_) == 0;
    }
    ~OtherProgramsRecordLock() { release(); }
    bool held() const { return held_; }
    void release()
    {
        if (fd_ < 0) return;
        lock_.l_type = F_UNLCK;
        ::fcntl(fd_, F_OFD_SETLK, &lock_);
        ::close(fd_);
        fd_ = -1;
        held_ = false;
    }

private:
    int fd_;
    struct flock lock_ {};
    bool held_ = false;
};

class StaleIndex : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Table::create(dbf, kFields));
        auto table = Table::open(dbf);
        ASSERT_TRUE(table);
        for (const std::string& name : kNames)
            ASSERT_TRUE((*table)->append() && (*table)->putString(1, name) && (*table)->commit());
        ASSERT_TRUE((*table)->createIndex("links", "name"));
    }

    // A refusal of the index: Corrupt, naming it.
    static void expectRefusal(const Status& s, const char* when)
    {
        EXPECT_EQ(s.code(), StatusCode::Corrupt) << when << ": " << s.toString();
        EXPECT_EQ(s.file(), "links.ntx") << when << ": " << s.toString();
    }

    testing::ScratchDir dir{"stale"};
    const std::string dbf = dir.file("links.dbf");
    const std::string ntx = dir.file("links.ntx");
};

// Each change is opened, walked, sought and changed as the program does: the
// index is refused where it no longer matches, and whatever is not refused
// stands on the records the table holds under the keys sought.
TEST_F(StaleIndex, EveryUseRefusesTheIndexOrAgreesWithTheTable)
{
    struct Case {
        const char* what;
        std::function<void(ScriptedTable&)> change;
        const char* atOpen;  // in the refusal of the open; null: met only by a move
    };
    const Case cases[] = {
        {"a script changed a key field", [](ScriptedTable& t) { t.put(1, 1, pad("RAIL-SOUTH", kName)); }, nullptr},
        {"a script deleted and packed a record", [](ScriptedTable& t) { t.remove(1); },
         "names record 7, but the table holds only 6: if records are missing from the table, restore it from a "
         "backup"},
        // Record 8 gets its keys at the open; the others are met where they stand.
        {"a spreadsheet saved it with a row added at the top",
         [](ScriptedTable& t) { t.saveWithFirstRow(row("BRIDGE-LOW")); }, nullptr},
        // As many records as entries: every record after the top one renumbered.
        {"a spreadsheet saved it with a row at the top and a deleted record left out",
         [](ScriptedTable& t) {
             t.put(3, 0, "*");
             t.saveWithFirstRow(row("BRIDGE-LOW"));
         },
         nullptr},
        {"a spreadsheet stopped writing at row 4", [](ScriptedTable& t) { t.cutAfter(4); },
         "names records 5 to 7, but the table holds only 4"},
    };
    const testing::KeptFiles ready({dbf, ntx});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ready.restore();
        ScriptedTable scripted(dbf);
        c.change(scripted);
        scripted.save();
        const std::string indexBefore = testing::readBytes(ntx);

        auto opened = Table::open(dbf);
        ASSERT_TRUE(opened) << opened.status().toString();
        Table& t = **opened;
        const Status attached = t.attachIndex("links.ntx");
        if (c.atOpen) {
            expectRefusal(attached, "open");
            EXPECT_NE(attached.reason().find(c.atOpen), std::string::npos) << attached.toString();
            EXPECT_TRUE(testing::readBytes(ntx) == indexBefore) << "the refusing open changed the index";
            continue;
        }
        ASSERT_TRUE(attached) << attached.toString();
        ASSERT_TRUE(t.setOrder(1));

        // The walk: every record it stands on holds a key no lower than the last.
        bool refused = false;
        std::string last;
        Status walked = t.goTop();
        for (int steps = 0; walked && !t.eof() && steps < 20; ++steps) {
            EXPECT_GE(t.getString(1), last);
            last = t.getString(1);
            walked = t.skip(1);
        }
        if (!walked) {
            expectRefusal(walked, "walk");
            refused = true;
        }

        // Seeks of every name the table held before or holds now.
        std::vector<std::string> sought = kNames;
        sought.push_back("RAIL-SOUTH");
        for (const std::string& name : sought) {
            const Status s = t.seek(name);
            if (!s) {
                expectRefusal(s, ("seek " + name).c_str());
                refused = true;
                continue;
            }
            if (t.found()) {
                EXPECT_EQ(trimmed(t.getString(1)), name) << "the seek stood on another record";
            }
        }

        // A change after a seek reaches the record sought, or nothing.
        for (const std::string& name : sought) {
            if (!t.seek(name) || !t.found()) continue;
            const std::uint32_t recno = t.recNo();
            const Status s = t.putString(2, "CHANGED") ? t.commit() : t.status();
            if (!s) {
                expectRefusal(s, ("change " + name).c_str());
                refused = true;
                continue;
            }
            EXPECT_EQ(trimmed(testing::readDbf(dbf).records.at(recno - 1).substr(1, kName)), name);
        }
        EXPECT_TRUE(refused) << "the index was used without a word";
    }
}

// A key change refused on such an index leaves it as it was: no entry of the
// record's old or new key is put in on the way back.
TEST_F(StaleIndex, ARefusedKeyChangeLeavesTheIndexAsItFoundIt)
{
    ScriptedTable scripted(dbf);
    scripted.put(3, 1, pad("RAIL-SOUTH", kName));
    scripted.save();
    const std::string indexBefore = testing::readBytes(ntx);

    auto opened = Table::open(dbf);
    ASSERT_TRUE(opened);
    Table& t = **opened;
    ASSERT_TRUE(t.attachIndex("links.ntx") && t.goTo(3));
    ASSERT_TRUE(t.putString(1, "RAIL-WEST"));
    expectRefusal(t.commit(), "commit");
    EXPECT_TRUE(testing::readBytes(ntx) == indexBefore) << "the refused change left the index changed";
}

// A refusal met at a move is kept for the table: every instance of it
// refuses each change and each read in index order, writing nothing, while
// reads in record order go on; a rebuild of the index ends it.
TEST_F(StaleIndex, ARefusalMetAtAMoveRefusesEveryChangeUntilTheIndexIsRebuilt)
{
    ScriptedTable scripted(dbf);
    scripted.put(1, 1, pad("RAIL-SOUTH", kName));
    scripted.save();
    auto walking = Table::open(dbf);
    auto other = Table::open(dbf);
    ASSERT_TRUE(walking && other);
    Table& a = **walking;
    Table& b = **other;
    ASSERT_TRUE(a.attachIndex("links.ntx") && a.setOrder(1));
    ASSERT_TRUE(b.attachIndex("links.ntx") && b.setOrder(1) && b.goTo(2) && b.putString(2, "UNDER WAY"));
    // An append under way: its record is in the file, blank, its first write to come.
    auto appending = Table::open(dbf);
    ASSERT_TRUE(appending);
    Table& c = **appending;
    ASSERT_TRUE(c.attachIndex("links.ntx") && c.append() && c.putString(1, "NEW-LINK"));
    const std::uint32_t added = c.recNo();

    Status walked = a.goTop();
    while (walked && !a.eof()) walked = a.skip(1);
    expectRefusal(walked, "walk");
    EXPECT_EQ(b.indexRefusal().toString(), walked.toString());

    const std::string tableBefore = testing::readBytes(dbf);
    const std::string indexBefore = testing::readBytes(ntx);
    expectRefusal(b.commit(), "the other instance's change under way");
    for (Table* t : {&a, &b}) {
        SCOPED_TRACE(t == &a ? "the instance that met it" : "another instance");
        ASSERT_TRUE(t->goTo(3));
        expectRefusal(t->putString(2, "CHANGED"), "change");
        expectRefusal(t->deleteRecord(), "delete");
        expectRefusal(t->append(), "append");
        expectRefusal(t->seek("AIR-CARGO"), "seek");
        expectRefusal(t->goTop(), "move in index order");
        expectRefusal(t->setOrder(1), "index order");
    }
    EXPECT_TRUE(testing::readBytes(dbf) == tableBefore) << "a refused change wrote the table";
    EXPECT_TRUE(testing::readBytes(ntx) == indexBefore) << "a refused change wrote the index";

    // The append under way is given up as a refused first write is: its
    // record is left marked deleted, not blank among the others, and said so.
    const Status given = c.commit();
    expectRefusal(given, "the append under way");
    EXPECT_NE(given.reason().find("record " + std::to_string(added) + ", added for it, is left marked deleted"),
              std::string::npos)
        << given.toString();
    const std::string addedBytes = testing::readDbf(dbf).records.at(added - 1);
    EXPECT_EQ(addedBytes, "*" + std::string(addedBytes.size() - 1, ' '));
    EXPECT_TRUE(testing::readBytes(ntx) == indexBefore) << "the given-up append wrote the index";

    ASSERT_TRUE(a.setOrder(0) && a.goTop());
    EXPECT_EQ(trimmed(a.getString(1)), "RAIL-SOUTH");

    ASSERT_TRUE(a.createIndex("links", "name"));
    EXPECT_TRUE(b.indexRefusal().isOk()) << b.indexRefusal().toString();
    ASSERT_TRUE(b.setOrder(1) && b.seek("RAIL-SOUTH") && b.found());
    ASSERT_TRUE(b.putString(2, "AFTER") && b.commit());
    EXPECT_EQ(trimmed(testing::readDbf(dbf).records.at(0).substr(1 + kName)), "AFTER");
}

// Records the index lacks whose lock nobody holds (a script's append, or
// an append of ours cut before its keys by a full disk) get their keys at the
// next open, whatever a program that writes the table's header did to header
// bytes 12-31 since: nothing is refused, and the index then leads to every
// record under its key.
TEST_F(StaleIndex, ARecordWithoutKeysGetsThemAtTheNextOpen)
{
    const testing::KeptFiles ready({dbf, ntx});
    // A full disk refuses the append's key writes.
    const auto cutBeforeItsKeys = [&] {
        FaultyFiles files;
        auto opened = Table::open(dbf, {.files = &files});
        ASSERT_TRUE(opened);
        Table& t = **opened;
        ASSERT_TRUE(t.attachIndex("links.ntx") && t.append() && t.putString(1, "BRIDGE-LOW"));
        files.decide = [&](const FaultyFiles::Call& c) {
            const bool full = c.kind != FaultyFiles::Kind::Read && c.path.ends_with(".ntx");
            return FaultyFiles::Fault{.error = full ? ENOSPC : 0};
        };
        ASSERT_FALSE(t.commit());
        (void)t.close();
    };
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"a script appended a record",
         [&] {
             ScriptedTable t(dbf);
             t.append(row("BRIDGE-LOW"));
             t.save();
         }},
        {"an append cut before its keys", cutBeforeItsKeys},
        {"an append cut before its keys, then the header written anew",
         [&] {
             cutBeforeItsKeys();
             ScriptedTable rewritten(dbf);
             rewritten.zeroReserved();
             rewritten.save();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ready.restore();
        c.make();
        ASSERT_EQ(testing::readDbf(dbf).records.size(), kNames.size() + 1) << "the append was taken back";
        // A refused append leaves its record marked deleted, a record all the same.
        auto opened = Table::open(dbf, {.hideDeleted = false});
        ASSERT_TRUE(opened);
        Table& t = **opened;
        ASSERT_TRUE(t.attachIndex("links.ntx")) << t.status().toString();
        ASSERT_TRUE(t.setOrder(1));
        EXPECT_EQ(tabletest::walkRecnos(t).size(), kNames.size() + 1);
        ASSERT_TRUE(t.close());
        testing::expectEveryRecordOnceUnderItsKey(dbf, ntx);
    }
}

// Another tool emptied the table and the index's pages and kept the index's
// header, the count of entries our last change wrote there included: the
// walk that finds the pages as empty as the table decides, and the index is
// used, not refused over the count it kept; nor does that count, taken on,
// keep an append of ours from keying a record a script added meanwhile.
// The user's change comes at once, or after a pause, as a user's does: the
// first look after one asks the file's times too.
class StaleIndexAfter : public StaleIndex, public ::testing::WithParamInterface<bool> {};

INSTANTIATE_TEST_SUITE_P(Pause, StaleIndexAfter, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "APause" : "NoPause"; });

TEST_P(StaleIndexAfter, AWalkThatAgreesWithTheTableOutweighsTheCountTheHeaderKept)
{
    const bool pause = GetParam();
    ScriptedTable emptied(dbf);
    emptied.cutAfter(0);
    emptied.save();
    // The root, which holds every entry of so few, emptied in place.
    std::string bytes = testing::readBytes(ntx);
    std::size_t root = 0;
    for (int i = 3; i >= 0; --i) root = root << 8 | static_cast<unsigned char>(bytes[4 + static_cast<std::size_t>(i)]);
    bytes[root] = bytes[root + 1] = '\0';
    testing::writeBytes(ntx, bytes);

    auto opened = Table::open(dbf);
    ASSERT_TRUE(opened);
    Table& t = **opened;
    ASSERT_TRUE(t.attachIndex("links.ntx")) << t.status().toString();
    ASSERT_TRUE(t.setOrder(1) && t.goTop());
    EXPECT_TRUE(t.eof());
    if (pause) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ScriptedTable scripted(dbf);
    scripted.append(row("AIR-CARGO"));
    scripted.save();
    ASSERT_TRUE(t.append() && t.putString(1, "BRIDGE-LOW") && t.commit()) << t.status().toString();
    ASSERT_TRUE(t.close());
    testing::expectEveryRecordOnceUnderItsKey(dbf, ntx);
}

// Another DBFNTX program writes a record first and its keys after, holding
// the record's lock (byte 1,000,000,000 + record number) in between: a move
// meets the record under its old key then, which is passed over, not taken
// for a stale index; once the lock goes, the same state is one.
TEST_F(StaleIndex, ARecordAnotherProgramIsChangingIsPassedOverUntilItsLockGoes)
{
    ScriptedTable scripted(dbf);
    scripted.put(2, 1, pad("ZINC-PIER", kName));  // FERRY-CROSS, keys yet to come
    scripted.save();

    OtherProgramsRecordLock other(dbf, 2);
    ASSERT_TRUE(other.held());

    auto opened = Table::open(dbf);
    ASSERT_TRUE(opened);
    Table& t = **opened;
    ASSERT_TRUE(t.attachIndex("links.ntx") && t.setOrder(1));
    ASSERT_TRUE(t.seek("FERRY-CROSS"));
    EXPECT_FALSE(t.found()) << "stood on record " << t.recNo();
    const std::vector<std::uint32_t> walked = tabletest::walkRecnos(t);
    EXPECT_EQ(walked.size(), kNames.size() - 1);
    EXPECT_EQ(std::count(walked.begin(), walked.end(), 2u), 0);

    other.release();
    expectRefusal(t.seek("FERRY-CROSS"), "seek after the lock went");
}

// Such a program's append writes the record and the count before its keys,
// holding the new record's lock until they are in: an open meanwhile counts
// a record the index lacks, which is that append, and leaves it to its
// appender; once the lock goes without keys (the appender died), the next
// open gives them.
TEST_F(StaleIndex, AnAppendAnotherProgramHasUnderWayIsNoStaleIndex)
{
    ScriptedTable scripted(dbf);
    scripted.append(row("BRIDGE-LOW"));  // record 8, keys yet to come
    scripted.save();
    OtherProgramsRecordLock other(dbf, 8);
    ASSERT_TRUE(other.held());
    const std::string indexBefore = testing::readBytes(ntx);
    {
        auto opened = Table::open(dbf);
        ASSERT_TRUE(opened);
        Table& t = **opened;
        ASSERT_TRUE(t.attachIndex("links.ntx") && t.setOrder(1));
        EXPECT_EQ(tabletest::walkRecnos(t).size(), kNames.size());
    }
    EXPECT_TRUE(testing::readBytes(ntx) == indexBefore) << "keys given to a record its appender holds";
    other.release();
    auto opened = Table::open(dbf);
    ASSERT_TRUE(opened);
    Table& t = **opened;
    ASSERT_TRUE(t.attachIndex("links.ntx") && t.setOrder(1)) << t.status().toString();
    EXPECT_EQ(tabletest::walkRecnos(t).size(), kNames.size() + 1);
}

}  // namespace
}  // namespace vldx::xbase
