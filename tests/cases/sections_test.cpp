// Lines of single sections whose form depends on which fields are filled.

#include <gtest/gtest.h>

#include <algorithm>

#include "cases/generator/generate_deck.h"
#include "deck_fixture.h"

namespace vldx::cases::generator {
namespace {

using testing::DeckFixture;
using testing::numbered;
using testing::SeedRecord;
using testing::series;
using SectionTest = DeckFixture;

std::vector<std::string> linesBeginning(const std::vector<std::string>& lines, const std::string& head)
{
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (l.rfind(head, 0) == 0) out.push_back(text::trimRight(l));
    return out;
}

// The lines from the first that begins with `head`, `count` of them, trailing
// blanks removed.
std::vector<std::string> linesFrom(const std::vector<std::string>& lines, const std::string& head, size_t count)
{
    auto at = std::find_if(lines.begin(), lines.end(), [&head](const std::string& l) { return l.rfind(head, 0) == 0; });
    std::vector<std::string> out;
    for (; at != lines.end() && out.size() < count; ++at) out.push_back(text::trimRight(*at));
    return out;
}

SeedRecord linkRecord(const std::string& name, const std::string& mode)
{
    return {{"LINKNAME", name}, {"LMODE", mode},     {"LDIST", "100"}, {"LSPED", "80"}, {"LPOPD", "10"},
            {"LVDEN", "500"},   {"LARAT", "1.0E-6"}, {"LZONE", "R"},   {"LTYPE", "1"}};
}

// The lines between the first "ECONOMIC" or blank-led economic line and "EOF".
std::vector<std::string> economicLines(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    bool in = false;
    for (const std::string& l : lines) {
        if (l.rfind("EOF", 0) == 0) break;
        if (l.rfind("ECONOMIC", 0) == 0 || l.rfind("          ONSCST", 0) == 0 || l.rfind("          EMRCST", 0) == 0)
            in = true;
        if (in) out.push_back(text::trimRight(l));
    }
    return out;
}

TEST_F(SectionTest, EconomicLinesFollowTheirFirstFields)
{
    auto record = [](const std::string& name, const std::string& econf, const std::string& onscst1,
                     const std::string& emrcst1) {
        SeedRecord r{{"ECONNAME", name}, {"NSEV", "8"}, {"ECONF", econf}, {"ONSCST1", onscst1}, {"EMRCST1", emrcst1}};
        for (int i = 2; i <= 4; ++i) r.emplace_back("ONSCST" + std::to_string(i), std::to_string(i));
        for (int i = 2; i <= 8; ++i) r.emplace_back("EMRCST" + std::to_string(i), std::to_string(10 + i));
        return r;
    };
    addRecords("ECONOMIC",
               {record("NOECONF", "", "1", "11"), record("ONLYEMR", "", "", "11"), record("NOEMR", "1.1", "1", "")});
    const std::string more = std::string(17, ' ') + "14  15  16  17  18";
    struct Case {
        const char* set;
        std::vector<std::string> lines;
    } cases[] = {
        {"NOECONF", {"ECONOMIC  ONSCST  1  2  3  4", "          EMRCST  11  12  13", more}},
        {"ONLYEMR", {"ECONOMIC  EMRCST  11  12  13", more}},
        {"NOEMR", {"ECONOMIC  ECONF  1.1", "          ONSCST  1  2  3  4"}},
    };
    for (const Case& c : cases) {
        CaseState s = linkCase();
        s.economicSet = c.set;
        DeckResult r = generateDeck(s);
        ASSERT_FALSE(r.stopped) << r.stop()->text;
        EXPECT_EQ(economicLines(r.lines), c.lines) << c.set;
    }
}

TEST_F(SectionTest, RadialTripleNeedsItsFirstField)
{
    addRecords("RADIST", {{{"NORAD", "1"},
                           {"NPOP", "1"},
                           {"RADIST1", "1"},
                           {"RADIST5", "5"},
                           {"RADIST7", "7"},
                           {"RADIST13", "13"},
                           {"RADIST15", "15"}}});
    addRecords("DBPARAM", {parameterSet("NRAD1", 8, 1)});
    CaseState s = linkCase();
    s.parameterSet = "NRAD1";
    s.countryData = false;
    DeckResult r = generateDeck(s);
    ASSERT_FALSE(r.stopped) << r.stop()->text;
    EXPECT_EQ(linesBeginning(r.lines, "OTHER"), std::vector<std::string>{"OTHER   RADIST   NPOP=1  1"});
    std::vector<std::string> triples;  // 25 blanks, then a value
    for (const std::string& l : linesBeginning(r.lines, std::string(25, ' ')))
        if (l[25] != ' ') triples.push_back(l);
    EXPECT_EQ(triples, (std::vector<std::string>{std::string(25, ' ') + "7", std::string(25, ' ') + "13    15"}));
}

// A blank link name (a row another program left, which sorts first) names
// no link: the route goes on past it, so that every mode with shipment
// rows has its route lines.
TEST_F(SectionTest, EmptyLinkEntryIsPassedOver)
{
    CaseState s = linkCase();
    s.links = {"", "L1", ""};
    DeckResult r = generateDeck(s);
    ASSERT_FALSE(r.stopped) << r.stop()->text;
    EXPECT_EQ(linesBeginning(r.lines, "LINK"), std::vector<std::string>{"LINK  1  100  80  10  500  1.0E-6  R  1"});
    EXPECT_EQ(linesBeginning(r.lines, "ISOTOPES  -1").size(), 2u);
}

// A link's mode kept right-aligned (" 1", which the link check takes as
// mode 1) is the same mode as "1 ": one set of shipments, found in NORMAL,
// ARATMZ and SEVFRC. Beside its route line, as stored, the deck is that of
// two links of "1 ".
TEST_F(SectionTest, AModeKeptRightAlignedIsTheSameMode)
{
    addRecords("LINK", {{{"LINKNAME", "L1B"},
                         {"LMODE", " 1"},
                         {"LDIST", "100"},
                         {"LSPED", "80"},
                         {"LPOPD", "10"},
                         {"LVDEN", "500"},
                         {"LARAT", "1.0E-6"},
                         {"LZONE", "R"},
                         {"LTYPE", "1"}}});
    const auto withoutRoute = [](const CaseState& s) {
        DeckResult r = generateDeck(s);
        EXPECT_FALSE(r.stopped) << r.stop()->text;
        std::erase_if(r.lines, [](const std::string& l) { return l.rfind("LINK", 0) == 0; });
        return r.lines;
    };
    CaseState same = linkCase();
    same.links = {"L1", "L1"};
    CaseState aligned = linkCase();
    aligned.links = {"L1", "L1B"};
    EXPECT_EQ(withoutRoute(aligned), withoutRoute(same));
}

// Another xBase program pads text with NUL bytes where this one pads with
// blanks, and the windows show such text as the text before them. The deck
// takes it the same way: a mode, a material, an isotope, a group or a number
// so padded is the one padded with blanks, and no NUL reaches the deck.
TEST_F(SectionTest, TextPaddedWithNulBytesIsTakenAsPaddedWithBlanks)
{
    const DeckResult blankPadded = generateDeck(linkCase());
    ASSERT_FALSE(blankPadded.stopped) << blankPadded.stop()->text;
    const struct {
        const char* table;
        std::uint32_t recno;
        const char* field;
        std::string text;
        size_t width;
    } kPadded[] = {
        {"LINK", 1, "LMODE", "1", 2},           {"LINK", 1, "LDIST", "100", 10},
        {"PACKAGE", 1, "LABMAT", "MIX1", 10},   {"PACKAGE", 1, "PKGSIZ", "1.5", 10},
        {"MATERIAL", 1, "LIBSAV", "CS137", 10}, {"MATERIAL", 3, "IPCGRP", "GRPB", 10},
        {"COUNTRY", 1, "RS", "0.87", 10},       {"RADIST", 2, "RADIST4", "", 10},
    };
    for (const auto& p : kPadded) {
        SCOPED_TRACE(std::string(p.table) + " " + p.field);
        setField(p.table, p.recno, p.field, p.text + std::string(p.width - p.text.size(), '\0'));
        const DeckResult r = generateDeck(linkCase());
        EXPECT_FALSE(r.stopped) << (r.stopped ? r.stop()->text : "");
        EXPECT_EQ(r.lines, blankPadded.lines);
        setField(p.table, p.recno, p.field, p.text);
    }
}

// A name padded with NUL bytes, in the table looked up or in the case (a
// window's list carries the name as the table that fills it stores it), is
// the name padded with blanks: each set, package, link, group and isotope is
// found either way.
TEST_F(SectionTest, NamesPaddedWithNulBytesAreFound)
{
    const DeckResult blankPadded = generateDeck(linkCase());
    ASSERT_FALSE(blankPadded.stopped) << blankPadded.stop()->text;
    const auto nulPadded = [](const std::string& name, size_t width) {
        return name + std::string(width - name.size(), '\0');
    };
    const auto expectSameDeck = [&](const CaseState& s) {
        const DeckResult r = generateDeck(s);
        EXPECT_FALSE(r.stopped) << (r.stopped ? r.stop()->text : "");
        EXPECT_EQ(r.notices.size(), blankPadded.notices.size());
        EXPECT_EQ(r.lines, blankPadded.lines);
    };
    const struct {
        const char* table;
        const char* field;
        std::string name;
        size_t width;
        std::vector<std::uint32_t> records;
    } kStored[] = {
        {"DBPARAM", "PARANAME", "DEMO", 12, {1}},
        {"ECONOMIC", "ECONNAME", "ECO", 12, {1, 2, 3, 4}},
        {"COUNTRY", "COUNNAME", "LAND", 12, {1}},
        {"PASQUILL", "PASQNAME", "PSET", 12, {1, 2, 3}},
        {"LINK", "LINKNAME", "L1", 12, {1}},
        {"PACKAGE", "PACKAGE", "PACK1", 12, {1}},
        {"NORMAL", "NORMNAME", "NORM", 12, {1}},
        {"ARATMZ", "ACCNAME", "ACC", 12, {1}},
        {"SEVFRC", "ACCNAME", "ACC", 12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"RFRAC", "IPCGRP", "GRPA", 10, {1, 4, 7, 10}},
        {"DBDEFINE", "ISONAM", "CS137", 10, {1}},
    };
    for (const auto& t : kStored) {
        SCOPED_TRACE(std::string(t.table) + " stores " + t.field + " padded with NUL bytes");
        for (std::uint32_t recno : t.records) setField(t.table, recno, t.field, nulPadded(t.name, t.width));
        expectSameDeck(linkCase());
        for (std::uint32_t recno : t.records) setField(t.table, recno, t.field, t.name);
    }
    CaseState named = linkCase();
    for (std::string* name : {&named.parameterSet, &named.economicSet, &named.countrySet, &named.pasquillSet,
                              &named.normalSet, &named.accidentSet, &named.packages[0], &named.links[0]})
        *name = nulPadded(text::trimRight(*name), 12);
    SCOPED_TRACE("the case's names padded with NUL bytes");
    expectSameDeck(named);
}

// A case another xBase program stored carries its texts as stored there,
// padded with NUL bytes where this program pads with blanks: the deck is
// that of the case padded with blanks, without a NUL byte in it.
TEST_F(SectionTest, CaseTextsPaddedWithNulBytesAreTakenAsPaddedWithBlanks)
{
    const auto nulPadded = [](const std::string& t, size_t width) { return t + std::string(width - t.size(), '\0'); };
    for (const CaseState& blanks : {linkCase(), aggregateCase(CaseWindow::Edit)}) {
        SCOPED_TRACE(blanks.aggregateData ? "aggregate case" : "link case");
        const DeckResult expected = generateDeck(blanks);
        ASSERT_FALSE(expected.stopped) << expected.stop()->text;
        CaseState nuls = blanks;
        nuls.title = nulPadded(blanks.title, 80);
        nuls.form = nulPadded("NONUNIT", 10);
        nuls.shipments = nulPadded(blanks.shipments, 10);
        nuls.pasquillCategory = nulPadded(blanks.pasquillCategory, 1);
        for (std::string& m : nuls.modes) m = nulPadded(text::trimRight(m), 2);
        for (std::string& d : nuls.distances) d = nulPadded(text::trimRight(d), 10);
        const DeckResult r = generateDeck(nuls);
        EXPECT_FALSE(r.stopped) << (r.stopped ? r.stop()->text : "");
        EXPECT_EQ(testing::deckText(r.lines), testing::deckText(expected.lines));
    }
}

// Another program may store a link's mode with a leading zero or a point
// ("01", "1."): it is mode 1 still, with its normal and accident data.
TEST_F(SectionTest, AModeStoredAsAnotherNumberTextIsTheSameMode)
{
    CaseState s = linkCase();
    s.links = {"L1"};
    const DeckResult expected = generateDeck(s);
    ASSERT_FALSE(expected.stopped) << expected.stop()->text;
    for (const char* stored : {"01", "1."}) {
        SCOPED_TRACE(stored);
        setField("LINK", 1, "LMODE", stored);
        DeckResult r = generateDeck(s);
        ASSERT_FALSE(r.stopped) << r.stop()->text;
        // The route line carries the mode as stored.
        EXPECT_EQ(linesBeginning(r.lines, "LINK"),
                  std::vector<std::string>{"LINK  " + std::string(stored) + "  100  80  10  500  1.0E-6  R  1"});
        std::erase_if(r.lines, [](const std::string& l) { return l.rfind("LINK", 0) == 0; });
        std::vector<std::string> others = expected.lines;
        std::erase_if(others, [](const std::string& l) { return l.rfind("LINK", 0) == 0; });
        EXPECT_EQ(r.lines, others);
    }
}

TEST_F(SectionTest, NoCountryLineStartsTheOtherSectionWithoutRadii)
{
    CaseState s = linkCase();
    s.parameterSet = "SEV6";  // no radial areas
    DeckResult r = generateDeck(s);
    ASSERT_FALSE(r.stopped) << r.stop()->text;
    EXPECT_EQ(linesBeginning(r.lines, "OTHER"), std::vector<std::string>{"OTHER   BDF=0.05"});
    CaseState off = s;
    off.normalData = false;
    DeckResult r2 = generateDeck(off);
    EXPECT_EQ(linesBeginning(r2.lines, "NORMAL"), std::vector<std::string>{"NORMAL  RPD=6"});
}

// Each count and option of the header in its own columns.
TEST_F(SectionTest, ParmTakesEachValueInItsPlace)
{
    addRecords("DBPARAM", {{{"PARANAME", "ORDER"},
                            {"IRNKC", "1"},
                            {"IUOPT", "2"},
                            {"ISEN", "4"},
                            {"NRAD", "0"},
                            {"NSEV", "8"},
                            {"NAREAS", "0"}}});
    struct Case {
        int analysis;
        const char* parm;
    } cases[] = {{1, "PARM     1  1  2  4  0"}, {2, "PARM     1  2  2  4  0"}, {3, "PARM     1  3  2  4  0"}};
    for (const Case& c : cases) {
        CaseState s = linkCase();
        s.parameterSet = "ORDER";
        s.analysisButton = c.analysis;
        s.pasquillButton = 0;
        DeckResult r = generateDeck(s);
        ASSERT_FALSE(r.stopped) << r.stop()->text;
        EXPECT_EQ(linesBeginning(r.lines, "PARM"), std::vector<std::string>{c.parm}) << c.analysis;
    }
}

TEST_F(SectionTest, ABlankDensityLeavesOutThePopdenLine)
{
    for (const char* field : {"POPDEN1", "POPDEN2", "POPDEN3"}) {
        SCOPED_TRACE(field);
        TearDown();
        SetUp();
        setField("COUNTRY", 1, field, "");
        DeckResult r = generateDeck(linkCase());
        ASSERT_FALSE(r.stopped) << r.stop()->text;
        EXPECT_TRUE(linesBeginning(r.lines, "POPDEN").empty());
    }
}

// Modes 10 and 12 are stored as "10" and "12", written in ascending order
// whatever the order of the links, each once however many links it has; a
// set name of all twelve characters is found; and each of the 25 values
// keeps its place.
TEST_F(SectionTest, NormalBlocksOfTwoDigitModes)
{
    static const char* const fields[] = {"FTZNR",  "FTZNS",  "FTZNU",   "VELR",  "VELS",  "VELU",   "CREWNO",
                                         "ADSTCW", "HANDNO", "STOPTIM", "MINST", "TIMZR", "FMINCL", "PDST",
                                         "RST",    "DTSTOR", "PDSTOR",  "RSTOR", "PPV",   "FRSHR",  "FCTST",
                                         "FTLFWY", "TCNTPR", "TCNTPS",  "TCNTPU"};
    std::vector<SeedRecord> normal;
    for (const std::string m : {"10", "12"}) {
        SeedRecord r{{"NORMNAME", "NORMAL-SET12"}, {"NM", m}};
        for (int i = 0; i < 25; ++i) r.emplace_back(fields[i], m + "." + std::to_string(i + 1));
        normal.push_back(r);
    }
    addRecords("NORMAL", normal);
    addRecords("LINK", {linkRecord("L12", "12"), linkRecord("L10", "10")});
    CaseState s = linkCase();
    s.normalSet = "NORMAL-SET12";
    s.links = {"L12", "L10", "L12"};
    s.countryData = false;
    DeckResult r = generateDeck(s);
    ASSERT_FALSE(r.stopped) << r.stop()->text;
    EXPECT_TRUE(r.notices.empty());
    const std::string sp17(17, ' ');
    EXPECT_EQ(linesFrom(r.lines, "NORMAL", 10),
              (std::vector<std::string>{
                  "NORMAL  NMODE=10  10.1  10.2  10.3  10.4  10.5", sp17 + "10.6  10.7  10.8  10.9  10.10",
                  sp17 + "10.11  10.12  10.13  10.14  10.15", sp17 + "10.16  10.17  10.18  10.19  10.20",
                  sp17 + "10.21  10.22  10.23  10.24  10.25", "        NMODE=12  12.1  12.2  12.3  12.4  12.5",
                  sp17 + "12.6  12.7  12.8  12.9  12.10", sp17 + "12.11  12.12  12.13  12.14  12.15",
                  sp17 + "12.16  12.17  12.18  12.19  12.20", sp17 + "12.21  12.22  12.23  12.24  12.25"}));
    // Two modes of two packages.
    EXPECT_EQ(linesBeginning(r.lines, "ISOTOPES").size(), 4u);
}

TEST_F(SectionTest, EveryCountryValueUnderItsKeyInItsOrder)
{
    for (const auto& [field, v] : std::vector<std::pair<const char*, const char*>>{
             {"FNOATT", "2"}, {"CULVL", "4.0E4"}, {"BRATE", "3.3E-4"}, {"ITRAIN", "1"}})
        setField("COUNTRY", 1, field, v);
    CaseState s = linkCase();
    s.parameterSet = "SEV6";  // no radial areas
    s.normalData = false;
    DeckResult r = generateDeck(s);
    ASSERT_FALSE(r.stopped) << r.stop()->text;
    const std::string sp8(8, ' ');
    EXPECT_EQ(linesFrom(r.lines, "NORMAL", 6),
              (std::vector<std::string>{"NORMAL  RPD=6", sp8 + "RR=1", sp8 + "RS=0.87", sp8 + "RU=0.018",
                                        sp8 + "FNOATT=2", "ACCIDENT ARATMZ  NMODE=1  3.0E-07  3.0E-07  3.0E-07"}));
    EXPECT_EQ(
        linesFrom(r.lines, "OTHER", 7),
        (std::vector<std::string>{"OTHER   BDF=0.05", sp8 + "XFARM=0.5", sp8 + "CULVL=4.0E4", sp8 + "BRATE=3.3E-4",
                                  sp8 + "EVACUATION 1", sp8 + "ITRAIN=1", "ECONOMIC  ECONF  1.2"}));
}

// The material section takes a material's rows by group, as the table's
// index orders them; the rows after its ISOTOPES line stand as they were
// added.
TEST_F(SectionTest, MaterialRowsByGroupAndShipmentRowsAsAdded)
{
    addRecords("PACKAGE", {packageRecord("PACKO", "MIXO")});
    addRecords("MATERIAL", {numbered(materialRow("MIXO", "ISOZ", "GZ", "2"), "RPCVAL", series("9.", 8)),
                            numbered(materialRow("MIXO", "ISOA", "GA", "2"), "RPCVAL", series("8.", 8))});
    addRecords("RFRAC", {numbered({{"IPCGRP", "GZ"}, {"NSEV", "8"}}, "RFRAC", series("0.", 8)),
                         numbered({{"IPCGRP", "GA"}, {"NSEV", "8"}}, "RFRAC", series("0.", 8))});
    CaseState s = linkCase();
    s.packages = {"PACKO"};
    DeckResult r = generateDeck(s);
    ASSERT_FALSE(r.stopped) << r.stop()->text;
    const std::string sp28(28, ' ');
    EXPECT_EQ(linesFrom(r.lines, "MATERIAL", 4),
              (std::vector<std::string>{"MATERIAL  RPCVAL  NISO=ISOA  8.1  8.2  8.3  8.4", sp28 + "8.5  8.6  8.7  8.8",
                                        std::string(18, ' ') + "NISO=ISOZ  9.1  9.2  9.3  9.4",
                                        sp28 + "9.5  9.6  9.7  9.8"}));
    EXPECT_EQ(linesFrom(r.lines, "ISOTOPES", 3),
              (std::vector<std::string>{"ISOTOPES  -1  12  1  0.1  1  0  MIXO", "ISOZ  1.0E12  GZ   2",
                                        "ISOA  1.0E12  GA   2"}));
}

}  // namespace
}  // namespace vldx::cases::generator
