// Two faults in one record change: a failed or short write, then another
// failed write while the change is undone. The next open sets every index
// right or refuses it, naming it, as one to rebuild; it never opens a table
// whose indexes disagree with it.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "support/faulty_files.h"
#include "support/peer.h"
#include "support/script_changes.h"
#include "xbase/ntx_index.h"
#include "xbase/ntx_test_support.h"
#include "xbase/ntx_tree_check.h"
#include "xbase/table.h"
#include "xbase/torn_mark.h"

namespace vldx::xbase {
namespace {

using vldx::testing::FaultyFiles;

// Long keys make pages of 8 keys, so that a change splits or merges pages.
const std::vector<FieldInfo> kFields = {{"K", FieldType::Character, 100, 0}, {"V", FieldType::Character, 60, 0}};
struct IndexFile {
    const char* file;
    std::size_t offset, width;
};
const IndexFile kIndexes[] = {{"keys.ntx", 1, 100}, {"values.ntx", 101, 60}};

bool isIndex(const std::string& path) { return path.size() > 4 && path.compare(path.size() - 4, 4, ".ntx") == 0; }

// "" when the index file, as it is, holds exactly the table's keys; else what is wrong.
std::string disagreement(const std::string& dbf, const std::string& dir, const IndexFile& index)
{
    const std::vector<std::string> records = testing::readDbf(dbf).records;
    auto opened = NtxIndex::open(dir + "/" + index.file, kFields, true);
    if (!opened) return opened.status().toString();
    auto entries = testing::walk(**opened);
    if (!entries) return entries.status().toString();
    std::set<std::pair<std::string, std::uint32_t>> want, got;
    for (std::uint32_t r = 1; r <= records.size(); ++r)
        want.insert({records[r - 1].substr(index.offset, index.width), r});
    for (const NtxEntry& e : *entries) got.insert({e.key, e.recno});
    if (got != want || entries->size() != records.size())
        return std::string(index.file) + ": " + std::to_string(entries->size()) + " entries for " +
               std::to_string(records.size()) + " records, or other keys";
    return testing::checkTree(dir + "/" + index.file).problem;
}

// "" when the open takes both indexes and each holds exactly the table's keys;
// else what is wrong. A refusal that names the index it refuses is no fault.
std::string problemAfter(const std::string& dbf, const std::string& dir, bool* refused)
{
    *refused = false;
    {
        auto table = Table::open(dbf);
        if (!table) return "open: " + table.status().toString();
        for (const auto& index : kIndexes) {
            const Status s = (*table)->attachIndex(index.file);
            if (s) continue;
            if (s.code() == StatusCode::Corrupt && s.file() == index.file) {
                *refused = true;
                continue;
            }
            return s.toString();
        }
    }
    if (*refused) return "";
    for (const auto& index : kIndexes)
        if (const std::string p = disagreement(dbf, dir, index); !p.empty()) return p;
    return "";
}

class DoubleFault : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Table::create(dbf, kFields));
        auto table = Table::open(dbf);
        ASSERT_TRUE(table && (*table)->createIndex("keys", "k") && (*table)->createIndex("values", "v"));
        for (int i = 1; i <= 40; ++i)
            ASSERT_TRUE((*table)->append() && (*table)->putString(1, "K" + std::to_string(i * 10)) &&
                        (*table)->putString(2, "V" + std::to_string(i * 10)) && (*table)->commit());
        ASSERT_TRUE((*table)->close());
        ready = testing::KeptFiles({dbf, dir.file("keys.ntx"), dir.file("values.ntx")});
    }

    testing::ScratchDir dir{"double"};
    const std::string dbf = dir.file("items.dbf");
    testing::KeptFiles ready;
};

// Each kind of change, with every pair of its writes (and of its undo's)
// failing, the first one also cut short half way through an index page.
TEST_F(DoubleFault, EveryPairOfFailedWritesLeavesIndexesRightOrRefused)
{
    struct Change {
        const char* name;
        std::uint32_t recno;  // 0 appends
        const char *k, *v;
    };
    const Change changes[] = {
        {"a key within its page", 12, "K125", nullptr},
        {"both keys to the far ends", 20, "A0", "Z9"},
        {"an append", 0, "K999", "V999"},
    };
    int refusals = 0, cases = 0;
    for (const Change& c : changes) {
        for (const bool shared : {true, false}) {
            for (const bool torn : {false, true}) {
                for (long first = 1;; ++first) {
                    bool committedAtFirst = false;
                    for (long second = first + 1; second <= first + 12; ++second) {
                        SCOPED_TRACE(std::string(c.name) + (shared ? ", shared" : ", exclusive") + ", writes " +
                                     std::to_string(first) + (torn ? " (cut short)" : "") + " and " +
                                     std::to_string(second) + " failed");
                        ready.restore();
                        FaultyFiles files;
                        {
                            auto table = Table::open(dbf, {.shared = shared, .readOnly = false, .files = &files});
                            ASSERT_TRUE(table);
                            Table& t = **table;
                            ASSERT_TRUE(t.attachIndex("keys.ntx") && t.attachIndex("values.ntx"));
                            ASSERT_TRUE(c.recno ? t.goTo(c.recno) : t.append());
                            ASSERT_TRUE(t.putString(1, c.k));
                            ASSERT_TRUE(!c.v || t.putString(2, c.v));
                            files.decide = [&](const FaultyFiles::Call& call) {
                                FaultyFiles::Fault f;
                                if (call.change != first && call.change != second) return f;
                                f.error = ENOSPC;
                                if (call.change == first && torn && call.kind == FaultyFiles::Kind::Write &&
                                    isIndex(call.path))
                                    f.keep = call.size / 2;
                                return f;
                            };
                            files.changes = 0;
                            const Status committed = t.commit();
                            if (committed && files.changes < first) committedAtFirst = true;
                            (void)t.close();
                            files.decide = nullptr;
                        }
                        if (committedAtFirst) break;
                        bool refused = false;
                        ASSERT_EQ(problemAfter(dbf, dir.file(""), &refused), "");
                        refusals += refused;
                        ++cases;
                    }
                    if (committedAtFirst) break;
                }
            }
        }
    }
    RecordProperty("cases", cases);
    RecordProperty("refusals", refusals);
    EXPECT_GT(cases, 100);
}

// An append whose count and then whose deletion mark could not be written
// (a full disk): the record, whole in the file past the count, would be
// counted in by the next append, a blank record among the user's. It is
// taken out instead, and the next append takes its number.
TEST_F(DoubleFault, AnAppendWhoseCountAndMarkFailLeavesNoRecordBehind)
{
    FaultyFiles files;
    {
        auto table = Table::open(dbf, {.shared = true, .readOnly = false, .files = &files});
        ASSERT_TRUE(table);
        Table& t = **table;
        ASSERT_TRUE(t.attachIndex("keys.ntx") && t.attachIndex("values.ntx"));
        int tableWrites = 0;
        files.decide = [&](const FaultyFiles::Call& call) {
            FaultyFiles::Fault f;
            // The record goes in; the count and the mark after it fail.
            if (call.kind == FaultyFiles::Kind::Write && call.path == dbf && ++tableWrites > 1) f.error = ENOSPC;
            return f;
        };
        const Status refused = t.append();
        files.decide = nullptr;
        ASSERT_FALSE(refused);
        ASSERT_EQ(tableWrites, 3) << "the record, the count and the mark";
        EXPECT_NE(refused.reason().find("record 41, added for it, is taken out"), std::string::npos)
            << refused.toString();
        ASSERT_TRUE(t.append() && t.putString(1, "K999") && t.putString(2, "V999") && t.commit());
        EXPECT_EQ(t.recNo(), 41u);
        ASSERT_TRUE(t.close());
    }
    const testing::DbfFile file = testing::readDbf(dbf);
    ASSERT_EQ(file.records.size(), 41u);
    EXPECT_EQ(file.stated, 41u);
    EXPECT_EQ(file.records[40].substr(0, 5), " K999");
    bool refused = false;
    EXPECT_EQ(problemAfter(dbf, dir.file(""), &refused), "");
    EXPECT_FALSE(refused);
}

// An appended record whose first commit failed gets its keys at the user's
// next try, and only those: whether its blank keys could not go back in
// (every index write failing) or went back in (the record's write failing,
// the keys moved before it undone; another process may change the indexes
// before the next try), and whether the table is shared or its appends are
// held.
TEST_F(DoubleFault, AFirstCommitThatFailedCanBeTriedAgain)
{
    const struct {
        const char* name;
        bool indexes;  // every index write fails; else the record's write, once
        bool shared;
        bool between;  // another process appends a record before the next try
    } faults[] = {{"index writes, shared", true, true, false},
                  {"index writes, exclusive", true, false, false},
                  {"the record's write, shared", false, true, false},
                  {"the record's write, another's append between", false, true, true}};
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.name);
        ready.restore();
        FaultyFiles files;
        {
            auto opened = Table::open(dbf, {.shared = fault.shared, .readOnly = false, .files = &files});
            ASSERT_TRUE(opened);
            Table& t = **opened;
            ASSERT_TRUE(t.attachIndex("keys.ntx") && t.attachIndex("values.ntx"));
            ASSERT_TRUE(t.append() && t.putString(1, "K999") && t.putString(2, "V999"));
            const std::size_t recordLength = testing::readDbf(dbf).records.back().size();
            bool failed = false;
            files.decide = [&](const FaultyFiles::Call& c) {
                FaultyFiles::Fault f;
                if (c.kind != FaultyFiles::Kind::Write) return f;
                if (fault.indexes ? isIndex(c.path) : !isIndex(c.path) && c.size == recordLength && !failed) {
                    failed = true;
                    f.error = fault.indexes ? ENOSPC : EIO;
                }
                return f;
            };
            EXPECT_FALSE(t.commit());
            EXPECT_TRUE(failed);
            files.decide = nullptr;
            if (fault.between) {
                vldx::testing::Peer other(
                    "Script", {dbf, "open", "index:keys.ntx", "index:values.ntx", "append", "put:1=KOTHER", "commit"});
                ASSERT_TRUE(other.started());
                ASSERT_EQ(other.wait(), 0);
            }
            ASSERT_TRUE(t.putString(1, "K999") && t.putString(2, "V999"));
            EXPECT_TRUE(t.commit()) << t.status().toString();
            EXPECT_TRUE(t.close());
        }
        bool refused = false;
        EXPECT_EQ(problemAfter(dbf, dir.file(""), &refused), "");
        EXPECT_FALSE(refused);
    }
}

// A record whose write was cut short, and whose old bytes could not be
// written back either, is named at every open until it is written whole
// again; the mark lies beside the table, where no other program writes. A
// write that failed before any byte of it reached the file (a file system
// gone read-only) left the record whole: nothing is named, and the failure
// does not say otherwise.
TEST_F(DoubleFault, RecordLeftHalfWrittenIsNamedUntilWrittenWhole)
{
    constexpr std::size_t kRecordLength = 161;
    const struct {
        const char* name;
        std::size_t keep;  // of the record's failed write
        bool unmarked;     // the mark's write fails too: only this process knows
    } faults[] = {{"failed before a byte", 0, false},
                  // Into the second field, so that either field's change is cut.
                  {"cut short", 130, false},
                  {"cut short, mark too", 130, true}};
    for (const auto& fault : faults) {
        for (const bool shared : {true, false}) {
            for (const int field : {1, 2}) {  // the key of one index moves, or none (values.ntx is not attached)
                SCOPED_TRACE(std::string(fault.name) + (shared ? ", shared" : ", exclusive") + ", field " +
                             std::to_string(field));
                ready.restore();
                const auto header = [&] { return testing::readBytes(dbf).substr(0, 32); };
                const std::string headerBefore = header();
                FaultyFiles files;
                auto opened = Table::open(dbf, {.shared = shared, .readOnly = false, .files = &files});
                ASSERT_TRUE(opened);
                Table& t = **opened;
                ASSERT_TRUE(t.attachIndex("keys.ntx") && t.goTo(12) && t.putString(field, "CHANGED"));
                int recordWrites = 0;
                files.decide = [&](const FaultyFiles::Call& c) {
                    FaultyFiles::Fault f;
                    if (fault.unmarked && c.path.ends_with(".torn")) f.error = EIO;
                    if (c.kind != FaultyFiles::Kind::Write || c.path != dbf) return f;
                    const bool record = c.size == kRecordLength && ++recordWrites <= 2;
                    if (record) f.error = EIO;
                    if (record && recordWrites == 1) f.keep = fault.keep;
                    return f;
                };
                const Status committed = t.commit();
                ASSERT_EQ(recordWrites, 2) << committed.toString();
                files.decide = nullptr;
                EXPECT_EQ(header().substr(12), headerBefore.substr(12)) << "bytes other programs write";
                if (fault.keep == 0) {
                    EXPECT_EQ(committed.code(), StatusCode::IoError);
                    EXPECT_EQ(committed.reason().find("half"), std::string::npos) << committed.toString();
                    EXPECT_TRUE(t.recordDamage()) << t.recordDamage().toString();
                    ASSERT_TRUE(t.close());
                    EXPECT_EQ(disagreement(dbf, dir.file(""), kIndexes[0]), "");
                    continue;
                }
                EXPECT_NE(committed.reason().find("record 12 may be left half changed"), std::string::npos)
                    << committed.toString();
                const Status here = t.recordDamage();
                EXPECT_EQ(here.code(), StatusCode::Corrupt);
                EXPECT_NE(here.reason().find("record 12 "), std::string::npos) << here.toString();

                if (shared && !fault.unmarked) {
                    auto again = Table::open(dbf);
                    ASSERT_TRUE(again);
                    EXPECT_EQ((*again)->recordDamage().toString(), here.toString()) << "another instance";
                }
                ASSERT_TRUE(t.close());
                // Its key as the file holds it, not as it was.
                EXPECT_EQ(disagreement(dbf, dir.file(""), kIndexes[0]), "");
                EXPECT_EQ(testing::readDbf(dbf).records.size(), 40u);

                auto next = Table::open(dbf, {.shared = !shared});
                ASSERT_TRUE(next);
                Table& n = **next;
                if (fault.unmarked) {
                    // Nothing on disk tells of the record: the one case that cannot be caught.
                    EXPECT_TRUE(n.recordDamage());
                    continue;
                }
                EXPECT_EQ(n.recordDamage().toString(), here.toString()) << "at the next open";
                EXPECT_EQ(n.recordDamage().file(), dbf);
                ASSERT_TRUE(n.goTo(11) && n.putString(2, "V11B") && n.commit());
                EXPECT_FALSE(n.recordDamage()) << "another record written whole";
                ASSERT_TRUE(n.goTo(12) && n.putString(field, "WHOLE") && n.commit());
                EXPECT_TRUE(n.recordDamage());
                ASSERT_TRUE(n.close());
                EXPECT_FALSE(std::filesystem::exists(tornMarkPath(dbf)));
                auto last = Table::open(dbf);
                ASSERT_TRUE(last);
                EXPECT_TRUE((*last)->recordDamage());
            }
        }
    }
}

// The mark of a record left half written, after the table changed: the
// record that holds the bytes it was left with is named, whatever number
// another program's pack or a spreadsheet's save gave it, never the record
// that has its old number now.
TEST_F(DoubleFault, AMarkNeverNamesARecordRenumberedSince)
{
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* told;  // in the warning
    };
    const auto scripted = [&](const std::function<void(vldx::testing::ScriptedTable&)>& change) {
        return [this, change] {
            vldx::testing::ScriptedTable table(dbf);
            change(table);
            table.save();
        };
    };
    const Case cases[] = {
        {"appended by this program",
         [&] {
             auto t = Table::open(dbf);
             ASSERT_TRUE(t && (*t)->attachIndex("keys.ntx") && (*t)->append() && (*t)->putString(1, "K999") &&
                         (*t)->commit());
         },
         "record 12 may be half old, half new"},
        {"packed by another program", scripted([](auto& t) { t.remove(3); }), "record 11 may be half old"},
        {"appended by another program", scripted([](auto& t) { t.append(" " + std::string(160, 'N')); }),
         "record 12 may be half old"},
        {"saved by a spreadsheet with a row at the top",
         scripted([](auto& t) { t.saveWithFirstRow(" " + std::string(160, 'T')); }), "record 13 may be half old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ready.restore();
        {
            FaultyFiles files;
            auto opened = Table::open(dbf, {.files = &files});
            ASSERT_TRUE(opened);
            Table& t = **opened;
            ASSERT_TRUE(t.goTo(12) && t.putString(2, "CHANGED"));
            int recordWrites = 0;
            files.decide = [&](const FaultyFiles::Call& call) {
                const bool record = call.kind == FaultyFiles::Kind::Write && call.size == 161 && ++recordWrites <= 2;
                return FaultyFiles::Fault{.error = record ? EIO : 0, .keep = record && recordWrites == 1 ? 130u : 0u};
            };
            ASSERT_FALSE(t.commit());
            files.decide = nullptr;
            ASSERT_NE(t.recordDamage().reason().find("record 12 may be half old"), std::string::npos);
        }
        c.change();
        auto opened = Table::open(dbf);
        ASSERT_TRUE(opened);
        const Status told = (*opened)->recordDamage();
        EXPECT_EQ(told.code(), StatusCode::Corrupt);
        EXPECT_NE(told.reason().find(c.told), std::string::npos) << told.toString();
        std::filesystem::remove(tornMarkPath(dbf));
    }
}

}  // namespace
}  // namespace vldx::xbase
