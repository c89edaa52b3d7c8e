// The reference tables written by an independent engine, read through Table:
// layouts, counts and bytes, hidden deleted records, and their indexes walked
// and sought in the engine's order.

#include <algorithm>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "support/status_check.h"
#include "table_test_support.h"

namespace vldx::xbase {
namespace {

using tabletest::fixturePath;

// The values expected for one reference file. headerLength is 32 + 32 per field + 2 (226 for six
// fields), and recordLength is 1 plus the sum of the field widths (ARATMZ: 1 + 2 + 12 + 25 + 10 +
// 10 + 10 = 70).
struct Layout {
    const char* file;
    std::uint32_t records;
    std::uint16_t headerLength;
    std::uint16_t recordLength;
    std::vector<FieldInfo> fields;
};

const std::vector<Layout>& layouts()
{
    using T = FieldType;
    // A function-local static is built once, so ValuesIn reads stable storage that lives for the
    // whole run.
    static const std::vector<Layout> all = {
        {"ARATMZ.DBF",
         36,
         226,
         70,
         {{"NM", T::Character, 2, 0},
          {"ACCNAME", T::Character, 12, 0},
          {"DESCRIP", T::Character, 25, 0},
          {"ARATMZ1", T::Character, 10, 0},
          {"ARATMZ2", T::Character, 10, 0},
          {"ARATMZ3", T::Character, 10, 0}}},
        {"SEVFRC.DBF",
         40,
         226,
         38,
         {{"NM", T::Character, 2, 0},
          {"NPOP", T::Character, 1, 0},
          {"ACCNAME", T::Character, 12, 0},
          {"NSEV", T::Numeric, 2, 0},
          {"SEVFRC1", T::Character, 10, 0},
          {"SEVFRC2", T::Character, 10, 0}}},
        {"AERSOL.DBF",
         30,
         130,
         15,
         {{"IDISP", T::Numeric, 2, 0}, {"NSEV", T::Numeric, 2, 0}, {"AERSOL1", T::Character, 10, 0}}},
        {"RADIST.DBF",
         45,
         130,
         14,
         {{"NORAD", T::Numeric, 2, 0}, {"NPOP", T::Character, 1, 0}, {"RADIST1", T::Character, 10, 0}}},
        {"PASQUILL.DBF",
         540,
         226,
         41,
         {{"PASQNAME", T::Character, 12, 0},
          {"PASQKAT", T::Character, 1, 0},
          {"RELHEIGH", T::Character, 5, 0},
          {"NAREAS", T::Numeric, 2, 0},
          {"AREADA", T::Character, 10, 0},
          {"DFLEV", T::Character, 10, 0}}},
        {"LINK.DBF",
         32000,
         354,
         110,
         {{"LINKNAME", T::Character, 12, 0},
          {"DESCRIP", T::Character, 25, 0},
          {"LMODE", T::Character, 2, 0},
          {"LDIST", T::Character, 10, 0},
          {"LSPED", T::Character, 10, 0},
          {"LPOPD", T::Character, 10, 0},
          {"LVDEN", T::Character, 10, 0},
          {"LARAT", T::Character, 10, 0},
          {"LZONE", T::Character, 10, 0},
          {"LTYPE", T::Character, 10, 0}}},
    };
    return all;
}

// Lets gtest print a failing parameter as its file name.
void PrintTo(const Layout& layout, std::ostream* out) { *out << layout.file; }

class ReferenceTable : public ::testing::TestWithParam<Layout> {};

TEST_P(ReferenceTable, LayoutCountAndEveryFieldMatchTheFileBytes)
{
    const Layout& expected = GetParam();
    // Deleted records are shown, so the walk visits all 36 records of ARATMZ and can reach
    // expected.records.
    auto table =
        tabletest::openOrFail(fixturePath(expected.file), {.shared = true, .readOnly = true, .hideDeleted = false});
    ASSERT_TRUE(table);
    ASSERT_EQ(table->fieldCount(), static_cast<int>(expected.fields.size()));
    for (int i = 1; i <= table->fieldCount(); ++i) {
        const FieldInfo& f = table->field(i);
        const FieldInfo& e = expected.fields[static_cast<std::size_t>(i) - 1];
        EXPECT_EQ(f.name, e.name);
        EXPECT_EQ(f.type, e.type) << f.name;
        EXPECT_EQ(f.length, e.length) << f.name;
        EXPECT_EQ(f.decimals, e.decimals) << f.name;
    }
    EXPECT_EQ(table->recordLength(), expected.recordLength);
    EXPECT_EQ(table->recCount(), expected.records);

    const std::string bytes = tabletest::readBytes(fixturePath(expected.file));
    std::uint32_t seen = 0;
    ASSERT_TRUE(table->goTop());
    for (; !table->eof(); vldx::testing::expectOk(table->skip(1))) {
        ++seen;
        ASSERT_EQ(table->recNo(), seen);
        // Each record's offset is computed from the header: record 2 of ARATMZ starts at 226 + 70
        // = 296.
        std::size_t at = expected.headerLength + std::size_t{seen - 1} * expected.recordLength;
        // The first byte of each record is its deletion flag, where '*' marks a deleted record.
        EXPECT_EQ(table->isDeleted(), bytes[at] == '*');
        ++at;
        for (int i = 1; i <= table->fieldCount(); ++i) {
            const auto width = static_cast<std::size_t>(expected.fields[static_cast<std::size_t>(i) - 1].length);
            // Fields are compared as raw, untrimmed bytes, each slice starting where the previous
            // field ended.
            ASSERT_EQ(table->getString(i), bytes.substr(at, width)) << "record " << seen << " field " << i;
            at += width;
        }
    }
    EXPECT_TRUE(table->status()) << table->status().toString();
    EXPECT_EQ(seen, expected.records);
}

// Each test is named after the file without its extension, for example "ARATMZ".
INSTANTIATE_TEST_SUITE_P(Fixtures, ReferenceTable, ::testing::ValuesIn(layouts()), [](const auto& info) {
    return std::string(info.param.file).substr(0, std::string(info.param.file).find('.'));
});

// Deleted records are hidden here, so only 35 of ARATMZ's 36 records are visited: record 5 is
// skipped, so the fourth and fifth records visited are 4 and 6.
TEST(ReferenceTableContent, AratmzHidesRecordFiveAndKeepsTheSuperscriptByte)
{
    auto table =
        tabletest::openOrFail(fixturePath("ARATMZ.DBF"), {.shared = true, .readOnly = true, .hideDeleted = true});
    ASSERT_TRUE(table);
    std::vector<std::uint32_t> visited;
    ASSERT_TRUE(table->goTop());
    for (; !table->eof(); vldx::testing::expectOk(table->skip(1))) visited.push_back(table->recNo());
    ASSERT_EQ(visited.size(), 35u);
    EXPECT_EQ(visited[3], 4u);
    EXPECT_EQ(visited[4], 6u);
    ASSERT_TRUE(table->goTo(1));
    // The lowercase name still finds DESCRIP. The 0xB2 byte comes back as stored, padded to the
    // 25-byte width.
    EXPECT_EQ(table->getString(table->fieldPos("descrip")), "Accident set 3\xB2          ");
    ASSERT_TRUE(table->goTo(5));
    EXPECT_TRUE(table->isDeleted());
}

TEST(ReferenceTableContent, NumbersReadFromTheEnginesFields)
{
    auto table = tabletest::openOrFail(fixturePath("AERSOL.DBF"), {.shared = true, .readOnly = true});
    ASSERT_TRUE(table);
    double sum = 0;
    ASSERT_TRUE(table->goTop());
    for (; !table->eof(); vldx::testing::expectOk(table->skip(1))) {
        const double idisp = table->getNumber(1);
        EXPECT_EQ(idisp, static_cast<int>(idisp));
        // IDISP is 2 wide, so a one-digit number reads back as text with a leading blank.
        EXPECT_EQ(table->getString(1), (idisp < 10 ? " " : "") + std::to_string(static_cast<int>(idisp)));
        sum += idisp;
    }
    EXPECT_GT(sum, 0);
}

// --- Index orders through Table -----------------------------------------------------

struct OrderCase {
    const char* table;
    // These are attached in this order; order then picks among them by position, starting at 1.
    std::vector<const char*> indexes;  // attached in this order
    int order;
    const char* list;
};

std::vector<std::uint32_t> readOrderList(const std::string& name)
{
    std::ifstream in(fixturePath(name));
    std::vector<std::uint32_t> recnos;
    std::string line;
    while (std::getline(in, line)) {
        // Blank lines and '#' comments are skipped. The record number is the text before the first
        // tab, or the whole line when there is no tab.
        if (line.empty() || line[0] == '#') continue;
        recnos.push_back(static_cast<std::uint32_t>(std::stoul(line.substr(0, line.find('\t')))));
    }
    return recnos;
}

void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.list; }

class ReferenceOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(ReferenceOrder, WalksTheIndexInTheEnginesOrder)
{
    const OrderCase& c = GetParam();
    auto table = tabletest::openOrFail(fixturePath(c.table), {.shared = true, .readOnly = true, .hideDeleted = true});
    ASSERT_TRUE(table);
    for (const char* index : c.indexes) ASSERT_TRUE(table->attachIndex(index)) << table->status().toString();
    ASSERT_TRUE(table->setOrder(c.order));
    const std::vector<std::uint32_t> expected = readOrderList(c.list);

    std::vector<std::uint32_t> forward;
    ASSERT_TRUE(table->goTop());
    // The walk stops once it is one longer than the list, so a walk that never reaches eof fails
    // the comparison instead of running forever.
    for (; !table->eof() && forward.size() <= expected.size(); vldx::testing::expectOk(table->skip(1)))
        forward.push_back(table->recNo());
    EXPECT_EQ(forward, expected);

    std::vector<std::uint32_t> backward;
    ASSERT_TRUE(table->goBottom());
    for (; !table->bof(); vldx::testing::expectOk(table->skip(-1))) {
        backward.push_back(table->recNo());
        // The same bound applies to the backward walk, counting from the bottom.
        if (backward.size() > expected.size()) break;
    }
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(backward, expected);
}

const OrderCase kOrders[] = {
    {"ARATMZ.DBF", {"aratmz.ntx"}, 1, "ARATMZ.order.txt"},
    {"SEVFRC.DBF", {"Sevfrc.ntx", "SEVFRC2"}, 1, "SEVFRC.order1.txt"},
    {"SEVFRC.DBF", {"Sevfrc.ntx", "SEVFRC2"}, 2, "SEVFRC.order2.txt"},
    {"AERSOL.DBF", {"Aersol.ntx"}, 1, "AERSOL.order.txt"},
    {"RADIST.DBF", {"RADIST.NTX"}, 1, "RADIST.order.txt"},
    {"PASQUILL.DBF", {"Pasquill.ntx"}, 1, "PASQUILL.order.txt"},
    {"PASQMOVE.DBF", {"Pasqmove.ntx"}, 1, "PASQMOVE.order.txt"},
    {"LINK.DBF", {"Link.ntx"}, 1, "LINK.order.txt"},
};

INSTANTIATE_TEST_SUITE_P(Fixtures, ReferenceOrder, ::testing::ValuesIn(kOrders), [](const auto& info) {
    std::string name = info.param.list;
    name = name.substr(0, name.find(".txt"));
    // Dots become underscores because gtest allows only letters, digits and underscores in
    // parameter names. For example, "SEVFRC.order1.txt" gives "SEVFRC_order1".
    for (char& ch : name)
        if (ch == '.') ch = '_';
    return name;
});

TEST(ReferenceSeek, LinkSeeksStopWhereTheEngineStopped)
{
    auto table =
        tabletest::openOrFail(fixturePath("LINK.DBF"), {.shared = true, .readOnly = true, .hideDeleted = true});
    ASSERT_TRUE(table);
    ASSERT_TRUE(table->attachIndex("Link.ntx")) << table->status().toString();
    ASSERT_TRUE(table->setOrder(1));
    std::ifstream in(fixturePath("LINK.seeks.txt"));
    std::string line;
    int checked = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string value, found, recno;
        // Each line holds the sought value, then "T" when the engine found it, then the record it
        // stopped on, where 0 means it ended at eof.
        std::getline(fields, value, '\t');
        std::getline(fields, found, '\t');
        std::getline(fields, recno, '\t');
        ASSERT_TRUE(table->seek(value)) << table->status().toString();
        EXPECT_EQ(table->found(), found == "T") << value;
        const std::uint32_t expected = static_cast<std::uint32_t>(std::stoul(recno));
        if (expected == 0) {
            EXPECT_TRUE(table->eof()) << value;
        } else {
            EXPECT_EQ(table->recNo(), expected) << value;
        }
        ++checked;
    }
    // Requires all 200 lines; a missing or short list file reads fewer lines and fails here.
    EXPECT_EQ(checked, 200);
}

}  // namespace
}  // namespace vldx::xbase
