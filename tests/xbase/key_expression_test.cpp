#include "xbase/key_expression.h"

#include <gtest/gtest.h>

#include "support/user_locale.h"

namespace vldx::xbase {
namespace {

FieldInfo text(const char* name, int length) { return {name, FieldType::Character, length, 0}; }
FieldInfo number(const char* name, int length, int decimals = 0)
{
    return {name, FieldType::Numeric, length, decimals};
}

// One table layout holding every field a key of the system names.
const std::vector<FieldInfo> kFields = {
    text("ACCNAME", 12), text("NM", 2),        text("NPOP", 1),        number("NSEV", 2),
    text("IPCGRP", 4),   number("IDISP", 2),   number("NORAD", 2),     text("PASQNAME", 12),
    text("PASQKAT", 1),  text("PARANAME", 10), text("PACKAGE", 10),    text("NORMNAME", 12),
    text("LABMAT", 8),   text("LINKNAME", 12), text("ECONNAME", 12),   text("COUNNAME", 20),
    text("ISONAM", 8),   text("TITLE", 30),    number("AMOUNT", 6, 2), {"FLAG", FieldType::Logical, 1, 0},
};

struct SizeCase {
    const char* expression;
    std::size_t keySize;
};

TEST(KeyExpression, EveryKeyOfTheSystemParsesWithItsSize)
{
    const SizeCase cases[] = {
        {"accname+nm", 14},
        {"accname+nm+npop", 15},
        {"accname+nm+Str(Nsev,2,0)+npop", 17},
        {"ipcgrp+str(nsev,2,0)", 6},
        {"str(idisp,2,0)+str(nsev,2,0)", 4},
        {"str(norad)+npop", 3},
        {"pasqname+pasqkat", 13},
        {"paraname", 10},
        {"package", 10},
        {"NormName+NM", 14},
        {"labmat+ipcgrp", 12},
        {"linkname", 12},
        {"econname+str(nsev,2,0)", 14},
        {"counname", 20},
        {"isonam", 8},
        {"Title", 30},
        {"Title+Linkname", 42},
        {"Title+Nm", 32},
        {"Title+Package", 40},
        {" STR ( nsev , 3 ) + nm ", 5},
    };
    for (const SizeCase& c : cases) {
        auto expr = KeyExpression::parse(c.expression, kFields);
        ASSERT_TRUE(expr) << c.expression << ": " << expr.status().toString();
        EXPECT_EQ(expr->keySize(), c.keySize) << c.expression;
        EXPECT_EQ(expr->text(), c.expression);
    }
}

TEST(KeyExpression, RefusesWhatItCannotEvaluate)
{
    const char* refused[] = {
        "",                // nothing
        "nosuchfield",     // not in the table
        "str(accname)",    // STR() of text
        "nsev",            // a bare number is not text
        "flag",            // nor is a logical
        "accname-nm",      // only "+"
        "upper(accname)",  // only STR()
        "accname+",        // dangling "+"
        "str(nsev,2,0",    // unclosed
        "str(nsev,0)",     // no width
        "str(nsev,2,2)",   // no room for the digits
        "str(nsev,99999999999)",
        "accname nm",
        "str(,2)",
        "Title+Title+Title+Title+Title+Title+Title+Title+Title",  // over 256 bytes
    };
    for (const char* text : refused) {
        auto expr = KeyExpression::parse(text, kFields);
        ASSERT_FALSE(expr) << '"' << text << "\" was accepted";
        EXPECT_EQ(expr.status().code(), StatusCode::InvalidArgument) << text;
    }
}

// Other programs key their indexes with functions and aliases too: the
// refusal names what it does not evaluate, not a field the table lacks.
TEST(KeyExpression, ARefusalNamesWhatItDoesNotEvaluate)
{
    const struct {
        const char* expression;
        const char* reasonPart;
    } cases[] = {
        {"upper(accname)", "UPPER() is not supported"},        // a function
        {"nm+Upper ( accname )", "UPPER() is not supported"},  // after a field, blanks between
        {"str(val(npop),2)", "VAL() is not supported"},        // inside STR()
        {"main->accname", "MAIN-> is not supported"},          // an alias
        {"nosuchfield", "no field NOSUCHFIELD in the table"},  // a field indeed missing
    };
    for (const auto& c : cases) {
        auto expr = KeyExpression::parse(c.expression, kFields);
        ASSERT_FALSE(expr) << c.expression;
        EXPECT_NE(expr.status().reason().find(c.reasonPart), std::string::npos)
            << c.expression << ": " << expr.status().reason();
    }
}

// A record of kFields with `value` stored in the field named `field`.
std::string recordWith(const std::string& field, const std::string& value)
{
    std::string record = " ";
    for (const FieldInfo& f : kFields) {
        std::string stored(static_cast<std::size_t>(f.length), ' ');
        if (f.name == field) stored.replace(stored.size() - value.size(), value.size(), value);
        record += stored;
    }
    return record;
}

struct StrCase {
    const char* expression;
    const char* field;
    const char* stored;  // right-aligned in the field
    const char* key;
};

TEST(KeyExpression, StrFormatsTheStoredNumber)
{
    const StrCase cases[] = {
        {"str(nsev,2,0)", "NSEV", "5", " 5"},
        {"str(nsev,2,0)", "NSEV", "18", "18"},
        {"str(nsev,2,0)", "NSEV", "", " 0"},  // blank reads as zero
        {"str(nsev,3,0)", "NSEV", "", "  0"},
        {"str(nsev,2,0)", "NSEV", "-5", "-5"},
        {"str(norad)", "NORAD", "7", " 7"},              // the field's own width
        {"str(amount)", "AMOUNT", "1.25", "  1.25"},     // and its own decimals
        {"str(amount,5,1)", "AMOUNT", "1.25", "  1.3"},  // half away from zero
        {"str(amount,5,1)", "AMOUNT", "-1.25", " -1.3"},
        {"str(amount,2,0)", "AMOUNT", "-0.40", " 0"},   // no negative zero
        {"str(amount,4)", "AMOUNT", "2.50", "   3"},    // length alone: no decimals
        {"str(amount,2,0)", "AMOUNT", "123.00", "**"},  // too wide: asterisks
        {"str(amount,8,3)", "AMOUNT", "12.5", "  12.500"},
    };
    for (const StrCase& c : cases) {
        auto expr = KeyExpression::parse(c.expression, kFields);
        ASSERT_TRUE(expr) << c.expression;
        EXPECT_EQ(expr->evaluate(recordWith(c.field, c.stored)), c.key) << c.expression << " of \"" << c.stored << '"';
    }
}

// A number typed for a key that begins with STR() stands where STR() writes
// it; anything else is sought as typed.
TEST(KeyExpression, ANumberTypedStandsWhereStrWritesIt)
{
    const struct {
        const char* expression;
        const char* typed;
        const char* prefix;
    } cases[] = {
        {"str(idisp,2,0)+str(nsev,2,0)", "5", " 5"},
        {"str(idisp,2,0)+str(nsev,2,0)", "12", "12"},
        {"str(idisp,2,0)+str(nsev,2,0)", "12 8", "12 8"},  // more than the number: as typed
        {"str(idisp,2,0)+str(nsev,2,0)", "-", " -"},
        {"str(amount,6,2)", "1", "  1"},
        {"str(amount,6,2)", "1.2", "  1.2"},
        {"str(amount,4)", "1.", "1."},  // no decimals: no point
        {"str(norad)+npop", "3", " 3"},
        {"ipcgrp+str(nsev,2,0)", "5", "5"},
        {"str(idisp,2,0)", "a", "a"},
    };
    for (const auto& c : cases) {
        auto expr = KeyExpression::parse(c.expression, kFields);
        ASSERT_TRUE(expr) << c.expression;
        EXPECT_EQ(expr->typedPrefix(c.typed), c.prefix) << c.expression << " typed \"" << c.typed << '"';
    }
}

TEST(KeyExpression, JoinsFieldsAsStoredWhateverTheCaseOfTheirNames)
{
    auto expr = KeyExpression::parse("accname+Str(Nsev,2,0)+NPOP", kFields);
    ASSERT_TRUE(expr);
    std::string record = recordWith("ACCNAME", "");
    record.replace(1, 12, "A\xB2 x        ");  // bytes above 127 are kept as they are
    record.replace(1 + 12 + 2 + 1, 2, " 7");
    record.replace(1 + 12 + 2, 1, "2");
    EXPECT_EQ(expr->evaluate(record), std::string("A\xB2 x         72"));
    // A record cut short (the caller's mistake) gives blanks, not a read past its end.
    EXPECT_EQ(expr->evaluate(" A"), std::string("A            0 "));
}

// In Turkish the C library's upper case of 'i' is no ASCII letter, so names
// matched through it would miss their fields.
TEST(KeyExpression, NamesMatchTheirFieldsWhateverTheLocale)
{
    vldx::testing::UserLocale turkish("tr_TR");
    auto expr = KeyExpression::parse("title+str(idisp,2,0)", kFields);
    ASSERT_TRUE(expr) << expr.status().toString();
    EXPECT_EQ(expr->keySize(), 32u);
}

}  // namespace
}  // namespace vldx::xbase
