// Where the deck breaks its lists over lines, and how wide a line may be.

#include <gtest/gtest.h>

#include <fstream>

#include "cases/generator/deck_line.h"
#include "cases/generator/generate_deck.h"
#include "deck_fixture.h"
#include "tables/registry.h"
#include "xbase/table.h"

namespace vldx::cases::generator {
namespace {

using testing::DeckFixture;
using testing::numbered;
using testing::SeedRecord;
using testing::series;

// n blanks, the indent of continuation lines. For example, sp(17) lines up under the first name
// after "PACKAGE  LABGRP  ", which is 17 characters long.
std::string sp(int n) { return std::string(static_cast<size_t>(n), ' '); }

// The lines from the first that begins with `from` up to, not including,
// the next one that begins with `to`; trailing blanks removed.
std::vector<std::string> section(const std::vector<std::string>& lines, const std::string& from, const std::string& to)
{
    std::vector<std::string> out;
    bool in = false;
    for (const std::string& l : lines) {
        // rfind with position 0 matches only at the start, so this is a starts-with test. Once
        // inside, only `to` is tested, so a line that begins with both markers opens the section
        // rather than closing it.
        if (!in && l.rfind(from, 0) == 0)
            in = true;
        else if (in && l.rfind(to, 0) == 0)
            break;
        // The opening line is kept and the closing line is not. If `from` never appears the result
        // is empty; if `to` never follows, the section runs to the last line.
        if (in) out.push_back(text::trimRight(l));
    }
    return out;
}

std::string names(const std::string& stem, int first, int last)
{
    std::string out;
    // Names joined by two blanks: names("G", 1, 3) gives "G1  G2  G3". A first greater than last
    // gives an empty string.
    for (int i = first; i <= last; ++i) out += (i > first ? "  " : "") + stem + std::to_string(i);
    return out;
}

class BoundaryTest : public DeckFixture {
protected:
    // A case of one package whose material has `isotopes` isotopes in `groups` groups.
    std::vector<std::string> deckWith(int isotopes, int groups)
    {
        std::vector<SeedRecord> rows, rfrac;
        // One material row per isotope or group, whichever count is larger. Past the smaller count
        // its last name repeats: 2 isotopes and 4 groups give I1/G1, I2/G2, I2/G3, I2/G4.
        for (int i = 1; i <= std::max(isotopes, groups); ++i)
            rows.push_back(materialRow("MIXX", "I" + std::to_string(std::min(i, isotopes)),
                                       "G" + std::to_string(std::min(i, groups)), "2"));
        for (int g = 1; g <= groups; ++g)
            rfrac.push_back(numbered({{"IPCGRP", "G" + std::to_string(g)}, {"NSEV", "8"}}, "RFRAC", series("0.", 8)));
        addRecords("PACKAGE", {packageRecord("PACKX", "MIXX")});
        addRecords("MATERIAL", rows);
        addRecords("RFRAC", rfrac);
        CaseState s = linkCase();
        s.packages = {"PACKX"};
        DeckResult r = generateDeck(s);
        // The ternary calls stop() only when the deck did stop. The lines are returned either way.
        EXPECT_FALSE(r.stopped) << (r.stopped ? r.stop()->text : "");
        return r.lines;
    }
};

TEST_F(BoundaryTest, GroupLinesBreakBeforeTheSixthEleventhAndSixteenth)
{
    const std::string first = "PACKAGE  LABGRP  " + names("G", 1, 5);
    struct Case {
        int groups;
        std::vector<std::string> lines;
    } cases[] = {
        {5, {first}},
        {6, {first, sp(17) + "G6"}},
        {16, {first, sp(17) + names("G", 6, 10), sp(17) + names("G", 11, 15), sp(17) + "G16"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.groups);
        // TearDown then SetUp gives each case a fresh database, so records added for one group
        // count do not pile onto the next.
        TearDown();
        SetUp();
        // Five groups fill the first line. The sixth starts a continuation indented 17 under G1,
        // and sixteen groups take lines of 5, 5, 5 and 1.
        EXPECT_EQ(section(deckWith(1, c.groups), "PACKAGE  LABGRP", "SHIPMENT"), c.lines);
    }
}

TEST_F(BoundaryTest, IsotopeLinesHoldEightAndTheLastNine)
{
    const std::string first = "SHIPMENT  LABISO  " + names("I", 1, 8);
    std::vector<std::string> all65{first};
    // After the first line's eight names, isotopes 9 to 56 fill six lines of eight. The last line
    // takes nine (57 to 65), so 65 isotopes need eight lines and 65 never stands alone on a ninth.
    for (int i = 9; i < 57; i += 8) all65.push_back(sp(18) + names("I", i, i + 7));
    all65.push_back(sp(18) + names("I", 57, 65));
    struct Case {
        int isotopes;
        std::vector<std::string> lines;
    } cases[] = {{8, {first}}, {9, {first, sp(18) + "I9"}}, {65, all65}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.isotopes);
        TearDown();
        SetUp();
        EXPECT_EQ(section(deckWith(c.isotopes, 1), "SHIPMENT  LABISO", "NORMAL"), c.lines);
    }
}

TEST_F(BoundaryTest, PasquillListsHoldFiveValuesPerLine)
{
    auto list = [](const std::string& prefix, std::string (*value)(int), int count) {
        std::vector<std::string> lines;
        for (int first = 1; first <= count; first += 5) {
            // The line starting at the 26th value takes all that remain. With the counts used
            // here, each line holds at most five: 26 gives five full lines and a sixth with value
            // 26 alone.
            const int last = first == 26 ? count : std::min(first + 4, count);
            std::string values;
            for (int i = first; i <= last; ++i) values += (i > first ? "  " : "") + value(i);
            // Both prefixes, sp(7)+"AREADA   " and sp(9)+"DFLEV  ", are 16 wide, so continuations
            // indented 16 line up under the first value.
            lines.push_back((first == 1 ? prefix : sp(16)) + values);
            if (last == count) break;
        }
        return lines;
    };
    for (int count : {5, 10, 26}) {
        SCOPED_TRACE(count);
        TearDown();
        SetUp();
        addRecords("PASQUILL", pasquillSet("PMANY", "E", count));
        CaseState s = linkCase();
        s.pasquillSet = "PMANY";
        s.pasquillCategory = "E";
        DeckResult r = generateDeck(s);
        ASSERT_FALSE(r.stopped) << r.stop()->text;
        std::vector<std::string> expected = list(sp(7) + "AREADA   ", areaValue, count);
        // The DFLEV lines follow the AREADA lines in the same section, which ends at the line that
        // starts with OTHER.
        for (const std::string& l : list(sp(9) + "DFLEV  ", levelValue, count)) expected.push_back(l);
        EXPECT_EQ(section(r.lines, sp(7) + "AREADA", "OTHER"), expected);
    }
}

TEST_F(BoundaryTest, SeverityHeadSplitsOnlyPastEightyCharacters)
{
    // The head is 34 characters. Six 6-digit values with two-blank gaps add 46, ending exactly at
    // column 80, so the first case stays on one line.
    const std::string head = sp(9) + "SEVFRC  NPOP=1  NMODE=1  ";
    const std::string six = "123456", ten = "1234567890";
    struct Case {
        std::vector<std::string> values;  // SEVFRC1 to SEVFRC6
        std::vector<std::string> lines;
        size_t firstWidth;  // shown trimmed: the cut is after the blanks
    } cases[] = {
        {{six, six, six, six, six, six}, {head + "123456  123456  123456  123456  123456  123456"}, 80},
        {{six, six, six, six, six, "1234567"},
         {head + "123456  123456  123456  123456  123456", sp(17) + "1234567"},
         72},
        // Columns 81 and 82 blank: the cut is still within the first 80.
        {{six, six, six, ten, ten, "1"}, {head + "123456  123456  123456  1234567890", sp(17) + "1234567890  1"}, 68},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values.back());
        TearDown();
        SetUp();
        std::vector<SeedRecord> zones;
        // Three zones, NPOP 1 to 3, of accident SPLIT, each with six severity values. Only zone 1
        // is compared; its section ends where the line for NPOP=2 begins.
        for (const char* p : {"1", "2", "3"})
            zones.push_back(
                numbered({{"ACCNAME", "SPLIT"}, {"NM", "1 "}, {"NSEV", "6"}, {"NPOP", p}}, "SEVFRC", c.values));
        addRecords("SEVFRC", zones);
        addRecords("ARATMZ", {numbered({{"ACCNAME", "SPLIT"}, {"NM", "1 "}}, "ARATMZ", {"1", "2", "3"})});
        CaseState s = linkCase();
        s.parameterSet = "SEV6";
        s.accidentSet = "SPLIT";
        DeckResult r = generateDeck(s);
        ASSERT_FALSE(r.stopped) << r.stop()->text;
        std::vector<std::string> zone1 = section(r.lines, head, sp(17) + "NPOP=2");
        EXPECT_EQ(zone1, c.lines);
        // The trimmed first line's width: 80 for six values, 72 when the sixth moves down, 68 when
        // the fifth does.
        EXPECT_EQ(c.lines[0].size(), c.firstWidth);
    }
}

// Lines continue past the sixth, twelfth and eighteenth severity category,
// the emergency costs past the third, ninth and fifteenth.
TEST_F(BoundaryTest, SeverityCountsStartTheirContinuationLines)
{
    struct Case {
        int nsev;
        size_t releaseLines;  // per group
        size_t costLines;
    } cases[] = {{3, 1, 1},  {4, 1, 2},  {7, 2, 2},  {9, 2, 2},  {10, 2, 3},
                 {12, 2, 3}, {15, 3, 3}, {16, 3, 4}, {18, 3, 4}, {20, 4, 4}};
    // Release lines hold six values per group: 7 needs 2, 15 needs 3, 20 needs 4. The first cost
    // line holds three and later ones six: 4 needs 2, 10 needs 3, 16 needs 4.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nsev);
        TearDown();
        SetUp();
        const std::string n = std::to_string(c.nsev);
        addRecords("DBPARAM", {parameterSet("N" + n, c.nsev, 0)});
        addRecords("ECONOMIC", {numbered({{"ECONNAME", "COSTS"}, {"NSEV", n}}, "EMRCST", series("5.", c.nsev, "E3"))});
        std::vector<SeedRecord> rfrac;
        for (const char* g : {"GRPA", "GRPB", "GRPC"})
            rfrac.push_back(numbered({{"IPCGRP", g}, {"NSEV", n}}, "RFRAC", series("1.", c.nsev, "E-1")));
        addRecords("RFRAC", rfrac);
        CaseState s = linkCase();
        s.parameterSet = "N" + n;
        s.economicSet = "COSTS";
        s.accidentData = s.aerosolData = s.respData = false;
        DeckResult r = generateDeck(s);
        ASSERT_FALSE(r.stopped) << r.stop()->text;
        // One block of releaseLines per group, GRPA, GRPB and GRPC, between the RELEASE and AREADA
        // lines, hence the factor 3.
        EXPECT_EQ(section(r.lines, "RELEASE", sp(7) + "AREADA").size(), 3 * c.releaseLines);
        EXPECT_EQ(section(r.lines, "ECONOMIC  EMRCST", "EOF").size(), c.costLines);
    }
}

// The counts in the order the engine reads them: isotopes, categories,
// groups, radial areas, Pasquill areas.
TEST_F(BoundaryTest, DimenCountsTheIsotopesBeforeTheGroups)
{
    // Deck line index 2. deckWith(5, 3) sets five isotopes and three groups, and the 8 between
    // them matches the NSEV 8 of deckWith's RFRAC records.
    EXPECT_EQ(text::trimRight(deckWith(5, 3)[2]), "DIMEN    5   8   3   2  3");
}

TEST_F(BoundaryTest, RadialRunningNumbersOfTwoDigits)
{
    std::vector<SeedRecord> radii;
    for (int n = 1; n <= 11; ++n)
        radii.push_back({{"NORAD", "1"},
                         {"NPOP", n < 10 ? std::to_string(n) : std::string(1, char('A' + n - 10))},
                         {"RADIST1", std::to_string(n)}});
    addRecords("RADIST", radii);
    addRecords("DBPARAM", {parameterSet("NRAD1", 8, 1)});
    CaseState s = linkCase();
    s.parameterSet = "NRAD1";
    DeckResult r = generateDeck(s);
    ASSERT_FALSE(r.stopped) << r.stop()->text;
    std::vector<std::string> lines = section(r.lines, "OTHER   RADIST", sp(8) + "BDF=");
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[0], "OTHER   RADIST   NPOP=1  1");
    EXPECT_EQ(lines[8], sp(17) + "NPOP=9  9");
    // A two-digit number widens only its own line; the 17-blank indent stays.
    EXPECT_EQ(lines[9], sp(17) + "NPOP=10  10");
    EXPECT_EQ(lines[10], sp(17) + "NPOP=11  11");
}

TEST_F(BoundaryTest, TitleOfEightyCharactersFillsTheLine)
{
    CaseState s = linkCase();
    // Eighty characters, with a distinct last one so that a cut would show. The first line comes
    // out 88 long, so the title is kept whole.
    s.title = std::string(79, 'T') + "X";
    DeckResult r = generateDeck(s);
    ASSERT_FALSE(r.stopped);
    EXPECT_EQ(r.lines[0].size(), 88u);
}

// Param.dbf as another program may have laid it out: its counts in fields
// of three digits, the first record "WIDE" with IRNKC holding the bytes
// `irnkc`, aligned as they stand.
void writeWideParameters(const std::string& dir, const std::string& irnkc)
{
    const tables::TableDescription* d = tables::findTable("DBPARAM");
    ASSERT_NE(d, nullptr);
    std::vector<xbase::FieldInfo> layout = d->layout();
    size_t at = 1;  // IRNKC's place in the record, after the deletion flag
    bool before = true;
    for (xbase::FieldInfo& f : layout) {
        // Every numeric field is narrowed to three digits. The lengths of the fields before IRNKC
        // are summed into at, while IRNKC's own length is not, since before turns false on
        // reaching it.
        if (f.type == xbase::FieldType::Numeric) f.length = 3;
        if (f.name == "IRNKC") before = false;
        if (before) at += static_cast<size_t>(f.length);
    }
    const std::string path = dir + "/" + d->fileName;
    ASSERT_TRUE(xbase::Table::create(path, layout).isOk());
    {
        auto t = xbase::Table::open(path, {false, false});
        ASSERT_TRUE(t.isOk());
        xbase::Table& table = *t.value();
        ASSERT_TRUE(table.append().isOk());
        for (const auto& [field, v] : std::vector<std::pair<std::string, std::string>>{
                 {"PARANAME", "WIDE"}, {"IUOPT", "1"}, {"ISEN", "1"}, {"NSEV", "8"}, {"NAREAS", "0"}})
            ASSERT_TRUE(table.putString(table.fieldPos(field), v).isOk()) << field;
        ASSERT_TRUE(table.createIndex("Param", "paraname").isOk());
        ASSERT_TRUE(table.close().isOk());
    }
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    unsigned char head[10];
    file.read(reinterpret_cast<char*>(head), sizeof head);
    // dBase header bytes 8 and 9 hold the header length, low byte first. For a 353-byte header (97
    // + 256×1) and at 13, the write lands at byte 366, inside record 1.
    file.seekp(static_cast<std::streamoff>(head[8] + 256 * head[9] + at));
    // Raw bytes go straight over the field, bypassing putString, so alignments such as "7  " reach
    // the file exactly as given.
    file.write(irnkc.data(), static_cast<std::streamsize>(irnkc.size()));
    ASSERT_TRUE(file.good());
}

// A count goes into its two columns as the number the field holds, however
// another program aligned it; a blank one reads 0 as in every xBase program.
TEST_F(DeckFixture, CountsGoInAsTheNumberStored)
{
    struct Case {
        const char* irnkc;
        const char* parm;
    } cases[] = {{"  1", "PARM     1  3"}, {"  7", "PARM     7  3"}, {"7  ", "PARM     7  3"},
                 {"   ", "PARM     0  3"}, {" -9", "PARM    -9  3"}, {" 99", "PARM    99  3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.irnkc);
        writeWideParameters(db.path(), c.irnkc);
        CaseState s = linkCase();
        s.parameterSet = "WIDE";
        DeckResult r = generateDeck(s);
        ASSERT_FALSE(r.stopped) << r.stop()->text;
        // Deck line index 3 is the PARM line. Its first 13 characters cover the count's columns
        // and the value after it.
        EXPECT_EQ(r.lines[3].substr(0, 13), c.parm);
    }
}

// A count the two columns cannot hold would go in as "**".
TEST_F(DeckFixture, ACountWiderThanItsColumnsRefusesTheDeck)
{
    // 100 needs three columns, and -10 needs three with its sign. Either one stops the deck with
    // no lines, and the message names the field, table, key and record number.
    for (const char* irnkc : {"100", "-10"}) {
        SCOPED_TRACE(irnkc);
        writeWideParameters(db.path(), irnkc);
        CaseState s = linkCase();
        s.parameterSet = "WIDE";
        DeckResult r = generateDeck(s);
        ASSERT_TRUE(r.stopped);
        EXPECT_TRUE(r.lines.empty());
        EXPECT_EQ(r.stop()->text, "IRNKC of DBPARAM: PARANAME=WIDE (Record 1) is " + std::string(irnkc) +
                                      " and does NOT Fit its two Columns in the Input File!");
    }
}

TEST(DeckLineTest, OnlyAValuePastColumnEightyEightMakesALineTooLong)
{
    const std::string v10(10, 'V');
    Line fits(std::string(78, ' '));
    // 78 blanks plus a ten-character value end at column 88, the limit passed. The empty values
    // after it add only separators, and those do not overflow the line.
    fits.joined({v10, "", "", ""});  // trailing separators only
    EXPECT_EQ(fits.overflowingValue(88), "");
    Line exact(std::string(78, ' '));
    exact.value(v10);
    EXPECT_EQ(exact.overflowingValue(88), "");
    // From 71 blanks, "A", "B" and an empty value with their separators push LONGVALUE1 past
    // column 88. overflowingValue names that first value to cross the limit, not the "C" after it.
    Line over(std::string(71, ' '));
    over.joined({"A", "B", "", "LONGVALUE1", "C"});
    EXPECT_EQ(over.overflowingValue(88), "LONGVALUE1");
}

}  // namespace
}  // namespace vldx::cases::generator
