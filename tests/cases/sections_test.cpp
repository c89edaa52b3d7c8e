// Lines of single sections whose form depends on which fields are filled.

#include <gtest/gtest.h>

#include "cases/generator/generate_deck.h"
#include "deck_fixture.h"

namespace vldx::cases::generator {
namespace {

using testing::DeckFixture;
using testing::SeedRecord;
using SectionTest = DeckFixture;

std::vector<std::string> linesBeginning(const std::vector<std::string>& lines, const std::string& head)
{
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (l.rfind(head, 0) == 0) out.push_back(text::trimRight(l));
    return out;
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

TEST_F(SectionTest, EmptyLinkEntryEndsTheRouteButNotTheModes)
{
    CaseState s = linkCase();
    s.links = {"L1", "", "L3"};
    DeckResult r = generateDeck(s);
    ASSERT_FALSE(r.stopped) << r.stop()->text;
    EXPECT_EQ(linesBeginning(r.lines, "LINK"), std::vector<std::string>{"LINK  1  100  80  10  500  1.0E-6  R  1"});
    // Mode 3 still has its shipment rows.
    EXPECT_EQ(linesBeginning(r.lines, "ISOTOPES  -3").size(), 2u);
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

}  // namespace
}  // namespace vldx::cases::generator
