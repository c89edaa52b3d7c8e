// What a change of ours left is set right at the next open, also after another
// program changed the index since: the mark of a record change makes that
// record's entries agree with the table, while a journal is played only over
// the index it was made for, and otherwise the index is named as one to rebuild.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/faulty_files.h"
#include "support/peer.h"
#include "xbase/ntx_index.h"
#include "xbase/ntx_test_support.h"
#include "xbase/ntx_tree_check.h"
#include "xbase/table.h"

namespace vldx::xbase {
namespace {

using vldx::testing::FaultyFiles;
using vldx::testing::Peer;
using vldx::testing::PeerArgs;

// Long keys make pages of 8 keys, so that a few changes split and merge pages.
const std::vector<FieldInfo> kFields = {{"K", FieldType::Character, 100, 0}};
constexpr std::size_t kKeyWidth = 100;

std::string key(const std::string& k) { return k + std::string(kKeyWidth - k.size(), ' '); }

// Another xBase program's change of the index: it rewrites the header's first
// 12 bytes only, raising the update counter, root and free list as they are.
void bumpCounterElsewhere(const std::string& ntx)
{
    std::string bytes = testing::readBytes(ntx);
    const unsigned counter = static_cast<unsigned char>(bytes[2]) | static_cast<unsigned char>(bytes[3]) << 8;
    bytes[2] = static_cast<char>((counter + 1) & 0xFF);
    bytes[3] = static_cast<char>(((counter + 1) >> 8) & 0xFF);
    testing::writeBytes(ntx, bytes);
}

// As above, after moving record `recno` from key `from` to `to` in the index
// and in the table: the header keeps every byte past the first 12.
void changeRecordElsewhere(const std::string& dbf, const std::string& ntx, std::uint32_t recno, const std::string& from,
                           const std::string& to, bool alsoIndex)
{
    const std::string header = testing::readBytes(ntx).substr(0, 1024);
    if (alsoIndex) {
        auto index = NtxIndex::open(ntx, kFields, false);
        ASSERT_TRUE(index);
        // The record's old key may be missing (our change of it was cut after
        // the index): such a program goes on and puts the new one in.
        const Status removed = (*index)->remove({key(from), recno});
        ASSERT_TRUE(removed || removed.code() == StatusCode::NotFound) << removed.toString();
        ASSERT_TRUE((*index)->insert({key(to), recno}));
    }
    std::string bytes = testing::readBytes(ntx);
    bytes.replace(12, 1024 - 12, header.substr(12));
    testing::writeBytes(ntx, bytes);
    if (!alsoIndex) bumpCounterElsewhere(ntx);

    std::string table = testing::readBytes(dbf);
    const std::size_t headerLength = static_cast<unsigned char>(table[8]) | static_cast<unsigned char>(table[9]) << 8;
    table.replace(headerLength + (recno - 1) * (1 + kKeyWidth) + 1, kKeyWidth, key(to));
    testing::writeBytes(dbf, table);
}

// "" when the index holds exactly one entry per record of the table, under its key.
std::string disagreement(const std::string& dbf, const std::string& ntx)
{
    auto index = NtxIndex::open(ntx, kFields, true);
    if (!index) return index.status().toString();
    auto entries = testing::walk(**index);
    if (!entries) return entries.status().toString();
    const std::vector<std::string> records = testing::readDbf(dbf).records;
    std::set<std::pair<std::string, std::uint32_t>> want, got;
    for (std::uint32_t r = 1; r <= records.size(); ++r) want.insert({records[r - 1].substr(1, kKeyWidth), r});
    for (const NtxEntry& e : *entries) got.insert({e.key, e.recno});
    if (got != want || entries->size() != records.size())
        return std::to_string(entries->size()) + " entries for " + std::to_string(records.size()) + " records";
    return testing::checkTree(ntx).problem;
}

// The table and its index after `records` appends of keys K1, K2, ...
class ForeignChange : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Table::create(dbf, kFields));
        auto table = Table::open(dbf);
        ASSERT_TRUE(table && (*table)->createIndex("keys", "k"));
        for (int i = 1; i <= 40; ++i)
            ASSERT_TRUE((*table)->append() && (*table)->putString(1, "K" + std::to_string(i * 10)) &&
                        (*table)->commit());
    }
    // Our open, as the program makes it.
    Status open()
    {
        auto table = Table::open(dbf);
        if (!table) return table.status();
        return (*table)->attachIndex("keys.ntx");
    }
    // Changes record `recno` to `k` in another process stopped before its
    // write to the table when `cut`, so that the index has the change and the table not.
    void changeRecord(std::uint32_t recno, const std::string& k, bool cut)
    {
        Peer other("Script", {dbf, cut ? "stopwrite:.dbf" : "say:-", "open", "index:keys.ntx",
                              "goto:" + std::to_string(recno), "put:1=" + k, "commit", "close"});
        ASSERT_TRUE(other.started());
        ASSERT_EQ(other.wait(), cut ? FaultyFiles::kStopped : 0);
    }

    testing::ScratchDir dir{"foreign"};
    const std::string dbf = dir.file("items.dbf");
    const std::string ntx = dir.file("keys.ntx");
};

// The mark of our last change names record 3; another program then changed
// the index, or only the table. A change of one page leaves the tree whole
// before or after it, and that program's change of record 3 moved it to the
// key the table holds: the open makes record 3's entries agree with the
// table, whatever happened since, and the rest of the index is as it was.
TEST_F(ForeignChange, AMarkIsPlayedOverAnotherProgramsChangeToAgreeWithTheTable)
{
    struct Case {
        const char* name;
        bool cut;             // our change of record 3 stopped before the table's write
        std::uint32_t other;  // the record the other program changes
        bool otherIndex;      // in the index too, or only the table (the counter raised all the same)
    };
    const Case cases[] = {
        {"the other program moved our record on", false, 3, true},
        {"the other program changed another record", false, 7, true},
        {"the other program changed our record's table row only", false, 3, false},
        {"our change was cut, the other program changed another record", true, 7, true},
        {"our change was cut, the other program moved our record on", true, 3, true},
    };
    const testing::KeptFiles ready({dbf, ntx});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ready.restore();
        changeRecord(3, "KOURS", c.cut);
        const std::string was = c.other == 3 && !c.cut ? "KOURS" : "K" + std::to_string(c.other * 10);
        changeRecordElsewhere(dbf, ntx, c.other, was, "KOTHER", c.otherIndex);
        const Status opened = open();
        ASSERT_TRUE(opened) << opened.toString();
        EXPECT_EQ(disagreement(dbf, ntx), "");
    }
}

// A key change of several pages stopped at each of its writes, then another
// program's change of the index: the open never plays the journal over it.
TEST_F(ForeignChange, AJournalIsNeverPlayedOverAnotherProgramsChange)
{
    const testing::KeptFiles ready({dbf, ntx});
    // Keys that sort first and last move entries across pages both ways.
    PeerArgs changes{"open", "index:keys.ntx"};
    for (std::uint32_t r = 1; r <= 40; r += 3)
        changes.insert(changes.end(),
                       {"goto:" + std::to_string(r),
                        "put:1=" + (r % 2 ? "A" + std::to_string(r) : "Z" + std::to_string(r)), "commit"});
    changes.push_back("close");
    FaultyFiles counting;
    {
        auto t = Table::open(dbf, {.files = &counting});
        ASSERT_TRUE(t && (*t)->attachIndex("keys.ntx"));
        for (std::uint32_t r = 1; r <= 40; r += 3)
            ASSERT_TRUE((*t)->goTo(r) &&
                        (*t)->putString(1, r % 2 ? "A" + std::to_string(r) : "Z" + std::to_string(r)) &&
                        (*t)->commit());
        ASSERT_TRUE((*t)->close());
    }
    const long total = counting.changes;

    int journalsLeft = 0;
    for (long n = 1; n <= total; ++n) {
        SCOPED_TRACE("stopped before change " + std::to_string(n) + " of " + std::to_string(total));
        ready.restore();
        PeerArgs stopped{dbf, "stop:" + std::to_string(n)};
        stopped.insert(stopped.end(), changes.begin(), changes.end());
        Peer other("Script", stopped);
        ASSERT_TRUE(other.started());
        ASSERT_EQ(other.wait(), FaultyFiles::kStopped);
        const bool marked = testing::readBytes(ntx).substr(1016, 7) == "NTXUNDO";
        journalsLeft += marked;
        bumpCounterElsewhere(ntx);
        const std::string before = testing::readBytes(ntx);

        const Status opened = open();
        if (marked || !opened) {
            EXPECT_EQ(opened.code(), StatusCode::Corrupt) << opened.toString();
            EXPECT_EQ(opened.file(), "keys.ntx");
            // Nothing tells whether our change was cut short or under way when that program met its mark.
            EXPECT_NE(opened.reason().find("another program changed"), std::string::npos) << opened.toString();
            EXPECT_EQ(opened.reason().find("cut short"), std::string::npos) << opened.toString();
            EXPECT_TRUE(testing::readBytes(ntx) == before) << "the refusing open changed the index";
        } else {
            EXPECT_EQ(disagreement(dbf, ntx), "");
        }
    }
    EXPECT_GE(journalsLeft, 3);
}

}  // namespace
}  // namespace vldx::xbase
