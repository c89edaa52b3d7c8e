/*
 * Tests the helpers that turn tables metadata into what the user interface needs. pictureOf gives
 * a field specification's picture as a QString. columnOf builds a browse column from a
 * specification, a field name, a heading and a width. shapeOf looks a table and field up by name
 * to limit an edit made outside a record form.
 */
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
    // The column takes the given field name and the specification's description. Only the
    // description's start is compared, so any text after it does not matter.
    const ui::BrowseColumn column = columnOf(*group, "IPCGRP", QStringLiteral("IPCGRP"), 10);
    EXPECT_EQ(column.field, "IPCGRP");
    EXPECT_TRUE(column.description.startsWith(QStringLiteral("User-defined name of physical-chemical group")));
}

// An edit outside a record form is limited as the table's description
// declares the field; an unknown table or field sets no limit.
TEST(FieldSpecBindingTest, AnEditOutsideAFormTakesTheDescribedFieldsShape)
{
    struct Case {
        const char* table;
        const char* field;
        ui::FieldShape shape;
    } cases[] = {
        {"DBPARAM", "NRAD", {true, 2, 0}},
        {"DBPARAM", "PARANAME", {false, 12, 0}},
        {"DBPARAM", "NOSUCH", {false, 0, 0}},
        {"NOSUCH", "NRAD", {false, 0, 0}},
    };
    // The last two rows cover an unknown field in a known table and a known field in an unknown
    // table. Both give the all-zero shape, which limits nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.field);
        const ui::FieldShape shape = shapeOf(c.table, c.field);
        EXPECT_EQ(shape.numeric, c.shape.numeric);
        EXPECT_EQ(shape.width, c.shape.width);
        EXPECT_EQ(shape.decimals, c.shape.decimals);
    }
}

}  // namespace
}  // namespace vldx::bridge
