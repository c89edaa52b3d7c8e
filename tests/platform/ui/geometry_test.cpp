/*
 * Boxes that share only an edge do not overlap and intersect to an empty box, while a one-unit
 * corner overlap yields that 1x1 box.
 */
#include "platform/ui/geometry.h"

#include <gtest/gtest.h>

namespace vldx::ui {
namespace {

TEST(GeometryTest, BoxesOverlapAndIntersect)
{
    const BoundingBox a{{0, 0}, {10, 10}};
    const BoundingBox touching{{10, 0}, {10, 10}};
    const BoundingBox corner{{9, 9}, {10, 10}};
    EXPECT_FALSE(a.overlap(touching));
    EXPECT_EQ(a.intersect(touching), (BoundingBox{{0, 0}, {0, 0}}));
    EXPECT_TRUE(a.overlap(corner));
    EXPECT_EQ(a.intersect(corner), (BoundingBox{{9, 9}, {1, 1}}));
}

}  // namespace
}  // namespace vldx::ui
