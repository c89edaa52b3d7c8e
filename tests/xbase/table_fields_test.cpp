// Field access: lookup by name and alias, and the stored form of C, N and L values.

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "table_test_support.h"
#include "xbase/dbf_header.h"

namespace vldx::xbase {
namespace {

using tabletest::Dir;

// Every test in this fixture starts on one freshly appended record of the small table, so field
// reads and writes always have a current record to act on.
class TableFields : public tabletest::SmallTableTest {
protected:
    void SetUp() override
    {
        SmallTableTest::SetUp();
        // Stops when the base setup already failed fatally, so the append never runs against a
        // table that did not open.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(table->append());
    }
};

TEST_F(TableFields, NamesAreFoundWithoutRegardToCaseAndThroughAliases)
{
    // The four fields are 10, 6, 1 and 5 bytes wide, so the record length is 1 + 10 + 6 + 1 + 5 =
    // 23, where the leading byte is the deletion flag.
    EXPECT_EQ(table->fieldCount(), 4);
    EXPECT_EQ(table->fieldPos("qty"), 2);
    EXPECT_EQ(table->fieldPos("Note"), 4);
    // Field positions start at 1, so 0 is left free to mean that no field has that name.
    EXPECT_EQ(table->fieldPos("MISSING"), 0);
    table->setAlias("amount", 2);
    EXPECT_EQ(table->fieldPos("AMOUNT"), 2);
    EXPECT_EQ(table->fieldPos("qty"), 2);
    EXPECT_EQ(table->field(3).type, FieldType::Logical);
    EXPECT_EQ(table->recordLength(), 1 + 10 + 6 + 1 + 5);
}

TEST_F(TableFields, NewRecordIsBlankAndBlankNumberReadsZero)
{
    // A new record is all blanks. A blank numeric field reads as 0 and a blank logical field reads
    // as false.
    EXPECT_EQ(table->getString(1), std::string(10, ' '));
    EXPECT_EQ(table->getString(2), std::string(6, ' '));
    EXPECT_EQ(table->getNumber(2), 0.0);
    EXPECT_FALSE(table->getLogical(3));
    EXPECT_FALSE(table->isDeleted());
}

TEST_F(TableFields, CharacterValuesArePaddedOrCutAndKeepTheirBytes)
{
    // The byte 0xB2 is stored unchanged, and the value is padded with blanks to the field's width
    // of 10.
    ASSERT_TRUE(table->putString(1, "ab\xB2"));
    EXPECT_EQ(table->getString(1), std::string("ab\xB2       "));
    ASSERT_TRUE(table->putString(4, "toolongvalue"));
    EXPECT_EQ(table->getString(4), "toolo");
}

struct NumberCase {
    double value;
    // A null value here means the case expects InvalidArgument and an unchanged field.
    const char* stored;  // nullptr: refused
};

TEST_F(TableFields, NumbersAreRoundedRightAlignedOrRefused)
{
    // QTY holds 6 characters with 2 decimals. 999.995 rounds to "1000.00" and -100 becomes
    // "-100.00"; both are 7 characters, so both are refused. -0.001 rounds to zero and is stored
    // without a sign. As doubles, 1.005 and -1.005 lie just below their decimal values, yet they
    // must store as 1.01 and -1.01.
    const NumberCase cases[] = {
        {0, "  0.00"},      {3.14159, "  3.14"}, {-2.5, " -2.50"},   {999.99, "999.99"},
        {999.995, nullptr}, {1000, nullptr},     {-99.99, "-99.99"}, {-100, nullptr},
        {-0.001, "  0.00"}, {0.005, "  0.01"},   {1.005, "  1.01"},  {-1.005, " -1.01"},
    };
    for (const auto& c : cases) {
        // Resets the field to a known value before each case, so a refused put can be seen to
        // leave it alone.
        ASSERT_TRUE(table->putString(2, "  1.00"));
        const Status s = table->putNumber(2, c.value);
        if (c.stored) {
            EXPECT_TRUE(s) << c.value << ": " << s.toString();
            EXPECT_EQ(table->getString(2), c.stored) << c.value;
        } else {
            EXPECT_EQ(s.code(), StatusCode::InvalidArgument) << c.value;
            // The refusal reason must name the field (QTY).
            EXPECT_NE(s.reason().find("QTY"), std::string::npos) << s.reason();
            EXPECT_EQ(table->getString(2), "  1.00") << "a refused number must leave the field alone";
        }
    }
}

TEST_F(TableFields, NumberTextIsParsedLeniently)
{
    // Blank text reads as 0, and trailing blanks are ignored. Text that is not a number reads as
    // 0. Parsing stops at the second point, so "1.2.3 " reads as 1.2.
    const std::pair<const char*, double> cases[] = {
        {"  1.50", 1.5}, {"   -12", -12}, {"      ", 0},   {" 1.5  ", 1.5},
        {"    -3", -3},  {"  abc ", 0},   {"1.2.3 ", 1.2},
    };
    for (const auto& [text, value] : cases) {
        ASSERT_TRUE(table->putString(2, text)) << text;
        EXPECT_DOUBLE_EQ(table->getNumber(2), value) << text;
    }
}

TEST_F(TableFields, LogicalValuesReadTheUsualLetters)
{
    // putLogical stores the letter "T". Y, y and t also read as true; anything else, including a
    // blank, reads as false.
    ASSERT_TRUE(table->putLogical(3, true));
    EXPECT_EQ(table->getString(3), "T");
    EXPECT_TRUE(table->getLogical(3));
    for (const char* text : {"Y", "y", "t"}) {
        ASSERT_TRUE(table->putString(3, text));
        EXPECT_TRUE(table->getLogical(3)) << text;
    }
    for (const char* text : {"F", "N", "?", " "}) {
        ASSERT_TRUE(table->putString(3, text));
        EXPECT_FALSE(table->getLogical(3)) << text;
    }
}

TEST_F(TableFields, WrongKindsAndPositionsAreRefused)
{
    // A number cannot go into a character field, and a logical cannot go into a numeric one.
    EXPECT_EQ(table->putNumber(1, 1).code(), StatusCode::InvalidArgument);
    EXPECT_EQ(table->putLogical(2, true).code(), StatusCode::InvalidArgument);
    // There are four fields, so positions 0 and 5 are both out of range.
    EXPECT_EQ(table->putString(0, "x").code(), StatusCode::InvalidArgument);
    EXPECT_EQ(table->putString(5, "x").code(), StatusCode::InvalidArgument);
    // For a numeric field, text longer than its 6 characters is refused rather than cut as
    // character values are.
    EXPECT_EQ(table->putString(2, "1234567").code(), StatusCode::InvalidArgument);
    EXPECT_EQ(table->status().code(), StatusCode::InvalidArgument);
    // Reading a field position that does not exist returns an empty string.
    EXPECT_EQ(table->getString(9), "");
    ASSERT_TRUE(table->putString(2, "12"));
    // Numeric text shorter than the field is right-aligned: "12" becomes "    12".
    EXPECT_EQ(table->getString(2), "    12");
    EXPECT_TRUE(table->status());
}

TEST_F(TableFields, ValuesSurviveReopeningAndLandAtTheirOffsets)
{
    ASSERT_TRUE(table->putString(1, "widget"));
    ASSERT_TRUE(table->putNumber(2, 12.5));
    ASSERT_TRUE(table->putLogical(3, true));
    ASSERT_TRUE(table->close());
    const std::string bytes = tabletest::readBytes(path);
    // The header is a 32-byte file header, four 32-byte field descriptors and 2 more bytes, 162 in
    // all. One 23-byte record and a closing 0x1A then make 186 bytes.
    const std::size_t header = 32 + 4 * 32 + 2;
    ASSERT_EQ(bytes.size(), header + 23 + 1);
    // The record holds a blank deletion flag, "widget" padded to 10, " 12.50", "T" and five blanks
    // for the note.
    EXPECT_EQ(bytes.substr(header, 23), " widget     12.50T     ");
    EXPECT_EQ(bytes.back(), '\x1A');
    // The low byte of the record count, which is written at offset 4.
    EXPECT_EQ(bytes[4], 1);

    auto again = tabletest::openOrFail(path);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->getString(1), "widget    ");
    EXPECT_DOUBLE_EQ(again->getNumber(2), 12.5);
    EXPECT_TRUE(again->getLogical(3));
}

// Bytes 1..3 as the family writes them for the local date: year - 1900, month, day.
std::string localStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return {static_cast<char>(local.tm_year), static_cast<char>(local.tm_mon + 1), static_cast<char>(local.tm_mday)};
}

TEST_F(TableFields, AnotherProgramsDateIsKeptByReadsAndReplacedByTheNextWrite)
{
    ASSERT_TRUE(table->close());
    // Date bytes as another program may have left them. Some of them lie outside any calendar, and
    // none may be rejected or rewritten by a read.
    const std::string dates[] = {std::string("\x00\x01\x01", 3), std::string("\x63\x0C\x1F", 3),
                                 std::string("\xFF\x0C\x1F", 3), std::string("\x7E\x00\x00", 3),
                                 std::string("\x7E\x0D\x20", 3)};
    for (const std::string& date : dates) {
        std::string bytes = tabletest::readBytes(path);
        bytes.replace(1, 3, date);
        tabletest::writeBytes(path, bytes);
        {
            auto again = tabletest::openOrFail(path);
            ASSERT_TRUE(again);
            ASSERT_TRUE(again->goTop());
            EXPECT_EQ(again->recCount(), 1u);
            ASSERT_TRUE(again->close());
        }
        // An open, a move and a close with no change leave the header date exactly as it was
        // found.
        EXPECT_EQ(tabletest::readBytes(path).substr(1, 3), date);

        // The clock is read both before and after the write, so the stamp may match either
        // reading.
        const std::string before = localStamp();
        {
            auto again = tabletest::openOrFail(path);
            ASSERT_TRUE(again);
            ASSERT_TRUE(again->goTop());
            ASSERT_TRUE(again->putString(1, "dated"));
            ASSERT_TRUE(again->close());
        }
        const std::string stamp = tabletest::readBytes(path).substr(1, 3);
        // Midnight may fall between the two looks at the clock.
        EXPECT_TRUE(stamp == before || stamp == localStamp());
    }
}

TEST_F(TableFields, ReadOnlyOpenRefusesChanges)
{
    ASSERT_TRUE(table->close());
    auto reader = tabletest::openOrFail(path, {.shared = true, .readOnly = true});
    ASSERT_TRUE(reader);
    // With read-only access, putString, append and deleteRecord all report ReadOnly.
    EXPECT_EQ(reader->putString(1, "x").code(), StatusCode::ReadOnly);
    EXPECT_EQ(reader->append().code(), StatusCode::ReadOnly);
    EXPECT_EQ(reader->deleteRecord().code(), StatusCode::ReadOnly);
}

struct LayoutCase {
    const char* what;
    FieldInfo field;
};

TEST(TableCreate, RefusesLayoutsItCannotWrite)
{
    Dir dir;
    // Each layout has a single field with one fault: its name, its width, its decimals or an
    // unsupported type. "decimals leave no room" is 3 wide with 2 decimals.
    const LayoutCase cases[] = {
        {"empty name", {"", FieldType::Character, 5, 0}},
        {"long name", {"ELEVENCHARS", FieldType::Character, 5, 0}},
        {"blank in name", {"A B", FieldType::Character, 5, 0}},
        {"zero width", {"A", FieldType::Character, 0, 0}},
        {"wide text", {"A", FieldType::Character, 255, 0}},
        {"decimals on text", {"A", FieldType::Character, 5, 1}},
        {"wide logical", {"A", FieldType::Logical, 2, 0}},
        {"decimals leave no room", {"A", FieldType::Numeric, 3, 2}},
        {"date type", {"A", static_cast<FieldType>('D'), 8, 0}},
    };
    for (const auto& c : cases) {
        const Status s = Table::create(dir / "bad.dbf", {c.field});
        EXPECT_EQ(s.code(), StatusCode::InvalidArgument) << c.what;
    }
    // A layout with no fields is refused, and so are two names that differ only in case.
    EXPECT_EQ(Table::create(dir / "bad.dbf", {}).code(), StatusCode::InvalidArgument);
    EXPECT_EQ(
        Table::create(dir / "bad.dbf", {{"A", FieldType::Character, 1, 0}, {"a", FieldType::Character, 1, 0}}).code(),
        StatusCode::InvalidArgument);
    // None of the refused layouts leaves a file behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "bad.dbf"));
}

TEST(TableCreate, ReplacesAnExistingFileOfAnyCase)
{
    Dir dir;
    ASSERT_TRUE(Table::create(dir / "Items.DBF", tabletest::smallLayout()));
    {
        auto table = tabletest::openOrFail(dir / "items.dbf");
        ASSERT_TRUE(table);
        tabletest::appendNames(*table, {"a", "b"});
    }
    // The name is matched without regard to case: the existing "Items.DBF" keeps its spelling, and
    // no second file appears. Its records and old layout are gone.
    ASSERT_TRUE(Table::create(dir / "ITEMS.dbf", {{"ONLY", FieldType::Character, 3, 0}}));
    EXPECT_TRUE(std::filesystem::exists(dir / "Items.DBF"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
    auto table = tabletest::openOrFail(dir / "items.dbf");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->recCount(), 0u);
    EXPECT_EQ(table->fieldCount(), 1);
    EXPECT_EQ(table->field(1).name, "ONLY");
}

}  // namespace
}  // namespace vldx::xbase
