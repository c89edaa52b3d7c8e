// Whole decks from the fixture database, compared with golden decks.

#include <gtest/gtest.h>

#include "cases/generator/generate_deck.h"
#include "deck_fixture.h"
#include "support/user_locale.h"

namespace vldx::cases::generator {
namespace {

using testing::DeckFixture;
using GenerateDeckTest = DeckFixture;

// Runs the generator and fails the test when the run stopped, printing the stop notice's text;
// stop() is only reached when stopped is set. The result is returned either way, so callers still
// check its lines and notices.
DeckResult complete(const CaseState& s)
{
    DeckResult r = generateDeck(s);
    EXPECT_FALSE(r.stopped) << (r.stopped ? r.stop()->text : "");
    return r;
}

// With every option on, the link case must write no notice at all and match the
// "link_every_option" golden deck line for line.
TEST_F(GenerateDeckTest, LinkCaseWithEveryOption)
{
    DeckResult r = complete(linkCase());
    EXPECT_TRUE(r.notices.empty());
    testing::expectGolden("link_every_option", r.lines);
}

// The two windows differ in the first distance line only.
TEST_F(GenerateDeckTest, AggregateCaseFromEachWindow)
{
    DeckResult edit = complete(aggregateCase(CaseWindow::Edit));
    DeckResult made = complete(aggregateCase(CaseWindow::New));
    testing::expectGolden("aggregate_edit_window", edit.lines);
    testing::expectGolden("aggregate_new_window", made.lines);
    // The sizes must agree before the loop, which indexes both decks with the same i; ASSERT ends
    // the test rather than reading past the shorter one.
    ASSERT_EQ(edit.lines.size(), made.lines.size());
    int differing = 0;
    for (size_t i = 0; i < edit.lines.size(); ++i) {
        if (edit.lines[i] == made.lines[i]) continue;
        ++differing;
        // The edit window writes blanks around the equals sign of the mode; the new-case window
        // writes none.
        EXPECT_EQ(edit.lines[i], "DISTKM  NMODE = 1  250");
        EXPECT_EQ(made.lines[i], "DISTKM  NMODE=1  250");
    }
    EXPECT_EQ(differing, 1);
    // The set holds mode 3 only: one warning for mode 1, and the run goes on.
    ASSERT_EQ(edit.notices.size(), 1u);
    // The warning's text and kind must match, and so must the flag after them.
    EXPECT_EQ(edit.notices[0], (Notice{{"NORMAL: NORM3 - Mode: 1 NOT found!",
                                        "DEFAULT NORMAL Data for NM 1 will be used.", BoxKind::Warning},
                                       true}));
}

TEST_F(GenerateDeckTest, PasquillFallbackWritesDefaultFrequencies)
{
    CaseState s = linkCase();
    // With category D the case's Pasquill data is inconsistent, so the run warns and falls back to
    // defaults instead of stopping.
    s.pasquillCategory = "D";
    DeckResult r = complete(s);
    ASSERT_EQ(r.notices.size(), 1u);
    EXPECT_EQ(r.notices[0], (Notice{{"Inconsistency in Pasquill Database!",
                                     "DEFAULT Pasquill Data for Cat. D will be used.", BoxKind::Warning},
                                    false,
                                    true}));
    ASSERT_TRUE(r.fallbackPercent.has_value());
    // The default puts all 100 percent in the fourth of the six places, where D falls in the order
    // A to F.
    EXPECT_EQ(*r.fallbackPercent, (std::array<double, 6>{0, 0, 0, 100, 0, 0}));
    testing::expectGolden("pasquill_fallback", r.lines);
}

TEST_F(GenerateDeckTest, CountryOptionOff)
{
    CaseState s = linkCase();
    s.countryData = false;
    testing::expectGolden("country_off", complete(s).lines);
}

TEST_F(GenerateDeckTest, SeverityCategoryCounts)
{
    for (const char* set : {"SEV6", "SEV13", "SEV19"}) {
        CaseState s = linkCase();
        s.parameterSet = set;
        // set + 3 skips "SEV", so the goldens are nsev_6, nsev_13 and nsev_19.
        testing::expectGolden(std::string("nsev_") + (set + 3), complete(s).lines);
    }
}

TEST_F(GenerateDeckTest, IncidentFreeOnlyWithoutOptions)
{
    CaseState s = aggregateCase(CaseWindow::New);
    s.parameterSet = "SEV6";
    s.analysisButton = 1;
    s.pasquillButton = 0;
    // The form is blank-padded to ten characters, the width the case carries it in.
    s.form = "UNIT      ";
    s.normalData = s.accidentData = s.respData = s.aerosolData = false;
    s.countryData = s.economicData = false;
    testing::expectGolden("incident_free_minimal", complete(s).lines);
}

// The user's locale, which the window layer takes up at start, changes no
// byte of a deck.
TEST_F(GenerateDeckTest, EveryLocaleWritesTheSameDeck)
{
    for (const vldx::testing::LocaleName& l : vldx::testing::userLocales()) {
        SCOPED_TRACE(l.name + "." + l.charmap);
        // The locale object lives for one pass of the loop, so each locale is tried on its own.
        vldx::testing::UserLocale user(l.name, l.charmap);
        testing::expectGolden("link_every_option", complete(linkCase()).lines);
        testing::expectGolden("aggregate_edit_window", complete(aggregateCase(CaseWindow::Edit)).lines);
    }
}

}  // namespace
}  // namespace vldx::cases::generator
