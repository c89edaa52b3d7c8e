// An index another engine kept, whose runs of equal keys are out of record
// order (PASQMOVE: records 1, 7 and 13 end the run of "SET3        B", 100
// ends "A", 3 ends "D", 250 and 251 end "SET2        F"), changed through a
// table and then read back entry by entry, walked, skipped and sought.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "support/status_check.h"
#include "table_test_support.h"
#include "xbase/ntx_index.h"
#include "xbase/ntx_test_support.h"
#include "xbase/ntx_tree_check.h"

namespace vldx::xbase {
namespace {

using Entries = std::vector<std::pair<std::string, std::uint32_t>>;  // key, record

constexpr int kKat = 2;  // PASQKAT, the last byte of the key

// One step of a case: a record's category set (0: left), or the record deleted.
struct Change {
    std::uint32_t recno;
    char category;
    bool remove = false;
};

struct Case {
    const char* name;
    std::vector<Change> changes;
};

const Case kCases[] = {
    // As the program's edits of the Pasquill example after the other engine had moved record 7.
    {"BeforeTheMovedRecords", {{8, 'A'}, {14, 'C'}, {20, 'E'}}},
    {"OutOfTheReorderedRuns", {{7, 'C'}, {100, 'C'}, {3, 'E'}, {251, 'A'}, {1, 'A'}}},
    {"IntoTheReorderedRuns", {{19, 'B'}, {5, 'D'}, {2, 'A'}, {186, 'F'}, {360, 'A'}}},
    {"WithinAndBack", {{13, 'D'}, {13, 'B'}, {1, 'D'}, {250, 'A'}, {250, 'F'}, {7, 'B'}}},
    {"Deleted", {{7, 0, true}, {100, 0, true}, {2, 0, true}, {1, 'A'}, {1, 0, true}, {26, 'D', true}}},
};

// A writable copy of PASQMOVE with its index.
class Pasqmove : public ::testing::Test {
protected:
    void SetUp() override
    {
        dbf_ = tabletest::copyFixture(dir_, "PASQMOVE.DBF");
        ntx_ = tabletest::copyFixture(dir_, "Pasqmove.ntx");
    }
    std::unique_ptr<Table> open(bool hideDeleted)
    {
        auto table = tabletest::openOrFail(dbf_, {.shared = true, .readOnly = false, .hideDeleted = hideDeleted});
        if (!table) return table;
        EXPECT_TRUE(table->attachIndex("Pasqmove.ntx")) << table->status().toString();
        EXPECT_TRUE(table->setOrder(1));
        return table;
    }
    // Every record of the table file exactly once, under the key it holds now.
    void expectEveryRecordOnceUnderItsKey() { testing::expectEveryRecordOnceUnderItsKey(dbf_, ntx_); }
    // The records the table visits in index order, checked against the file.
    Entries walk(Table& table, bool hideDeleted)
    {
        Entries forward;
        vldx::testing::expectOk(table.goTop());
        for (; !table.eof() && forward.size() < 600; vldx::testing::expectOk(table.skip(1)))
            forward.emplace_back(table.getString(1) + table.getString(kKat), table.recNo());
        Entries backward;
        vldx::testing::expectOk(table.goBottom());
        for (; !table.bof() && backward.size() < 600; vldx::testing::expectOk(table.skip(-1)))
            backward.emplace_back(table.getString(1) + table.getString(kKat), table.recNo());
        std::reverse(backward.begin(), backward.end());
        EXPECT_EQ(backward, forward);

        const auto file = testing::readDbf(dbf_);
        std::set<std::uint32_t> want;
        for (std::uint32_t r = 1; r <= file.records.size(); ++r)
            if (!hideDeleted || !file.deleted(r)) want.insert(r);
        std::set<std::uint32_t> seen;
        for (const auto& [key, recno] : forward) EXPECT_TRUE(seen.insert(recno).second) << "record " << recno;
        EXPECT_EQ(seen, want);
        EXPECT_TRUE(std::is_sorted(forward.begin(), forward.end(),
                                   [](const auto& a, const auto& b) { return a.first < b.first; }));
        return forward;
    }
    tabletest::Dir dir_;
    std::string dbf_, ntx_;
};

class ReorderedRuns : public Pasqmove, public ::testing::WithParamInterface<Case> {};

TEST_P(ReorderedRuns, ChangesKeepEveryRecordOnceAndMovesAgree)
{
    {
        auto table = open(true);
        ASSERT_TRUE(table);
        for (const Change& c : GetParam().changes) {
            ASSERT_TRUE(table->goTo(c.recno));
            if (c.category) {
                ASSERT_TRUE(table->putString(kKat, std::string(1, c.category)));
            }
            if (c.remove) {
                ASSERT_TRUE(table->deleteRecord());
            }
            ASSERT_TRUE(table->commit()) << table->status().toString();
        }
    }
    expectEveryRecordOnceUnderItsKey();
    if (HasFatalFailure()) return;

    for (const bool hide : {true, false}) {
        SCOPED_TRACE(hide ? "deleted records hidden" : "deleted records shown");
        auto table = open(hide);
        ASSERT_TRUE(table);
        const Entries order = walk(*table, hide);
        ASSERT_FALSE(HasFailure());

        // From every record, skips across the runs land where the walk says.
        const long n = static_cast<long>(order.size());
        for (long i = 0; i < n; ++i) {
            for (const long by : {1L, -1L, 7L, -7L, 31L, -31L}) {
                ASSERT_TRUE(table->goTo(order[static_cast<std::size_t>(i)].second));
                ASSERT_TRUE(table->skip(by)) << table->status().toString();
                const long to = i + by;
                if (to >= n) {
                    EXPECT_TRUE(table->eof()) << "from " << i << " by " << by;
                } else if (to < 0) {
                    EXPECT_TRUE(table->bof()) << "from " << i << " by " << by;
                    EXPECT_EQ(table->recNo(), order.front().second);
                } else {
                    EXPECT_FALSE(table->eof() || table->bof()) << "from " << i << " by " << by;
                    EXPECT_EQ(table->recNo(), order[static_cast<std::size_t>(to)].second)
                        << "from " << i << " by " << by;
                }
            }
        }

        // A seek stands on the first record of its run, as the walk met them.
        std::map<std::string, std::uint32_t> firstOfRun;
        for (const auto& [key, recno] : order) firstOfRun.emplace(key, recno);
        for (const auto& [key, recno] : firstOfRun) {
            ASSERT_TRUE(table->seek(key));
            EXPECT_TRUE(table->found()) << key;
            EXPECT_EQ(table->recNo(), recno) << key;
        }
        ASSERT_TRUE(table->seek("SET3        G"));
        EXPECT_FALSE(table->found());
        EXPECT_TRUE(table->eof());
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, ReorderedRuns, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An instance standing in a reordered run finds its place again after another
// instance changed the index: its next steps go on where a fresh walk goes.
TEST_F(Pasqmove, AnotherInstancesChangesLeaveThePlaceInTheRun)
{
    auto reader = open(true);
    auto writer = open(true);
    ASSERT_TRUE(reader && writer);
    ASSERT_TRUE(reader->goTo(1));
    for (const auto& [recno, category] : {std::pair{13u, "C"}, std::pair{176u, "A"}, std::pair{8u, "D"}}) {
        ASSERT_TRUE(writer->goTo(recno));
        ASSERT_TRUE(writer->putString(kKat, category));
        ASSERT_TRUE(writer->commit());
    }
    const Entries order = walk(*writer, true);
    ASSERT_FALSE(HasFailure());
    auto at = std::find_if(order.begin(), order.end(), [](const auto& e) { return e.second == 1u; });
    ASSERT_NE(at, order.end());
    for (++at; at != order.end() && at != order.begin() + 200; ++at) {
        ASSERT_TRUE(reader->skip(1)) << reader->status().toString();
        ASSERT_EQ(reader->recNo(), at->second);
    }
    for (int back = 0; back < 60; ++back) {
        --at;
        ASSERT_TRUE(reader->skip(-1)) << reader->status().toString();
        ASSERT_EQ(reader->recNo(), (at - 1)->second);
    }
}

// A record whose entry the index lacks cannot have its key moved: the change
// is refused with the index's name, and the table keeps the record as it was.
TEST_F(Pasqmove, AKeyMoveWithoutItsEntryIsRefusedNamingTheIndex)
{
    const auto file = testing::readDbf(dbf_);
    {
        // As many entries as records, so that the open does not find it already.
        auto index = NtxIndex::open(ntx_, file.fields, false);
        ASSERT_TRUE(index);
        ASSERT_TRUE((*index)->replace({"SET3        B", 7}, {"SET3        Z", 7}));
    }
    auto table = open(true);
    ASSERT_TRUE(table);
    ASSERT_TRUE(table->goTo(7));
    ASSERT_TRUE(table->putString(kKat, "C"));
    const Status s = table->commit();
    EXPECT_EQ(s.code(), StatusCode::Corrupt) << s.toString();
    EXPECT_EQ(s.file(), "Pasqmove.ntx");
    EXPECT_EQ(testing::readDbf(dbf_).records[6], file.records[6]);
}

}  // namespace
}  // namespace vldx::xbase
