// Cutting a listing into pages: column bands across, runs of rows down.

#include <gtest/gtest.h>

#include "page_plan.h"

namespace vldx::rrwrun {
namespace {

TEST(PagePlanTest, WideListingGoesBandByBandWithinEachRunOfRows)
{
    // The fifth column alone is wider than the page.
    const PagePlan plan({300, 300, 300, 500, 1200}, 1000, 85, 40);
    ASSERT_EQ(plan.bandCount(), 3);
    ASSERT_EQ(plan.pageCount(), 9);
    EXPECT_EQ(plan.page(0), (PageSlice{0, 3, 0, 40}));
    EXPECT_EQ(plan.page(1), (PageSlice{3, 4, 0, 40}));
    EXPECT_EQ(plan.page(2), (PageSlice{4, 5, 0, 40}));
    EXPECT_EQ(plan.page(3), (PageSlice{0, 3, 40, 80}));
    EXPECT_EQ(plan.page(8), (PageSlice{4, 5, 80, 85}));
}

TEST(PagePlanTest, EmptyTableStillHasAPageOfHeadings)
{
    const PagePlan plan({100, 100}, 1000, 0, 40);
    ASSERT_EQ(plan.pageCount(), 1);
    EXPECT_EQ(plan.page(0), (PageSlice{0, 2, 0, 0}));
}

}  // namespace
}  // namespace vldx::rrwrun
