#include "bridge/table_record_cursor.h"

#include <gtest/gtest.h>

#include "support/table_servers.h"
#include "tables/table_fixture.h"

namespace vldx::bridge {
namespace {

using TableRecordCursorTest = tables::testing::TableFixture;

// An edit follows the field as the table file holds it and the field
// specification its window names; a field the file lacks keeps the
// field specification's picture and checks but sets no limits.
TEST_F(TableRecordCursorTest, EditRulesComeFromTheFileAndTheFieldSpecification)
{
    makeTable("RIDUDE");
    auto server = vldx::testing::serverOf("RIDUDE");
    ASSERT_TRUE(server && server->isOpen());
    const TableRecordCursor cursor(*server);

    const auto idisp = cursor.fieldRules("IDISP", "AERSOL_IDISP");
    EXPECT_TRUE(idisp->shape().numeric);
    EXPECT_EQ(idisp->shape().width, 2);
    EXPECT_EQ(idisp->stored("5"), " 5");
    EXPECT_EQ(idisp->check(idisp->stored("")), std::optional<std::string>("IDISP must be entered!"));

    const auto unchecked = cursor.fieldRules("IDISP", "");
    EXPECT_EQ(unchecked->picture(), "");
    EXPECT_EQ(unchecked->check(unchecked->stored("")), std::nullopt);

    const auto absent = cursor.fieldRules("IPCGRP", "RFRAC_IPCGRP");
    EXPECT_EQ(absent->shape().width, 0);
    EXPECT_EQ(absent->picture(), "!!!!!!!!!!");
    EXPECT_EQ(absent->check(""), std::optional<std::string>("IPCGRP must be entered"));
}

}  // namespace
}  // namespace vldx::bridge
