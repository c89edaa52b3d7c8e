/*
 * Tests how a table field's declared type, width and decimals become the shape of an edit, and how
 * a FieldBinding joins such a shape to a field specification found by name in the tables registry.
 * The binding pads typed text to its stored form, gives the specification's picture, and checks a
 * value: nullopt when it passes, otherwise the specification's message. With a null specification
 * there is no picture, and any value passes.
 */
#include "bridge/field_binding.h"

#include <gtest/gtest.h>

#include "tables/registry.h"

namespace vldx::bridge {
namespace {

// The shape of a field: a number keeps its decimals; text and logical
// fields are text of the field's width.
TEST(FieldBindingTest, AFieldsShapeIsItsTypeWidthAndDecimals)
{
    struct Case {
        xbase::FieldInfo field;
        ui::FieldShape shape;
    } cases[] = {
        {{"RATE", xbase::FieldType::Numeric, 10, 3}, {true, 10, 3}},
        {{"NSEV", xbase::FieldType::Numeric, 2, 0}, {true, 2, 0}},
        {{"NAME", xbase::FieldType::Character, 12, 0}, {false, 12, 0}},
        {{"ACTIVE", xbase::FieldType::Logical, 1, 0}, {false, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.name);
        const ui::FieldShape shape = shapeOf(c.field);
        EXPECT_EQ(shape.numeric, c.shape.numeric);
        EXPECT_EQ(shape.width, c.shape.width);
        EXPECT_EQ(shape.decimals, c.shape.decimals);
    }
}

TEST(FieldBindingTest, AnEditFollowsItsSpecificationsPictureAndChecks)
{
    // IDISP is numeric and two wide, so stored right-aligns typed text: "7" becomes " 7", and that
    // stored form passes the check.
    const FieldBinding idisp({true, 2, 0}, tables::findFieldSpec("AERSOL_IDISP"));
    EXPECT_EQ(idisp.check(" 5"), std::nullopt);
    EXPECT_EQ(idisp.check("  "), std::optional<std::string>("IDISP must be entered!"));
    EXPECT_TRUE(idisp.check("99").has_value());
    EXPECT_EQ(idisp.check(idisp.stored("7")), std::nullopt);
    EXPECT_EQ(idisp.stored("7"), " 7");

    const FieldBinding group({false, 10, 0}, tables::findFieldSpec("RFRAC_IPCGRP"));
    EXPECT_EQ(group.picture(), "!!!!!!!!!!");
    // An empty entry, padded to the field's ten blanks by stored, is refused. Each specification
    // carries its own message, so IPCGRP's lacks the exclamation mark that IDISP's has.
    EXPECT_EQ(group.check(group.stored("")), std::optional<std::string>("IPCGRP must be entered"));

    // No specification: no picture and no checks, so even an empty value passes.
    const FieldBinding free({false, 10, 0}, nullptr);
    EXPECT_EQ(free.picture(), "");
    EXPECT_EQ(free.check(""), std::nullopt);
}

}  // namespace
}  // namespace vldx::bridge
