/*
 * Looks up field specifications by name and checks what is built from them. The edit check passes
 * " 5", returns the spec's message for a blank value and returns some message for "99". The
 * picture is as shown, and the browse column keeps the field name and starts its description with
 * the spec's text.
 */
#include "shell/field_spec_binding.h"

#include <gtest/gtest.h>

#include "tables/registry.h"

namespace vldx::shell {
namespace {

TEST(FieldSpecBindingTest, EditsCarryTheSpecificationsPictureAndChecks)
{
  const tables::FieldSpec* idisp = tables::findFieldSpec("AERSOL_IDISP");
  ASSERT_NE(idisp, nullptr);
  const ui::FieldCheck check = checkOf(*idisp);
  EXPECT_EQ(check(" 5"), std::nullopt);
  EXPECT_EQ(check("  "), std::optional<std::string>("IDISP must be entered!"));
  EXPECT_TRUE(check("99").has_value());

  const tables::FieldSpec* group = tables::findFieldSpec("RFRAC_IPCGRP");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(pictureOf(*group), QStringLiteral("!!!!!!!!!!"));
  const ui::BrowseColumn column = columnOf(*group, "IPCGRP", QStringLiteral("IPCGRP"), 10);
  EXPECT_EQ(column.field, "IPCGRP");
  EXPECT_TRUE(column.description.startsWith(QStringLiteral("User-defined name of physical-chemical group")));
}

}  // namespace
}  // namespace vldx::shell
