#include "bridge/field_spec_binding.h"

#include <gtest/gtest.h>

#include "tables/registry.h"

namespace vldx::bridge {
namespace {

TEST(FieldSpecBindingTest, EditsCarryTheSpecificationsPicture)
{
    const tables::FieldSpec* group = tables::findFieldSpec("RFRAC_IPCGRP");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(pictureOf(*group), QStringLiteral("!!!!!!!!!!"));
    const ui::BrowseColumn column = columnOf(*group, "IPCGRP", QStringLiteral("IPCGRP"), 10);
    EXPECT_EQ(column.field, "IPCGRP");
    EXPECT_TRUE(column.description.startsWith(QStringLiteral("User-defined name of physical-chemical group")));
}

}  // namespace
}  // namespace vldx::bridge
