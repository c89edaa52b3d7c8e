// The edit checks of the field specifications and their messages.

#include <gtest/gtest.h>

#include "support/user_locale.h"
#include "tables/registry.h"
#include "tables/shared_fields.h"

namespace vldx::tables {
namespace {

struct Case {
    const char* spec;
    std::string edited;
    std::optional<std::string> message;  // nothing: the value passes
};

const Case kCases[] = {
    // Required names; a blank value fails with the message as written.
    {"ARATMZ_ACCNAME", "", "Name for data set must be entered"},
    {"ARATMZ_ACCNAME", "   ", "Name for data set must be entered"},
    {"ARATMZ_ACCNAME", "ABC", std::nullopt},
    {"COUNTRY_COUNNAME", "", "Name for data set must be entered  "},
    {"DBDEFINE_ISONAM", "", "Name of data set must be entered!"},
    {"ECONOMIC_ECONNAME", "", "Name of data set must be entered!"},
    {"LINK_LINKNAME", "", "Name of data set must be entered!"},
    {"PASQUILL_PASQNAME", "", "Name of data set must be entered!"},
    {"DBPARAM_PARANAME", "", "Name of parameter set must be entered!"},
    {"MATERIAL_LABMAT", "", "LABMAT must be entered"},
    {"MATERIAL_LIBSAV", "", "LIBSAV must be entered!"},
    {"PACKAGE_PACKAGE", "", "Package name must be entered!"},
    {"RFRAC_IPCGRP", "", "IPCGRP must be entered"},
    // IDISP: required, then a range without a message of its own.
    {"AERSOL_IDISP", "", "IDISP must be entered!"},
    {"AERSOL_IDISP", "0", "IDISP must be entered!"},
    {"AERSOL_IDISP", "1", std::nullopt},
    {"AERSOL_IDISP", " 65", std::nullopt},
    {"AERSOL_IDISP", "66", "IDISP must be between 1 and 65"},
    {"AERSOL_IDISP", "-3", "IDISP must be between 1 and 65"},
    {"AERSOL_IDISP", "x", "IDISP must be a number"},
    {"AERSOL_IDISP", "2.5", std::nullopt},
    {"AERSOL_IDISP", "2,5", "IDISP must be a number"},
    // NAREAS 0 to 30, NRAD at most 15, both with their own message.
    {"DBPARAM_NAREAS", "0", std::nullopt},
    {"DBPARAM_NAREAS", "30", std::nullopt},
    {"DBPARAM_NAREAS", "31", "Max. 30"},
    {"DBPARAM_NRAD", "15", std::nullopt},
    {"DBPARAM_NRAD", "16", "Max. 15"},
    {"DBPARAM_NRAD", "", std::nullopt},
    {"DBPARAM_NRAD", "-40", std::nullopt},  // no lower bound
    // The link mode: required first, then the membership text.
    {"LINK_LMODE", "", "NMODE must be entered!"},
    {"LINK_LMODE", "  ", "NMODE must be entered!"},
    {"LINK_LMODE", "1", std::nullopt},  // stored as "1 "
    {"LINK_LMODE", "1 ", std::nullopt},
    {"LINK_LMODE", "9 ", std::nullopt},
    {"LINK_LMODE", "10", std::nullopt},
    {"LINK_LMODE", "11", std::nullopt},
    {"LINK_LMODE", " 2", std::nullopt},
    {"LINK_LMODE", " 7", std::nullopt},
    {"LINK_LMODE", " 1", "Only numbers 1 to 11!"},
    {"LINK_LMODE", " 8", "Only numbers 1 to 11!"},
    {"LINK_LMODE", " 9", "Only numbers 1 to 11!"},
    {"LINK_LMODE", "05", "Only numbers 1 to 11!"},
    {"LINK_LMODE", "12", "Only numbers 1 to 11!"},
    {"LINK_LMODE", "99", "Only numbers 1 to 11!"},
    // Fields without checks take anything.
    {"LINK_LDIST", "", std::nullopt},
    {"LINK_LZONE", "Q", std::nullopt},
    {"ARATMZ_DESCRIP", "", std::nullopt},
    {"VIRIVI_ZADU", "77", std::nullopt},
    {"DBPARAM_IUOPT", "7", std::nullopt},
};

TEST(FieldCheck, MessagesOfTheFirstFailingCheck)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.spec) + " \"" + c.edited + "\"");
        const FieldSpec* spec = findFieldSpec(c.spec);
        ASSERT_NE(spec, nullptr);
        EXPECT_EQ(check(*spec, c.edited), c.message);
    }
}

// The user's locale, with its decimal comma, changes no check.
TEST(FieldCheck, MessagesUnderADecimalCommaLocale)
{
    vldx::testing::CommaLocale comma;
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.spec) + " \"" + c.edited + "\"");
        EXPECT_EQ(check(*findFieldSpec(c.spec), c.edited), c.message);
    }
}

TEST(FieldCheck, NumbersCheckLikeTheirText)
{
    EXPECT_EQ(check(AERSOL_IDISP, 0.0), "IDISP must be entered!");
    EXPECT_EQ(check(AERSOL_IDISP, 70.0), "IDISP must be between 1 and 65");
    EXPECT_EQ(check(AERSOL_IDISP, 12.0), std::nullopt);
    EXPECT_EQ(check(DBPARAM_NAREAS, 31.0), "Max. 30");
}

}  // namespace
}  // namespace vldx::tables
