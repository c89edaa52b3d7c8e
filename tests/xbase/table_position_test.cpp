// Where a record lies in its order as a fraction, and the move to such a
// place: what a scroll bar asks without walking the records.

#include <algorithm>
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "ntx_test_support.h"
#include "table_test_support.h"

namespace vldx::xbase {
namespace {

using tabletest::Dir;

// Records whose names come in shuffled order, so that index order and record
// order differ; enough of them for an index of three levels.
class TablePosition : public ::testing::TestWithParam<int> {
protected:
    static constexpr std::uint32_t kRecords = 3000;

    void SetUp() override
    {
        path = dir / "items.dbf";
        ASSERT_TRUE(Table::create(path, tabletest::smallLayout()));
        table = tabletest::openOrFail(path);
        ASSERT_TRUE(table);
        std::vector<std::uint32_t> names(kRecords);
        for (std::uint32_t i = 0; i < kRecords; ++i) names[i] = i;
        std::shuffle(names.begin(), names.end(), std::mt19937(7));
        for (std::uint32_t n : names) {
            ASSERT_TRUE(table->append());
            ASSERT_TRUE(table->putString(1, "N" + std::to_string(100000 + n)));
        }
        ASSERT_TRUE(table->commit());
        ASSERT_TRUE(table->createIndex("items", "NAME"));
        ASSERT_TRUE(table->setOrder(GetParam()));
    }
    std::vector<std::uint32_t> walk()
    {
        std::vector<std::uint32_t> recnos;
        EXPECT_TRUE(table->goTop());
        while (!table->eof()) {
            recnos.push_back(table->recNo());
            EXPECT_TRUE(table->skip(1));
        }
        return recnos;
    }
    double position()
    {
        auto p = table->position();
        EXPECT_TRUE(p) << p.status().toString();
        return p ? *p : -1;
    }
    Dir dir;
    std::string path;
    std::unique_ptr<Table> table;
};

TEST_P(TablePosition, FractionsRiseAlongTheOrderAndLeadBackToTheirRecord)
{
    const std::vector<std::uint32_t> order = walk();
    ASSERT_EQ(order.size(), kRecords);
    double before = -1;
    for (std::size_t i = 0; i < order.size(); ++i) {
        ASSERT_TRUE(table->goTo(order[i]));
        const double p = position();
        ASSERT_GT(p, before) << "record " << order[i] << " at " << i;
        ASSERT_LE(p, 1.0);
        before = p;
        if (i % 97 == 0) {
            ASSERT_TRUE(table->goToPosition(p));
            EXPECT_EQ(table->recNo(), order[i]) << "the fraction of a record leads back to it";
        }
    }
    ASSERT_TRUE(table->goToPosition(0));
    EXPECT_EQ(table->recNo(), order.front());
    ASSERT_TRUE(table->goToPosition(1));
    EXPECT_EQ(table->recNo(), order.back());
    ASSERT_TRUE(table->goBottom());
    ASSERT_TRUE(table->skip(1));
    EXPECT_EQ(position(), 1.0) << "end of file";
}

// The estimate assumes evenly filled pages: a fresh build comes close.
TEST_P(TablePosition, AFractionLandsNearItsShareOfTheOrder)
{
    const std::vector<std::uint32_t> order = walk();
    for (const double f : {0.1, 0.25, 0.5, 0.9}) {
        ASSERT_TRUE(table->goToPosition(f));
        const auto at = std::find(order.begin(), order.end(), table->recNo()) - order.begin();
        EXPECT_NEAR(static_cast<double>(at) / kRecords, f, 0.05) << f;
    }
}

TEST_P(TablePosition, HiddenRecordsAreSteppedOver)
{
    const std::vector<std::uint32_t> order = walk();
    // Every record from the middle on is deleted: a place there is the last one before.
    for (std::size_t i = kRecords / 2; i < kRecords; ++i) {
        ASSERT_TRUE(table->goTo(order[i]));
        ASSERT_TRUE(table->deleteRecord());
    }
    ASSERT_TRUE(table->goTo(order[kRecords / 4]));
    ASSERT_TRUE(table->deleteRecord());
    ASSERT_TRUE(table->commit());
    ASSERT_TRUE(table->goTo(order[kRecords / 4]));
    const double deleted = position();
    ASSERT_TRUE(table->goToPosition(deleted));
    EXPECT_EQ(table->recNo(), order[kRecords / 4 + 1]) << "the next visible record";
    ASSERT_TRUE(table->goToPosition(0.75));
    EXPECT_FALSE(table->eof());
    EXPECT_EQ(table->recNo(), order[kRecords / 2 - 1]);
}

INSTANTIATE_TEST_SUITE_P(Orders, TablePosition, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "RecordOrder" : "IndexOrder"; });

// Another engine's index whose runs of equal keys it left out of record
// order (PASQMOVE): each record's fraction is where it lies in its run, so
// that the fractions still rise along the order.
TEST(TablePositionRuns, FractionsRiseThroughRunsOutOfRecordOrder)
{
    Dir dir;
    const std::string path = tabletest::copyFixture(dir, "PASQMOVE.DBF");
    tabletest::copyFixture(dir, "Pasqmove.ntx");
    auto table = tabletest::openOrFail(path);
    ASSERT_TRUE(table && table->attachIndex("Pasqmove.ntx") && table->setOrder(1));
    std::vector<std::uint32_t> order;
    ASSERT_TRUE(table->goTop());
    while (!table->eof()) {
        order.push_back(table->recNo());
        ASSERT_TRUE(table->skip(1));
    }
    double before = -1;
    for (const std::uint32_t recno : order) {
        ASSERT_TRUE(table->goTo(recno));
        auto p = table->position();
        ASSERT_TRUE(p) << p.status().toString();
        ASSERT_GT(*p, before) << "record " << recno;
        before = *p;
    }
}

// Another engine's indexes of two and three levels, one with deleted records
// and pages split by insertion: a key of a branch page has no share of its
// own, its fraction lies on the edge between the children beside it, and it
// must still lead back to its record and not to the one beside that edge.
struct ReferenceCase {
    const char* table;
    const char* index;
    const char* order;  // the visible records in index order
};

class TablePositionReference : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(TablePositionReference, EveryRecordsFractionLeadsBackToIt)
{
    const ReferenceCase& c = GetParam();
    auto table = tabletest::openOrFail(tabletest::fixturePath(c.table), {.shared = true, .readOnly = true});
    ASSERT_TRUE(table && table->attachIndex(c.index) && table->setOrder(1));
    for (const NtxEntry& e : testing::readOrder(tabletest::fixturePath(c.order))) {
        ASSERT_TRUE(table->goTo(e.recno));
        auto p = table->position();
        ASSERT_TRUE(p) << p.status().toString();
        ASSERT_TRUE(table->goToPosition(*p));
        ASSERT_EQ(table->recNo(), e.recno) << "from " << *p;
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, TablePositionReference,
                         ::testing::Values(ReferenceCase{"PASQMOVE.DBF", "Pasqmove.ntx", "PASQMOVE.order.txt"},
                                           ReferenceCase{"LINK.DBF", "Link.ntx", "LINK.order.txt"}),
                         [](const auto& info) { return std::string(info.param.table).substr(0, 4); });

TEST(TablePositionEmpty, AnEmptyTableIsAtItsEnd)
{
    Dir dir;
    const std::string path = dir / "items.dbf";
    ASSERT_TRUE(Table::create(path, tabletest::smallLayout()));
    auto table = tabletest::openOrFail(path);
    ASSERT_TRUE(table);
    ASSERT_TRUE(table->createIndex("items", "NAME"));
    for (int order : {0, 1}) {
        ASSERT_TRUE(table->setOrder(order));
        ASSERT_TRUE(table->goToPosition(0.5));
        EXPECT_TRUE(table->eof()) << order;
        auto p = table->position();
        ASSERT_TRUE(p);
        EXPECT_EQ(*p, 1.0);
    }
}

}  // namespace
}  // namespace vldx::xbase
