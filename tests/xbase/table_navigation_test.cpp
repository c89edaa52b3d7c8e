// Moving through a table in record order: ends, hidden records and filters.

#include <climits>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "table_test_support.h"

namespace vldx::xbase {
namespace {

using tabletest::Dir;
using Names = std::vector<std::string>;

// Each test gets `table` and `path` from the shared fixture; the first test below shows the table
// starts with no records.
class TableNavigation : public tabletest::SmallTableTest {};

// With no records the position is recCount() + 1 = 1, so the instance is at both ends at once and
// a field reads as blanks, ten wide for field 1.
TEST_F(TableNavigation, EmptyTableIsAtBothEnds)
{
    EXPECT_TRUE(table->eof());
    EXPECT_TRUE(table->bof());
    EXPECT_EQ(table->recNo(), 1u);
    EXPECT_EQ(table->recCount(), 0u);
    ASSERT_TRUE(table->goBottom());
    EXPECT_TRUE(table->eof());
    ASSERT_TRUE(table->skip(-1));
    EXPECT_TRUE(table->bof());
    EXPECT_EQ(table->getString(1), std::string(10, ' '));
}

TEST_F(TableNavigation, SkipStopsAtBothEnds)
{
    tabletest::appendNames(*table, {"a", "b", "c"});
    ASSERT_TRUE(table->goTop());
    EXPECT_EQ(table->recNo(), 1u);
    EXPECT_FALSE(table->bof());
    ASSERT_TRUE(table->skip(-1));
    EXPECT_TRUE(table->bof());
    EXPECT_EQ(table->recNo(), 1u) << "before the first record the instance stays on it";
    ASSERT_TRUE(table->skip(2));
    EXPECT_EQ(table->recNo(), 3u);
    EXPECT_FALSE(table->bof());
    ASSERT_TRUE(table->skip(1));
    EXPECT_TRUE(table->eof());
    // At end of file the record number is recCount() + 1, here 4 for three records.
    EXPECT_EQ(table->recNo(), 4u);
    EXPECT_EQ(table->getString(1), std::string(10, ' ')) << "end of file reads blank";
    // A skip past the end stays at end of file rather than failing, and a step back from there
    // lands on the last record, 3.
    ASSERT_TRUE(table->skip(5));
    EXPECT_TRUE(table->eof());
    ASSERT_TRUE(table->skip(-1));
    EXPECT_FALSE(table->eof());
    EXPECT_EQ(table->recNo(), 3u);
    // A count larger than the records behind stops on record 1 with bof set, just as a single step
    // back does.
    ASSERT_TRUE(table->skip(-10));
    EXPECT_TRUE(table->bof());
    EXPECT_EQ(table->recNo(), 1u);
    ASSERT_TRUE(table->goBottom());
    EXPECT_EQ(table->recNo(), 3u);
    // The widest counts go to the ends too.
    ASSERT_TRUE(table->skip(LONG_MIN));
    // Even LONG_MIN, a count whose negation does not fit a long, ends on record 1 at the
    // beginning.
    EXPECT_TRUE(table->bof());
    EXPECT_EQ(table->recNo(), 1u);
    ASSERT_TRUE(table->skip(LONG_MAX));
    EXPECT_TRUE(table->eof());
}

TEST_F(TableNavigation, GoToReachesAnyRecordAndOutOfRangeIsEndOfFile)
{
    tabletest::appendNames(*table, {"a", "b", "c"});
    ASSERT_TRUE(table->goTo(2));
    EXPECT_EQ(table->getString(1).substr(0, 1), "b");
    // 0, one past the last record and far past it all leave the instance at end of file on record
    // recCount() + 1 = 4.
    for (std::uint32_t recno : {0u, 4u, 1000u}) {
        ASSERT_TRUE(table->goTo(recno));
        EXPECT_TRUE(table->eof()) << recno;
        EXPECT_EQ(table->recNo(), 4u);
    }
}

TEST_F(TableNavigation, DeletedRecordsAreHiddenWhileTheSettingIsOn)
{
    tabletest::appendNames(*table, {"a", "b", "c", "d"});
    // Records 1 and 3 are deleted here and record 4 below, so only "b" (record 2) remains visible.
    for (std::uint32_t recno : {1u, 3u}) {
        ASSERT_TRUE(table->goTo(recno));
        ASSERT_TRUE(table->deleteRecord());
    }
    ASSERT_TRUE(table->goTo(4));
    ASSERT_TRUE(table->deleteRecord());
    EXPECT_TRUE(table->isDeleted());
    EXPECT_EQ(table->recNo(), 4u) << "deleting does not move";
    EXPECT_EQ(tabletest::walkNames(*table), (Names{"b"}));
    // recCount() still counts the deleted records; only moves pass them by.
    EXPECT_EQ(table->recCount(), 4u);
    ASSERT_TRUE(table->goBottom());
    // goBottom lands on the last visible record, 2, not on the deleted record 4.
    EXPECT_EQ(table->recNo(), 2u);

    // The marks are committed so that the second instance, opened from the file, sees them.
    ASSERT_TRUE(table->commit());
    auto shown = tabletest::openOrFail(path, {.hideDeleted = false});
    ASSERT_TRUE(shown);
    EXPECT_EQ(tabletest::walkNames(*shown), (Names{"a", "b", "c", "d"}));
    EXPECT_EQ(tabletest::walkNames(*table), (Names{"b"})) << "the setting belongs to the instance";
}

// A record another program marked deleted, recalled: every open sees it
// again, its fields as they were, and a move no longer passes it by.
TEST_F(TableNavigation, ARecalledRecordIsSeenAgain)
{
    tabletest::appendNames(*table, {"a", "b"});
    ASSERT_TRUE(table->goTo(1));
    ASSERT_TRUE(table->deleteRecord());
    ASSERT_TRUE(table->commit());
    EXPECT_EQ(tabletest::walkNames(*table), (Names{"b"}));

    // Recall happens on the same instance that deleted, after the commit, so the second walk and
    // the fresh instance both read the mark from the file.
    ASSERT_TRUE(table->goTo(1));
    ASSERT_TRUE(table->recall());
    EXPECT_FALSE(table->isDeleted());
    ASSERT_TRUE(table->commit());
    EXPECT_EQ(tabletest::walkNames(*table), (Names{"a", "b"}));
    auto other = tabletest::openOrFail(path);
    ASSERT_TRUE(other);
    EXPECT_EQ(tabletest::walkNames(*other), (Names{"a", "b"}));
}

TEST_F(TableNavigation, FilterStandsOnTheFirstPassingRecordAtOnce)
{
    tabletest::appendNames(*table, {"apple", "bean", "avocado", "corn"});
    ASSERT_TRUE(table->goTo(4));
    // Setting a filter moves at once from record 4, which fails it, to the first passing record,
    // 1.
    ASSERT_TRUE(table->setFilter([](const Table& t) { return t.getString(1)[0] == 'a'; }));
    EXPECT_EQ(table->recNo(), 1u);
    EXPECT_EQ(tabletest::walkNames(*table), (Names{"apple", "avocado"}));
    ASSERT_TRUE(table->goBottom());
    EXPECT_EQ(table->recNo(), 3u);

    // When no record passes, setting the filter alone leaves the instance at end of file.
    ASSERT_TRUE(table->setFilter([](const Table& t) { return t.getString(1)[0] == 'z'; }));
    EXPECT_TRUE(table->eof());

    // A filter sees only what hiding leaves.
    ASSERT_TRUE(table->clearFilter());
    ASSERT_TRUE(table->goTo(1));
    ASSERT_TRUE(table->deleteRecord());
    // Record 1 is deleted and hidden, so the first record that hiding and the filter both let
    // through is 3, "avocado".
    ASSERT_TRUE(table->setFilter([](const Table& t) { return t.getString(1)[0] == 'a'; }));
    EXPECT_EQ(table->recNo(), 3u);
    ASSERT_TRUE(table->clearFilter());
    EXPECT_EQ(tabletest::walkNames(*table), (Names{"bean", "avocado", "corn"}));
}

// A filter that asks for the record's number or its mark, as SET FILTER TO
// RECNO() ... or DELETED() does, is asked about the record it judges, in
// either order and from either end.
TEST_F(TableNavigation, FilterAsksAboutTheRecordItJudges)
{
    using Recnos = std::vector<std::uint32_t>;
    tabletest::appendNames(*table, {"d", "a", "c", "b", "e"});
    ASSERT_TRUE(table->createIndex("names", "NAME"));
    // In NAME order the records d1, a2, c3, b4, e5 run a2, b4, c3, d1, e5; dropping record 2 gives
    // 4, 3, 1, 5.
    const std::pair<int, Recnos> cases[] = {{0, {1, 3, 4, 5}}, {1, {4, 3, 1, 5}}};
    for (const auto& [order, passing] : cases) {
        ASSERT_TRUE(table->setOrder(order));
        ASSERT_TRUE(table->setFilter([](const Table& t) { return t.recNo() != 2; }));
        EXPECT_EQ(tabletest::walkRecnos(*table), passing) << "order " << order;
        Recnos back;
        ASSERT_TRUE(table->goBottom());
        // The size bound ends the loop even if a step back never sets bof.
        while (!table->bof() && !table->eof() && back.size() <= passing.size()) {
            back.insert(back.begin(), table->recNo());
            ASSERT_TRUE(table->skip(-1));
        }
        EXPECT_EQ(back, passing) << "order " << order;
        ASSERT_TRUE(table->clearFilter());
    }

    ASSERT_TRUE(table->setOrder(0));
    ASSERT_TRUE(table->goTo(1));
    ASSERT_TRUE(table->deleteRecord());
    ASSERT_TRUE(table->commit());
    auto shown = tabletest::openOrFail(path, {.hideDeleted = false});
    ASSERT_TRUE(shown);
    // Record 6 is one past the last of five, so this is end of file.
    ASSERT_TRUE(shown->goTo(6));
    ASSERT_TRUE(shown->eof());
    // The filter must reject end of file itself, otherwise the blank position would pass; record 1
    // is deleted but shown here, so the first passing record is 2.
    ASSERT_TRUE(shown->setFilter([](const Table& t) { return !t.isDeleted() && !t.eof(); }));
    EXPECT_EQ(shown->recNo(), 2u) << "from the end of file, the first record that is not marked";
}

// What each move leaves, step after step: the record, the two ends and, after
// a seek, whether it found. Records 1 "c", 2 "a", 3 "d", 4 "b": the index on
// NAME takes them as 2, 4, 1, 3.
struct MoveCase {
    const char* move;
    // The move under test; the loop requires its status to be true before checking the position.
    std::function<Status(Table&)> apply;
    std::uint32_t recno;
    bool bof;
    bool eof;
    std::optional<bool> found;  // asked after seeks only
};

TEST_F(TableNavigation, EachMoveLeavesItsRecordAndEnds)
{
    // Index order on NAME is 2 ("a"), 4 ("b"), 1 ("c"), 3 ("d"); with four records, end of file is
    // record 5.
    tabletest::appendNames(*table, {"c", "a", "d", "b"});
    ASSERT_TRUE(table->createIndex("items", "name"));
    // Building an index does not select it, so record order is set explicitly for the first cases.
    ASSERT_TRUE(table->setOrder(0));
    // Each helper returns a closure holding its argument by value, so the case table can name a
    // move with its parameter.
    const auto skip = [](long n) { return [n](Table& t) { return t.skip(n); }; };
    const auto goTo = [](std::uint32_t r) { return [r](Table& t) { return t.goTo(r); }; };
    const auto order = [](int o) { return [o](Table& t) { return t.setOrder(o); }; };
    const auto seek = [](const char* k) { return [k](Table& t) { return t.seek(k); }; };
    const auto only = [](char first) {
        return
            [first](Table& t) { return t.setFilter([first](const Table& r) { return r.getString(1)[0] == first; }); };
    };
    // The cases run in sequence and each starts where the previous left the instance, so inserting
    // or reordering one changes the expected position of those after it.
    const MoveCase cases[] = {
        {"record order: back from 2", [](Table& t) { return t.goTo(2); }, 2, false, false, {}},
        {"skip -1", skip(-1), 1, false, false, {}},
        {"skip -1 past the first", skip(-1), 1, true, false, {}},
        {"goTo 0", goTo(0), 5, false, true, {}},
        {"skip 1 at the end", skip(1), 5, false, true, {}},
        {"index order keeps record 1", [](Table& t) { return t.goTo(1); }, 1, false, false, {}},
        {"setOrder 1", order(1), 1, false, false, {}},
        {"skip 1 in the new order", skip(1), 3, false, false, {}},
        {"top", [](Table& t) { return t.goTop(); }, 2, false, false, {}},
        {"skip -1 past the first entry", skip(-1), 2, true, false, {}},
        {"skip 1 from the beginning", skip(1), 4, false, false, {}},
        {"skip -2 past the first entry", skip(-2), 2, true, false, {}},
        {"seek a missing key", seek("zz"), 5, false, true, false},
        {"seek b", seek("b"), 4, false, false, true},
        {"bottom", [](Table& t) { return t.goBottom(); }, 3, false, false, {}},
        {"skip 1 to the end", skip(1), 5, false, true, {}},
        {"skip 1 at the end of the index", skip(1), 5, false, true, {}},
        {"skip -1 from the end", skip(-1), 3, false, false, {}},
        {"record order keeps record 3", order(0), 3, false, false, {}},
        {"only a visible", only('a'), 2, false, false, {}},
        {"skip -1 before it", skip(-1), 2, true, false, {}},
        {"skip 1 from the beginning past it", skip(1), 5, false, true, {}},
        {"none visible", only('z'), 5, true, true, {}},
        {"goTo 0 with none visible", goTo(0), 5, false, true, {}},
        {"skip -1 with none visible", skip(-1), 5, true, true, {}},
        {"top with none visible", [](Table& t) { return t.goTop(); }, 5, true, true, {}},
        {"bottom with none visible", [](Table& t) { return t.goBottom(); }, 5, true, true, {}},
        {"index order, none visible", order(1), 5, true, true, {}},
        {"top in index order with none visible", [](Table& t) { return t.goTop(); }, 5, true, true, {}},
        {"bottom in index order with none visible", [](Table& t) { return t.goBottom(); }, 5, true, true, {}},
    };
    // ASSERT stops at the first failing move, since every later case relies on the position it
    // should have left.
    for (const MoveCase& c : cases) {
        ASSERT_TRUE(c.apply(*table)) << c.move << ": " << table->status().toString();
        EXPECT_EQ(table->recNo(), c.recno) << c.move;
        EXPECT_EQ(table->bof(), c.bof) << c.move;
        EXPECT_EQ(table->eof(), c.eof) << c.move;
        if (c.found) {
            EXPECT_EQ(table->found(), *c.found) << c.move;
        }
    }
}

TEST_F(TableNavigation, PendingChangeIsWrittenWhenThePositionMoves)
{
    tabletest::appendNames(*table, {"a", "b"});
    ASSERT_TRUE(table->goTo(1));
    ASSERT_TRUE(table->putString(1, "changed"));
    auto other = tabletest::openOrFail(path);
    ASSERT_TRUE(other);
    // The change made through `table` is still pending, so the second instance reads the old value
    // from the file.
    EXPECT_EQ(other->getString(1).substr(0, 1), "a") << "not yet written";
    // Moving the position writes the pending change, which the other instance then reads after its
    // own move.
    ASSERT_TRUE(table->skip(1));
    ASSERT_TRUE(other->goTop());
    EXPECT_EQ(other->getString(1).substr(0, 7), "changed");
}

TEST_F(TableNavigation, ClosedInstanceRefusesWork)
{
    tabletest::appendNames(*table, {"a"});
    ASSERT_TRUE(table->putString(1, "pending"));
    // Closing writes the pending change; a second close succeeds and does nothing more.
    ASSERT_TRUE(table->close());
    EXPECT_TRUE(table->close());
    EXPECT_FALSE(table->goTop());
    EXPECT_FALSE(table->append());
    // After closing, the instance reports no fields and refuses moves and appends.
    EXPECT_EQ(table->fieldCount(), 0);
    auto again = tabletest::openOrFail(path);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->getString(1).substr(0, 7), "pending") << "closing writes the pending change";
}

// A sole user's appends are held and written in batches: the instance sees
// them at once, the file gets them at a commit, a full batch or the close.
TEST(TableHeldAppends, ExclusiveAppendsAreSeenAtOnceAndWrittenByCommitAndClose)
{
    Dir dir;
    const std::string path = dir / "items.dbf";
    ASSERT_TRUE(Table::create(path, tabletest::smallLayout()));
    // Size of the file with a header and no records, the base for counting appended bytes.
    const std::size_t empty = tabletest::readBytes(path).size();
    constexpr std::uint32_t kCount = 9000;  // more than one batch of 23-byte records
    {
        // Opened exclusive, so appends are held by the instance rather than written one by one.
        auto table = tabletest::openOrFail(path, {.shared = false, .readOnly = false});
        ASSERT_TRUE(table);
        for (std::uint32_t i = 1; i <= kCount; ++i) {
            ASSERT_TRUE(table->append());
            ASSERT_TRUE(table->putString(1, "n" + std::to_string(i)));
            if (i == 3) {
                ASSERT_TRUE(table->commit());
                // After three appends the commit adds 3 × 23 = 69 bytes to the file.
                EXPECT_EQ(tabletest::readBytes(path).size(), empty + 3 * 23) << "a commit writes what is held";
            }
        }
        EXPECT_EQ(table->recCount(), kCount);
        // Held records are readable by record number before they reach the file.
        ASSERT_TRUE(table->goTo(kCount - 1));
        EXPECT_EQ(table->getString(1).substr(0, 5), "n8999");
        const Names walked = tabletest::walkNames(*table);
        ASSERT_EQ(walked.size(), kCount);
        EXPECT_EQ(walked.back(), "n9000");
        // Fewer than 9000 × 23 = 207000 record bytes are on disk before the close.
        EXPECT_LT(tabletest::readBytes(path).size(), empty + kCount * 23) << "the last batch is still held";
        ASSERT_TRUE(table->close());
    }
    const std::string bytes = tabletest::readBytes(path);
    // The close writes the last held batch, so the file has grown by exactly 207000 bytes.
    EXPECT_EQ(bytes.size(), empty + kCount * 23);
    auto table = tabletest::openOrFail(path);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->recCount(), kCount);
    const Names walked = tabletest::walkNames(*table);
    ASSERT_EQ(walked.size(), kCount);
    // A step of 997 samples records 1, 998, 1995 and so on up to 8974, each checked for its own
    // name.
    for (std::uint32_t i = 1; i <= kCount; i += 997) EXPECT_EQ(walked[i - 1], "n" + std::to_string(i));
}

}  // namespace
}  // namespace vldx::xbase
