// Text files: lines imported one per record.

#include <gtest/gtest.h>

#include "support/faulty_files.h"
#include "table_test_support.h"

namespace vldx::xbase {
namespace {

using tabletest::Dir;

struct ImportCase {
    const char* what;
    std::string text;
    std::vector<std::string> lines;  // the first field of each record, blanks removed at the end
};

// Each case is imported into a table whose first field is 10 characters wide and whose second is a
// 2-digit number. One record already stands before the import, so the imported lines become
// records 2 onward.
TEST(TableText, ImportMakesOneRecordPerLine)
{
    // Lines longer than 10 characters are cut to the width: "0123456789abcdef" keeps "0123456789".
    // When a line is exactly the width, its CR LF still ends the line and adds no record of its
    // own. A lone CR inside a line is kept as data. "\n\r\nx\n" yields three records: "", "" and
    // "x".
    const ImportCase cases[] = {
        {"LF", "alpha\nbeta\n", {"alpha", "beta"}},
        {"CR LF", "alpha\r\nbeta\r\n", {"alpha", "beta"}},
        {"last line without end", "alpha\nbeta", {"alpha", "beta"}},
        {"empty lines", "\n\r\nx\n", {"", "", "x"}},
        {"empty file", "", {}},
        {"bytes unchanged", std::string("a\tb,\"c\"\xB2\x1A") + "\n", {std::string("a\tb,\"c\"\xB2\x1A")}},
        {"cut at the width", "0123456789abcdef\r\n", {"0123456789"}},
        {"CR inside a line", "a\rb\n", {"a\rb"}},
        {"exactly the width then CR LF", "0123456789\r\n", {"0123456789"}},
    };
    for (const ImportCase& c : cases) {
        Dir dir;
        const std::string path = dir / "lines.dbf";
        ASSERT_TRUE(Table::create(path, {{"TEXTFLD", FieldType::Character, 10, 0}, {"N", FieldType::Numeric, 2, 0}}));
        auto table = tabletest::openOrFail(path);
        tabletest::appendNames(*table, {"existing"});
        dir.write("in.txt", c.text);
        // The file is written as in.txt but asked for as IN.TXT, so the import must find it under
        // another case spelling.
        ASSERT_TRUE(table->importLines(dir / "IN.TXT")) << c.what << ": " << table->status().toString();
        ASSERT_EQ(table->recCount(), 1 + c.lines.size()) << c.what;
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            ASSERT_TRUE(table->goTo(static_cast<std::uint32_t>(i + 2)));
            std::string got = table->getString(1);
            // For an all-blank field, find_last_not_of gives npos, npos + 1 wraps to 0, and the
            // whole string is erased. An empty line therefore compares as "".
            got.erase(got.find_last_not_of(' ') + 1);
            EXPECT_EQ(got, c.lines[i]) << c.what << " line " << i + 1;
            // The import fills only the first field, so the numeric field stays at its two blanks.
            EXPECT_EQ(table->getString(2), "  ") << c.what;
        }
    }
}

// Two files differ only in case. The import reads the one whose spelling matches the path given
// exactly, not the other.
TEST(TableText, ImportReadsTheFileOfTheSpellingGivenWhereThereAreTwo)
{
    Dir dir;
    const std::string path = dir / "lines.dbf";
    ASSERT_TRUE(Table::create(path, {{"TEXTFLD", FieldType::Character, 10, 0}}));
    auto table = tabletest::openOrFail(path);
    dir.write("RESULT.TXT", "other\n");
    dir.write("result.txt", "chosen\n");
    ASSERT_TRUE(table->importLines(dir / "result.txt")) << table->status().toString();
    ASSERT_EQ(table->recCount(), 1u);
    ASSERT_TRUE(table->goTo(1));
    EXPECT_EQ(table->getString(1).substr(0, 6), "chosen");
}

TEST(TableText, ImportOfAMissingFileFails)
{
    Dir dir;
    const std::string path = dir / "lines.dbf";
    ASSERT_TRUE(Table::create(path, {{"TEXTFLD", FieldType::Character, 10, 0}}));
    auto table = tabletest::openOrFail(path);
    EXPECT_EQ(table->importLines(dir / "absent.txt").code(), StatusCode::NotFound);
    // A failed import adds no record to the table.
    EXPECT_EQ(table->recCount(), 0u);
}

// A line whose record reached the file but whose count did not was told as
// not added: no later append may bring it in among the records.
TEST(TableText, ALineRefusedAfterItsRecordWasWrittenStaysOut)
{
    Dir dir;
    const std::string path = dir / "lines.dbf";
    ASSERT_TRUE(Table::create(path, {{"TEXTFLD", FieldType::Character, 10, 0}}));
    {
        auto table = tabletest::openOrFail(path);
        // The index is made and the table closed, so that the open below can attach the index
        // through the faulty files.
        ASSERT_TRUE(table->createIndex("lines", "textfld"));
        ASSERT_TRUE(table->close());
    }
    dir.write("in.txt", "refused\n");
    {
        vldx::testing::FaultyFiles files;
        auto table = Table::open(path, {.shared = false, .files = &files});
        ASSERT_TRUE(table && (*table)->attachIndex("lines.ntx"));
        // The header's date and count: the write after the record's.
        files.decide = [](const vldx::testing::FaultyFiles::Call& c) {
            // Every 7-byte write fails with ENOSPC, and every other call goes through with no
            // error.
            const bool count = c.kind == vldx::testing::FaultyFiles::Kind::Write && c.size == 7;
            return vldx::testing::FaultyFiles::Fault{.error = count ? ENOSPC : 0};
        };
        EXPECT_FALSE((*table)->importLines(dir / "in.txt"));
        // Writes are allowed again so that the close succeeds.
        files.reset();
        ASSERT_TRUE((*table)->close());
    }
    auto table = tabletest::openOrFail(path);
    ASSERT_TRUE(table->attachIndex("lines.ntx"));
    // After the reopen, a new append and an index-order scan must show only "later", padded to 10
    // characters. The refused record must appear neither in the count nor in the index.
    tabletest::appendNames(*table, {"later"});
    std::vector<std::string> shown;
    for (Status s = table->goTop(); s && !table->eof(); s = table->skip(1)) shown.push_back(table->getString(1));
    EXPECT_EQ(shown, std::vector<std::string>{"later     "});
}

}  // namespace
}  // namespace vldx::xbase
