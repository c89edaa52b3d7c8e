#include "platform/ui/field_rules.h"

#include <gtest/gtest.h>

namespace vldx::ui {
namespace {

TEST(FieldRulesTest, WhatAFieldStoresForAnEditsText)
{
    const struct {
        FieldShape shape;
        const char* edited;
        const char* stored;
    } cases[] = {
        {{true, 4, 1}, "", ""},  // an empty number is stored blank
        {{true, 4, 1}, " 2 ", " 2.0"},
        {{true, 2, 0}, "-1", "-1"},
        {{true, 0, 0}, " 7 ", "7"},  // no width known: as typed
        // Pasted from elsewhere: white space other than blanks around the number.
        {{true, 2, 0}, "\t7", " 7"},
        {{true, 2, 0}, "\n7\r\n", " 7"},
        {{true, 2, 0},
         "\xA0"
         "7",
         " 7"},
        {{false, 10, 0}, " text ", " text "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edited);
        EXPECT_EQ(storedText(c.shape, c.edited), c.stored);
    }
}

}  // namespace
}  // namespace vldx::ui
