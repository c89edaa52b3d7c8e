// The program directory as the build assembles it, in the copy made for the
// tests, which no run of the program touches: every table of the registry
// in its place with its exact layout, the records of its text file and the
// index files the reindex command builds; and every look-up that the case
// generator makes for the two example cases finds its data.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/runtime/files.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text.h"
#include "support/status_check.h"
#include "tables/field_spec.h"
#include "tables/registry.h"
#include "xbase/table.h"

namespace {

namespace fs = std::filesystem;
using vldx::tables::TableDescription;
using vldx::xbase::Table;

// The program directory comes from a build-time definition, and the example database is its
// Example subdirectory; kDataDir points at the text files in the source tree that the tables'
// contents are checked against.
const std::string kProgramDir = VLDX_TEST_PROGRAM_DIR;
const std::string kExampleDir = kProgramDir + "/Example";
const std::string kDataDir = std::string(VLDX_SOURCE_DIR) + "/data";

// Tables with a text file under data/program live in the program directory,
// all others in the example database.
bool inProgramDir(const TableDescription& table)
{
    // The check is only whether the text file exists, so a class with no file under data/program
    // is looked for in the example database even if it has no text file there either.
    return fs::exists(kDataDir + "/program/" + table.className + ".txt");
}

std::string dataFileOf(const TableDescription& table)
{
    // For a class X with no program text file, the result is <source>/data/example/X.txt; the same
    // rule picks the directory in openTable, so the text file and the table always come from the
    // same side.
    return kDataDir + (inProgramDir(table) ? "/program/" : "/example/") + table.className + ".txt";
}

// Records in a text file: lines that are neither blank nor comments, less the header.
std::uint32_t recordsInDataFile(const TableDescription& table)
{
    std::ifstream in(dataFileOf(table));
    std::string line;
    std::uint32_t lines = 0;
    // A line that holds only a carriage return counts as blank, so files with Windows line ends
    // give the same count. A file that cannot be opened reads no lines and counts zero.
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#' && line != "\r") ++lines;
    // The first counted line is the header, so three counted lines mean two records; with no
    // counted lines the result is zero rather than wrapping below zero.
    return lines == 0 ? 0 : lines - 1;
}

// Only entries with a reindex key are built by the reindex command. The result points into the
// description's own index list, and it drives the attached files, the expected order count and the
// expected file names alike.
std::vector<const vldx::tables::IndexEntry*> builtIndexes(const TableDescription& table)
{
    std::vector<const vldx::tables::IndexEntry*> built;
    for (const auto& index : table.indexes)
        if (!index.reindexKey.empty()) built.push_back(&index);
    return built;
}

// Opens a table where the build put it, with its built index files attached
// in the order the class declares them and order 1 selected.
std::unique_ptr<Table> openTable(const std::string& className)
{
    // An unknown class records a failure and yields nullptr, so every caller guards the result
    // with ASSERT_TRUE before using it.
    const TableDescription* table = vldx::tables::findTable(className);
    if (!table) {
        ADD_FAILURE() << "no table class " << className;
        return nullptr;
    }
    const std::string dir = inProgramDir(*table) ? kProgramDir : kExampleDir;
    // Every table is opened shared and read-only, so no test can change the copy it checks.
    auto opened = Table::open(vldx::files::join(dir, table->fileName), {.shared = true, .readOnly = true});
    if (!opened) {
        ADD_FAILURE() << opened.status().toString();
        return nullptr;
    }
    // Attaching in declaration order numbers the orders the same way, so order 1 is the first
    // built index, and every seekFound below must pass a key in that index's form.
    for (const auto* index : builtIndexes(*table)) {
        EXPECT_TRUE((*opened)->attachIndex(vldx::files::join(dir, index->fileName)))
            << className << ": " << index->fileName;
    }
    // A table with no built index has no order to select and is read in record order.
    if ((*opened)->orderCount() > 0) {
        EXPECT_TRUE((*opened)->setOrder(1));
    }
    return std::move(*opened);
}

std::string get(const Table& t, const char* field)
{
    // A position of zero or below is taken as an unknown field: the expectation fails and names
    // the field, and an empty string is returned so the caller's comparison fails instead of
    // reading a bad position.
    const int pos = t.fieldPos(field);
    EXPECT_GT(pos, 0) << field;
    return pos > 0 ? t.getString(pos) : std::string();
}

// Unlike get, this does not check the position, so a misspelt field name goes straight to
// getNumber.
double number(const Table& t, const char* field) { return t.getNumber(t.fieldPos(field)); }

// Two decimals is the form in which NSEV and the material categories are joined into the index
// keys seeked below.
std::string two(double n) { return vldx::numbers::str(n, 2); }

// A seek that returns an error counts as a miss, just like a seek that finds no record.
bool seekFound(Table& t, const std::string& key) { return t.seek(key).isOk() && t.found(); }

// The stored values of `field` of every record whose first field equals `title`.
std::vector<std::string> childValues(const std::string& className, const std::string& title, const char* field)
{
    std::vector<std::string> values;
    auto t = openTable(className);
    if (!t) return values;
    // This is a full scan rather than a seek, and it compares the stored, padded TITLE exactly, so
    // the title passed in must carry the same trailing padding.
    for (vldx::testing::expectOk(t->goTop()); !t->eof(); vldx::testing::expectOk(t->skip()))
        if (get(*t, "TITLE") == title) values.push_back(get(*t, field));
    return values;
}

TEST(ExampleDatabase, EveryTableHasItsLayoutRecordsAndIndexes)
{
    for (const TableDescription* table : vldx::tables::allTables()) {
        SCOPED_TRACE(table->className);
        auto t = openTable(table->className);
        ASSERT_TRUE(t);
        // An assertion here ends the whole test. A mismatched count has to stop things before the
        // per-field loop, because that loop asks the table for positions it may not have.
        ASSERT_EQ(t->fieldCount(), static_cast<int>(table->fields.size()));
        for (std::size_t i = 0; i < table->fields.size(); ++i) {
            const auto& want = table->fields[i];
            // Table fields are numbered from 1, while the description's fields are counted from 0.
            const auto& have = t->field(static_cast<int>(i) + 1);
            EXPECT_EQ(have.name, want.dbfName);
            EXPECT_EQ(have.type, want.type) << want.dbfName;
            EXPECT_EQ(have.length, want.length) << want.dbfName;
            EXPECT_EQ(have.decimals, want.decimals) << want.dbfName;
        }
        // The record count must match the non-blank, non-comment lines of the text file less its
        // header, which ties each table to its source text.
        EXPECT_EQ(t->recCount(), recordsInDataFile(*table));
        // A table with no built indexes must end up with no orders.
        EXPECT_EQ(t->orderCount(), static_cast<int>(builtIndexes(*table).size()));
    }
}

// A stored value that its field's checks refuse would hold a newcomer in the
// first record they edit, with a message about a value they did not type.
TEST(ExampleDatabase, EveryStoredValuePassesItsFieldsChecks)
{
    for (const TableDescription* table : vldx::tables::allTables()) {
        auto t = openTable(table->className);
        ASSERT_TRUE(t) << table->className;
        for (std::uint32_t recno = 1; recno <= t->recCount(); ++recno) {
            ASSERT_TRUE(t->goTo(recno));
            for (std::size_t i = 0; i < table->fields.size(); ++i) {
                const auto& field = table->fields[i];
                // A field without a spec has no checks and is skipped.
                if (!field.spec) continue;
                const std::string stored = t->getString(static_cast<int>(i) + 1);
                // An empty result means the value passes. value_or is used so that the message is
                // printed only when a check refuses.
                const auto refused = vldx::tables::check(*field.spec, stored);
                EXPECT_FALSE(refused) << table->className << " record " << recno << " " << field.symbol << " \""
                                      << stored << "\": " << refused.value_or("");
            }
        }
    }
}

// Other programs take an index's key from its header: the expression as text
// and the key size, which with STR() without a length is the field's own width.
TEST(ExampleDatabase, IndexHeadersHoldTheRebuiltKeyAndItsSize)
{
    // Each entry gives the class, the position of the index in that class's list (SEVFRC is
    // checked at both 0 and 1) and the expected key size.
    const std::tuple<const char*, std::size_t, int> keys[] = {
        {"SEVFRC", 0, 15},   {"SEVFRC", 1, 17},   {"RFRAC", 0, 12},    {"RESP", 0, 4},      {"RADIST", 0, 3},
        {"PASQUILL", 0, 13}, {"DBPARAM", 0, 12},  {"PACKAGE", 0, 12},  {"NORMAL", 0, 14},   {"MATERIAL", 0, 20},
        {"LINK", 0, 12},     {"ECONOMIC", 0, 14}, {"RIDUDE", 0, 4},    {"ARATMZ", 0, 14},   {"COUNTRY", 0, 12},
        {"DBDEFINE", 0, 10}, {"MAIN", 0, 80},     {"MAINLINK", 0, 92}, {"MAINNORM", 0, 82}, {"MAINPACK", 0, 92},
    };
    for (const auto& [className, entry, keySize] : keys) {
        const auto& index = vldx::tables::findTable(className)->indexes.at(entry);
        SCOPED_TRACE(index.fileName);
        // All these files are read from the example directory, so none of the listed classes may
        // live in the program directory.
        std::ifstream in(kExampleDir + "/" + index.fileName, std::ios::binary);
        std::string header(1024, '\0');
        // A file shorter than 1024 bytes fails the read and stops this entry.
        ASSERT_TRUE(in.read(header.data(), static_cast<std::streamsize>(header.size())));
        // Reads two bytes low byte first: the bytes 0x50 0x00 give 80.
        const auto u16 = [&](std::size_t at) {
            return static_cast<unsigned char>(header[at]) | static_cast<unsigned char>(header[at + 1]) << 8;
        };
        EXPECT_EQ(u16(0), 6);  // a plain index: no FOR condition
        EXPECT_EQ(u16(14), keySize);
        // For MAIN, with a key size of 80, the value at offset 12 must be 88.
        EXPECT_EQ(u16(12), keySize + 8);
        // The key text runs from offset 22 up to the first NUL and must equal the reindex key
        // character for character.
        EXPECT_EQ(header.substr(22, header.find('\0', 22) - 22), index.reindexKey);
        EXPECT_EQ(header[278], 0);  // not UNIQUE
    }
}

TEST(ExampleDatabase, HoldsExactlyTheTableAndIndexFilesAsTheClassesSpellThem)
{
    // Tables in the program directory and their indexes are left out, because the example
    // directory must hold only the example database.
    std::set<std::string> expected;
    for (const TableDescription* table : vldx::tables::allTables()) {
        if (inProgramDir(*table)) continue;
        expected.insert(table->fileName);
        for (const auto* index : builtIndexes(*table)) expected.insert(index->fileName);
    }
    std::set<std::string> present;
    // The comparison is by exact file name, so a file spelt in another case, or any extra file or
    // subdirectory, fails the test.
    for (const auto& entry : fs::directory_iterator(kExampleDir)) present.insert(entry.path().filename().string());
    EXPECT_EQ(present, expected);

    // These two files are checked by path alone, apart from the registry.
    EXPECT_TRUE(fs::exists(kProgramDir + "/PATH.DBF"));
    EXPECT_TRUE(fs::exists(kProgramDir + "/RRWRUNIN.DBF"));
}

TEST(ExampleDatabase, ResourceCaseTableIsEmptyWithTheCurrentLayout)
{
    // This is opened by path, outside openTable, because the resource case table is not where the
    // registry places MAIN.
    auto t = Table::open(kProgramDir + "/Resource/MAIN.DBF", {.shared = true, .readOnly = true});
    ASSERT_TRUE(t) << t.status().toString();
    EXPECT_EQ((*t)->fieldCount(), 27);
    EXPECT_EQ((*t)->recCount(), 0u);
}

TEST(ExampleDatabase, FixedTablesHoldWhatTheProgramReliesOn)
{
    auto path = openTable("WHATPATH");
    ASSERT_TRUE(path);
    ASSERT_EQ(path->recCount(), 1u);
    vldx::testing::expectOk(path->goTop());
    // The single WHATPATH record must hold a DBFPATH that is blank after trimming.
    EXPECT_EQ(vldx::text::trim(get(*path, "DBFPATH")), "");

    auto form = openTable("FORM");
    ASSERT_TRUE(form);
    bool nonunit = false;
    for (vldx::testing::expectOk(form->goTop()); !form->eof(); vldx::testing::expectOk(form->skip()))
        nonunit = nonunit || get(*form, "FORM") == "NONUNIT   ";
    EXPECT_TRUE(nonunit);

    auto mode = openTable("MODE");
    ASSERT_TRUE(mode);
    std::vector<std::string> codes;
    for (vldx::testing::expectOk(mode->goTop()); !mode->eof(); vldx::testing::expectOk(mode->skip()))
        codes.push_back(get(*mode, "NM"));
    // The codes are compared in the order the scan visits them, which is the order 1 index when
    // MODE has a built index and record order otherwise. One-digit codes carry a trailing space.
    const std::vector<std::string> left = {"1 ", "2 ", "3 ", "4 ", "5 ", "6 ", "7 ", "8 ", "9 ", "10", "11", "12"};
    EXPECT_EQ(codes, left);
}

// Follows one case the way the generator does and reports every look-up that misses.
void expectCaseComplete(Table& cases)
{
    // An ASSERT inside this helper returns only from the helper, so one broken case does not stop
    // the next case from being checked.
    const std::string title = get(cases, "TITLE");
    SCOPED_TRACE(vldx::text::trimRight(title));

    auto param = openTable("DBPARAM");
    ASSERT_TRUE(param);
    ASSERT_TRUE(seekFound(*param, get(cases, "PARANAME")));
    // NSEV, formatted with two decimals, is the suffix of the RFRAC, RIDUDE, RESP, SEVFRC and
    // ECONOMIC keys below.
    const std::string nsev = two(number(*param, "NSEV"));
    const double nrad = number(*param, "NRAD");

    // Packages and their materials.
    std::set<std::string> groups, isotopes;
    std::set<int> categories;
    auto package = openTable("PACKAGE");
    auto material = openTable("MATERIAL");
    ASSERT_TRUE(package && material);
    const auto packages = childValues("MAINPACK", title, "PACKAGE");
    EXPECT_FALSE(packages.empty());
    for (const std::string& name : packages) {
        ASSERT_TRUE(seekFound(*package, name)) << name;
        const std::string labmat = get(*package, "LABMAT");
        ASSERT_TRUE(seekFound(*material, labmat)) << labmat;
        // The seek lands on the first material with this LABMAT, and records with the same LABMAT
        // follow it in order 1. The loop therefore walks forward until LABMAT changes or the table
        // ends, and the sets fold away duplicates from packages that share a material.
        for (; !material->eof() && get(*material, "LABMAT") == labmat; vldx::testing::expectOk(material->skip())) {
            groups.insert(get(*material, "IPCGRP"));
            isotopes.insert(get(*material, "LIBSAV"));
            categories.insert(static_cast<int>(number(*material, "IDISP")));
        }
    }

    // Modes: from the links of a link case, from the mode rows of an aggregate case.
    std::set<std::string> modes;
    // Only "L" marks a link case; any other value is treated as an aggregate case.
    if (get(cases, "NORMLINK") == "L") {
        auto link = openTable("LINK");
        ASSERT_TRUE(link);
        for (const std::string& name : childValues("MAINLINK", title, "LINKNAME")) {
            ASSERT_TRUE(seekFound(*link, name)) << name;
            modes.insert(get(*link, "LMODE"));
        }
    } else {
        for (const std::string& nm : childValues("MAINNORM", title, "NM")) modes.insert(nm);
    }
    EXPECT_FALSE(modes.empty());

    auto rfrac = openTable("RFRAC");
    // Each key is a group followed by the two-decimal NSEV text.
    for (const std::string& g : groups) EXPECT_TRUE(seekFound(*rfrac, g + nsev)) << g;
    auto define = openTable("DBDEFINE");
    ASSERT_TRUE(rfrac && define);
    for (const std::string& iso : isotopes) EXPECT_TRUE(seekFound(*define, iso)) << iso;
    // Each flag set to "Y" requires a row for every material category, keyed by the category in
    // two-decimal form followed by NSEV.
    for (const auto& [flag, cls] : {std::pair{"LUSERAER", "RIDUDE"}, std::pair{"LUSERESP", "RESP"}}) {
        if (get(cases, flag) != "Y") continue;
        auto fractions = openTable(cls);
        ASSERT_TRUE(fractions);
        for (int c : categories) EXPECT_TRUE(seekFound(*fractions, two(c) + nsev)) << cls << " " << c;
    }

    // MODE is scanned once for each mode, so a mode is found whatever order MODE is in.
    auto mode = openTable("MODE");
    ASSERT_TRUE(mode);
    for (const std::string& m : modes) {
        bool listed = false;
        for (vldx::testing::expectOk(mode->goTop()); !mode->eof(); vldx::testing::expectOk(mode->skip()))
            listed = listed || get(*mode, "NM") == m;
        EXPECT_TRUE(listed) << "mode " << m;
    }
    if (get(cases, "LUSERAGG") == "Y") {
        auto normal = openTable("NORMAL");
        ASSERT_TRUE(normal);
        for (const std::string& m : modes)
            EXPECT_TRUE(seekFound(*normal, get(cases, "NORMNAME") + m)) << "NORMAL mode " << m;
    }
    if (get(cases, "LUSERACC") == "Y") {
        const std::string acc = get(cases, "ACCNAME");
        auto rates = openTable("ARATMZ");
        auto severity = openTable("SEVFRC");
        ASSERT_TRUE(rates && severity);
        // Order 2 is the second SEVFRC index, whose key is the accident set name, the mode and
        // NSEV joined together.
        ASSERT_TRUE(severity->setOrder(2));
        for (const std::string& m : modes) {
            EXPECT_TRUE(seekFound(*rates, acc + m)) << "ARATMZ mode " << m;
            // After the seek, three consecutive records must belong to the same accident set and
            // mode, with NPOP 1, 2 and 3 in that order.
            ASSERT_TRUE(seekFound(*severity, acc + m + nsev)) << "SEVFRC mode " << m;
            for (const char* zone : {"1", "2", "3"}) {
                EXPECT_EQ(get(*severity, "ACCNAME") + get(*severity, "NM"), acc + m);
                EXPECT_EQ(get(*severity, "NPOP"), zone);
                vldx::testing::expectOk(severity->skip());
            }
        }
    }
    // Each tuple is a flag, a class and a seek key. The key is built even when its flag is not
    // "Y".
    for (const auto& [flag, cls, key] : {std::tuple{"LCOUNTRY", "COUNTRY", get(cases, "COUNNAME")},
                                         std::tuple{"LECONOMY", "ECONOMIC", get(cases, "ECONNAME") + nsev}}) {
        if (get(cases, flag) != "Y") continue;
        auto data = openTable(cls);
        ASSERT_TRUE(data);
        EXPECT_TRUE(seekFound(*data, key)) << cls;
    }

    const double ipsqb = number(cases, "IPSQB");
    // With IPSQB 1 the six class percentages must add up to exactly 100. With 2 the named PASQUILL
    // set must have as many consecutive records as its NAREAS. Any other value checks nothing.
    if (ipsqb == 1) {
        double sum = 0;
        for (const char* f : {"PASQPRCA", "PASQPRCB", "PASQPRCC", "PASQPRCD", "PASQPRCE", "PASQPRCF"})
            sum += number(cases, f);
        EXPECT_EQ(sum, 100);
    } else if (ipsqb == 2) {
        auto pasquill = openTable("PASQUILL");
        ASSERT_TRUE(pasquill);
        const std::string key = get(cases, "PASQNAME") + get(cases, "PASQKAT");
        ASSERT_TRUE(seekFound(*pasquill, key));
        const double areas = number(*pasquill, "NAREAS");
        int records = 0;
        for (; !pasquill->eof() && get(*pasquill, "PASQNAME") + get(*pasquill, "PASQKAT") == key;
             vldx::testing::expectOk(pasquill->skip()))
            ++records;
        EXPECT_EQ(records, areas);
    }
    if (nrad > 0) {
        auto radist = openTable("RADIST");
        ASSERT_TRUE(radist);
        // The filter captures nrad by value and keeps only the RADIST records whose NORAD equals
        // it; exactly three such zones must follow.
        ASSERT_TRUE(radist->setFilter([nrad](const Table& t) { return number(t, "NORAD") == nrad; }));
        int zones = 0;
        for (; !radist->eof(); vldx::testing::expectOk(radist->skip())) ++zones;
        EXPECT_EQ(zones, 3);
    }
}

TEST(ExampleDatabase, EveryLookUpOfTheLinkAndTheAggregateCaseFindsItsData)
{
    // Cases are visited in MAIN's order 1 when MAIN has a built index.
    auto cases = openTable("MAIN");
    ASSERT_TRUE(cases);
    std::set<std::string> kinds;
    for (vldx::testing::expectOk(cases->goTop()); !cases->eof(); vldx::testing::expectOk(cases->skip())) {
        kinds.insert(get(*cases, "NORMLINK"));
        expectCaseComplete(*cases);
    }
    // There must be at least one aggregate case and one link case, and no other kind.
    EXPECT_EQ(kinds, (std::set<std::string>{"A", "L"}));
}

}  // namespace
