// Two faults in one record change: a failed or short write, then another
// failed write while the change is undone. The next open sets every index
// right or refuses it, naming it, as one to rebuild; it never opens a table
// whose indexes disagree with it.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/faulty_files.h"
#include "xbase/ntx_index.h"
#include "xbase/ntx_test_support.h"
#include "xbase/ntx_tree_check.h"
#include "xbase/table.h"

namespace vldx::xbase {
namespace {

using vldx::testing::FaultyFiles;

// Long keys make pages of 8 keys, so that a change splits or merges pages.
const std::vector<FieldInfo> kFields = {{"K", FieldType::Character, 100, 0}, {"V", FieldType::Character, 60, 0}};
const struct {
    const char* file;
    std::size_t offset, width;
} kIndexes[] = {{"keys.ntx", 1, 100}, {"values.ntx", 101, 60}};

bool isIndex(const std::string& path) { return path.size() > 4 && path.compare(path.size() - 4, 4, ".ntx") == 0; }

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
    const std::vector<std::string> records = testing::readDbf(dbf).records;
    for (const auto& index : kIndexes) {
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
        if (const std::string p = testing::checkTree(dir + "/" + index.file).problem; !p.empty()) return p;
    }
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

}  // namespace
}  // namespace vldx::xbase
