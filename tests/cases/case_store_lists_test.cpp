// The case windows' own lists: what the pickers add, what the remove buttons
// take away, and what loading puts in them.

#include <gtest/gtest.h>

#include "case_store_fixture.h"
#include "cases/store/case_lists.h"
#include "cases/store/case_load.h"

namespace vldx::cases::store {
namespace {

using CaseLoadTest = testing::CaseStoreFixture;

// Builds the error box the pickers and remove buttons return, with an empty title, so each table
// row below compares against one full Message value.
Message error(const char* text) { return {"", text, BoxKind::Error}; }

// Names are stored padded with blanks to 12 characters and compared with padding ignored. Letter
// case is kept and counts. A blank or empty pick adds nothing and gives no message.
TEST(CaseListsTest, PackagePickerRefusesListedAndBlankNames)
{
    struct Row {
        std::string name;
        std::vector<std::size_t> addedTo;
    };
    // Window a starts with "P1          " and b with nothing, so the first row adds only to b,
    // which is index 1.
    CaseState a, b;
    addPackage(a, "P1");
    // The indices reported in addedTo are positions in this vector, in this order.
    std::vector<CaseState*> windows = {&a, &b};
    const std::vector<Row> rows = {
        {"P1          ", {1}},  // a lists it already
        {"P1", {}},             // now both do
        {"p1", {0, 1}},         // letter case counts
        {"            ", {}},   // Select on an empty table
        {"", {}},
        {"P2          ", {0, 1}},
    };
    // Traced: after the first two rows both windows hold P1, "p1" then goes to both as "p1
    // ", and P2 follows. The package picker never raises a box, not even for a blank name.
    for (const Row& r : rows) {
        PickOutcome out = pickPackage(windows, r.name);
        EXPECT_EQ(out.addedTo, r.addedTo) << "[" << r.name << "]";
        EXPECT_FALSE(out.message);
    }
    EXPECT_EQ(a.packages, (std::vector<std::string>{"P1          ", "p1          ", "P2          "}));
    EXPECT_EQ(b.packages, (std::vector<std::string>{"P1          ", "p1          ", "P2          "}));
    EXPECT_TRUE(a.links.empty());
}

// Same rule as packages: a second pick of the same link reaches no window, and the stored name is
// padded to 12 ("ROAD-URBAN" plus two blanks).
TEST(CaseListsTest, LinkPickerAddsToTheLinkListOnly)
{
    CaseState a;
    std::vector<CaseState*> windows = {&a};
    EXPECT_EQ(pickLink(windows, "ROAD-URBAN").addedTo, std::vector<std::size_t>{0});
    EXPECT_TRUE(pickLink(windows, "ROAD-URBAN").addedTo.empty());
    EXPECT_EQ(a.links, std::vector<std::string>{"ROAD-URBAN  "});
    EXPECT_TRUE(a.packages.empty());
}

// Mode is padded to 2 and compared with padding ignored. The distance is stored as typed, with its
// blanks. A missing or blank mode or distance gives "missing" before the list is consulted, so "1
// " with an empty distance is "missing" although mode 1 is listed.
TEST(CaseListsTest, ModePickerMessages)
{
    struct Row {
        std::optional<std::string> mode;
        std::string distance;
        std::optional<Message> message;
    };
    const Message missing = error("Both Mode and Distance MUST be included!");
    const Message included = error("This Mode is already included!");
    CaseState a;
    std::vector<CaseState*> windows = {&a};
    const std::vector<Row> rows = {
        {std::nullopt, "    ", missing},  // a fresh picker
        {std::nullopt, "250", missing},
        {"1 ", "    ", missing},
        {"  ", "250", missing},  // a blank MODE row
        {"1 ", " 250 ", std::nullopt},
        {"1 ", " 250 ", included},
        {"1", "900", included},  // the distance plays no part
        {"1 ", "", missing},     // the input is checked before the list
        {"10", "60", std::nullopt},
    };
    for (const Row& r : rows) {
        PickOutcome out = pickMode(windows, r.mode, r.distance);
        EXPECT_EQ(out.message, r.message) << r.mode.value_or("none") << "/" << r.distance;
        // A message comes exactly when no window was added to.
        EXPECT_EQ(out.addedTo.empty(), r.message.has_value());
    }
    EXPECT_EQ(missing, modeMissingError());
    EXPECT_EQ(included, modeIncludedError());
    EXPECT_EQ(a.modes, (std::vector<std::string>{"1 ", "10"}));
    EXPECT_EQ(a.distances, (std::vector<std::string>{" 250 ", "60"}));
    // The text joins the padded mode and the raw distance: "1 " and " 250 " give "NM: 1 / Dist:
    // 250 ".
    EXPECT_EQ(a.modeTexts, (std::vector<std::string>{"NM: 1 / Dist:  250 ", "NM: 10/ Dist: 60"}));
}

// Window a already has mode 2 as "2", which matches the picked "2 ", so only b gets it. Window a
// keeps its own distance of 1200, not the 300 picked.
TEST(CaseListsTest, ModePickerReachesEveryWindowThatLacksTheMode)
{
    CaseState a, b;
    addMode(a, "2", "1200");
    std::vector<CaseState*> windows = {&a, &b};
    PickOutcome out = pickMode(windows, std::string("2 "), "300");
    EXPECT_EQ(out.addedTo, std::vector<std::size_t>{1});
    EXPECT_FALSE(out.message);
    EXPECT_EQ(a.distances, std::vector<std::string>{"1200"});
    EXPECT_EQ(b.distances, std::vector<std::string>{"300"});
}

// Another xBase program pads names with NUL bytes, in the table a picker
// reads or in the case's rows: padded either way, a name is listed once, and
// taken as this program pads it.
TEST(CaseListsTest, ANamePaddedWithNulBytesIsTheNameItPads)
{
    // Builds a name filled out to the width with NUL bytes instead of blanks.
    const std::string nul(1, '\0');
    const auto nulPadded = [&nul](const std::string& name, std::size_t width) {
        std::string padded = name;
        while (padded.size() < width) padded += nul;
        return padded;
    };
    struct Row {
        const char* what;
        std::vector<std::string> listed;  // as loaded
        std::string picked;
        std::vector<std::string> after;
    };
    const std::vector<Row> names = {
        {"picked with NUL bytes", {"P1          "}, nulPadded("P1", 12), {"P1          "}},
        {"listed with NUL bytes", {nulPadded("P1", 12)}, "P1          ", {nulPadded("P1", 12)}},
        {"NUL bytes alone", {}, nulPadded("", 12), {}},
        {"new", {"P1          "}, nulPadded("P2", 12), {"P1          ", "P2          "}},
    };
    for (const Row& r : names) {
        SCOPED_TRACE(r.what);
        CaseState c;
        // The same names go into both lists, so one row checks both pickers.
        c.packages = r.listed;
        c.links = r.listed;
        std::vector<CaseState*> windows = {&c};
        pickPackage(windows, r.picked);
        pickLink(windows, r.picked);
        EXPECT_EQ(c.packages, r.after);
        EXPECT_EQ(c.links, r.after);
    }

    const struct {
        const char* what;
        std::string listed;
        std::string picked;
        std::optional<Message> message;
    } modes[] = {
        {"picked with a NUL byte", "1 ", nulPadded("1", 2), modeIncludedError()},
        {"listed with a NUL byte", nulPadded("1", 2), "1 ", modeIncludedError()},
        {"NUL bytes alone", "1 ", nulPadded("", 2), modeMissingError()},
    };
    for (const auto& m : modes) {
        SCOPED_TRACE(m.what);
        CaseState c;
        // appendMode keeps the listed mode as given; the check after the pick expects the NUL byte
        // still in the list.
        appendMode(c, m.listed, "250");
        std::vector<CaseState*> windows = {&c};
        EXPECT_EQ(pickMode(windows, m.picked, "300").message, m.message);
        // No row adds a mode, whether the pick is refused as included or as missing.
        EXPECT_EQ(c.modes, std::vector<std::string>{m.listed});
    }
}

// Selection counts from 1, and 0 means nothing selected. removeLinkOrMode acts on the links, or on
// the modes when aggregateData is set. A selection past the end, below 1, or on a blank entry is
// refused with the list's own error.
TEST(CaseListsTest, RemoveButtons)
{
    struct Row {
        bool aggregate;
        bool package;
        int selected;
        std::optional<Message> message;
        bool removed;
    };
    const std::vector<Row> rows = {
        {false, true, 0, error("You MUST select a package to delete!"), false},
        {false, true, 4, error("This is not a package!"), false},  // beyond the end
        {false, true, 3, error("This is not a package!"), false},  // a blank entry
        {false, true, 2, std::nullopt, true},
        {false, false, 0, error("You MUST select an item to delete!"), false},
        {false, false, 2, error("This is not a Link!"), false},
        {false, false, 1, std::nullopt, true},
        {true, false, 0, error("You MUST select an item to delete!"), false},
        {true, false, -1, error("This is not a Aggregate!"), false},
        {true, false, 4, error("This is not a Aggregate!"), false},
        {true, false, 2, std::nullopt, true},
    };
    for (const Row& r : rows) {
        CaseState c;
        c.aggregateData = r.aggregate;
        c.packages = {"P1          ", "P2          ", "            "};
        c.links = {"L1          "};
        // Gives modes "1 ", "2 ", "3 " with distances "100", "200", "300", so removing 2 must drop
        // the mode, its distance and its text together.
        for (const char* m : {"1", "2", "3"}) addMode(c, m, std::string(m) + "00");
        RemoveOutcome out = r.package ? removePackage(c, r.selected) : removeLinkOrMode(c, r.selected);
        SCOPED_TRACE(::testing::Message() << r.aggregate << r.package << r.selected);
        EXPECT_EQ(out.message, r.message);
        EXPECT_EQ(out.removed, r.removed);
        if (r.removed && r.package) {
            EXPECT_EQ(c.packages, (std::vector<std::string>{"P1          ", "            "}));
        }
        if (r.removed && !r.package && !r.aggregate) {
            EXPECT_TRUE(c.links.empty());
        }
        if (r.removed && r.aggregate) {
            EXPECT_EQ(c.modes, (std::vector<std::string>{"1 ", "3 "}));
            EXPECT_EQ(c.distances, (std::vector<std::string>{"100", "300"}));
            EXPECT_EQ(c.modeTexts, (std::vector<std::string>{"NM: 1 / Dist: 100", "NM: 3 / Dist: 300"}));
        }
        if (!r.removed) {
            // Three packages, one link and three modes: a refused removal leaves all 7 in place.
            EXPECT_EQ(c.modes.size() + c.links.size() + c.packages.size(), 7u);
        }
    }
}

// With an empty list, the button returns no box, not even the "must select" one for selection 0,
// so the emptiness check comes first.
TEST(CaseListsTest, EmptyListsRemoveNothingSilently)
{
    CaseState c;
    EXPECT_EQ(removePackage(c, 0).message, std::nullopt);
    EXPECT_EQ(removeLinkOrMode(c, 1).message, std::nullopt);
    c.aggregateData = true;
    EXPECT_EQ(removeLinkOrMode(c, 0).message, std::nullopt);
}

// The modes come in index order, so "10" sorts before "2". Each loaded distance is padded to 10
// characters, and the mode text is built from it, padding included.
TEST_F(CaseLoadTest, AggregateCaseLoadsItsModesAndPackages)
{
    auto main = open("MAIN");
    auto loaded = loadCase(*main, recnoOf(testing::kAggregateCase));
    ASSERT_TRUE(loaded.isOk()) << loaded.status().toString();
    const CaseState& c = loaded.value();
    EXPECT_TRUE(c.aggregateData);
    EXPECT_EQ(c.modeTexts, (std::vector<std::string>{"NM: 1 / Dist: 850       ", "NM: 10/ Dist: 60        ",
                                                     "NM: 2 / Dist: 1200      "}));
    EXPECT_EQ(c.distances[0], "850       ");
    EXPECT_EQ(c.packages, (std::vector<std::string>{"AM241DRUMS  ", "CS137SOURCE "}));
    EXPECT_TRUE(c.links.empty());
    // Button 1 means the percentages are used; the link case below uses button 2 with a category
    // instead.
    EXPECT_EQ(c.pasquillButton, 1);
    EXPECT_EQ(c.pasquillPercent, (std::array<double, 6>{5, 10, 20, 40, 15, 10}));
    // Loaded though the case does not use them, so that a save keeps them.
    EXPECT_EQ(c.pasquillSet, "EXAMPLE     ");
    EXPECT_FALSE(c.countryData);
    EXPECT_EQ(c.countrySet, "EXAMPLE     ");
    EXPECT_TRUE(c.exclusiveUse);
}

// The links load in index order, which here is alphabetical, not the order they were stored in.
TEST_F(CaseLoadTest, LinkCaseLoadsItsLinksInIndexOrder)
{
    auto main = open("MAIN");
    auto loaded = loadCase(*main, recnoOf(testing::kLinkCase));
    ASSERT_TRUE(loaded.isOk());
    const CaseState& c = loaded.value();
    EXPECT_FALSE(c.aggregateData);
    EXPECT_EQ(c.links, (std::vector<std::string>{"RAIL-MAIN   ", "ROAD-RURAL  ", "ROAD-SUBURB ", "ROAD-URBAN  "}));
    EXPECT_TRUE(c.modes.empty());
    EXPECT_EQ(c.pasquillButton, 2);
    EXPECT_EQ(c.pasquillCategory, "D");
    EXPECT_EQ(text::trim(c.pasquillSet), "EXAMPLE");
}

// Records of the older layout have a blank normal-mode flag: the stored set
// name decides; a blank case type loads as aggregate data.
TEST_F(CaseLoadTest, OlderRecordsWithoutTheNormalModeFlag)
{
    for (const char* set : {"EXAMPLE", ""}) {
        seedCase(std::string("OLD ") + set, {}, {});
        auto main = open("MAIN");
        // The title is "OLD " followed by the set name, so the empty set gives "OLD ".
        ASSERT_TRUE(main->goTo(recnoOf(std::string("OLD ") + set)));
        ASSERT_TRUE(main->putString("NORMNAME", set));
        ASSERT_TRUE(main->putString("NORMLINK", " "));
        ASSERT_TRUE(main->commit());
        auto c = loadCase(*main, main->recNo());
        ASSERT_TRUE(c.isOk());
        // normalData follows only whether NORMNAME holds a name.
        EXPECT_EQ(c.value().normalData, *set != '\0') << set;
        EXPECT_TRUE(c.value().aggregateData);
    }
}

// A record marked deleted and a record number the test expects to be absent both load as NotFound,
// not as an empty case.
TEST_F(CaseLoadTest, DeletedOrMissingRecordIsNoCase)
{
    auto main = open("MAIN");
    const std::uint32_t recno = recnoOf(testing::kLinkCase);
    ASSERT_TRUE(main->goTo(recno));
    ASSERT_TRUE(main->deleteRecord());
    ASSERT_TRUE(main->commit());
    for (std::uint32_t r : {recno, 99u}) {
        auto c = loadCase(*main, r);
        EXPECT_FALSE(c.isOk());
        EXPECT_EQ(c.status().code(), StatusCode::NotFound);
    }
}

}  // namespace
}  // namespace vldx::cases::store
