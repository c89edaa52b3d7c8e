#include "bridge/field_binding.h"

#include <gtest/gtest.h>

#include "tables/registry.h"

namespace vldx::bridge {
namespace {

TEST(FieldBindingTest, AnEditFollowsItsSpecificationsPictureAndChecks)
{
    const FieldBinding idisp({true, 2, 0}, tables::findFieldSpec("AERSOL_IDISP"));
    EXPECT_EQ(idisp.check(" 5"), std::nullopt);
    EXPECT_EQ(idisp.check("  "), std::optional<std::string>("IDISP must be entered!"));
    EXPECT_TRUE(idisp.check("99").has_value());
    EXPECT_EQ(idisp.check(idisp.stored("7")), std::nullopt);
    EXPECT_EQ(idisp.stored("7"), " 7");

    const FieldBinding group({false, 10, 0}, tables::findFieldSpec("RFRAC_IPCGRP"));
    EXPECT_EQ(group.picture(), "!!!!!!!!!!");
    EXPECT_EQ(group.check(group.stored("")), std::optional<std::string>("IPCGRP must be entered"));

    const FieldBinding free({false, 10, 0}, nullptr);
    EXPECT_EQ(free.picture(), "");
    EXPECT_EQ(free.check(""), std::nullopt);
}

}  // namespace
}  // namespace vldx::bridge
