// Saving a case: the MAIN record from the window's values, the child rows
// from the window's own lists, and the two refusals.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "case_store_fixture.h"
#include "cases/store/case_lists.h"
#include "cases/store/case_load.h"
#include "cases/store/case_save.h"
#include "cases/store/case_save_note.h"
#include "support/faulty_files.h"
#include "support/table_servers.h"
#include "tables/registry.h"
#include "tables/run_settings.h"
#include "xbase/table.h"

namespace vldx::cases::store {
namespace {

using testing::CaseRows;
using CaseSaveTest = testing::CaseStoreFixture;

const AskFn kNeverAsked = [](const Message& m) {
    ADD_FAILURE() << "asked: " << m.text;
    return false;
};

AskFn answer(bool yes, int* asked)
{
    return [=](const Message& m) {
        EXPECT_EQ(m, overwriteQuestion());
        ++*asked;
        return yes;
    };
}

CaseState loaded(const std::string& title)
{
    auto main = vldx::testing::serverOf("MAIN");
    auto c = loadCase(*main, CaseSaveTest::recnoOf(title));
    EXPECT_TRUE(c.isOk()) << c.status().toString();
    return c.isOk() ? c.value() : CaseState{};
}

CaseState aggregateCase(const std::string& title)
{
    CaseState c = newCase();
    c.title = title;
    c.form = "UNIT";
    c.parameterSet = "STANDARD";
    c.aggregateData = true;
    c.analysisButton = 3;
    c.pasquillButton = 1;
    c.pasquillPercent = {5, 10, 20, 40, 15, 10};
    c.normalData = true;
    c.normalSet = "EXAMPLE";
    addPackage(c, "AM241DRUMS");
    addMode(c, "1", "250");
    addMode(c, "10", "60");
    return c;
}

SaveResult save(const CaseState& c, const AskFn& ask = kNeverAsked)
{
    auto main = vldx::testing::serverOf("MAIN");
    return saveCase(*main, c, ask);
}

TEST_F(CaseSaveTest, NewCaseIsStoredAndLoadsAsItWasShown)
{
    CaseState c = aggregateCase("new case");  // typed capitals only; stored upper case anyway
    SaveResult r = save(c);
    ASSERT_EQ(r.outcome, SaveOutcome::Saved) << r.status.toString();
    EXPECT_TRUE(r.broadcastFixCase());
    EXPECT_EQ(rowsOf("NEW CASE"),
              (CaseRows{{"MAINPACK", {"AM241DRUMS"}}, {"MAINLINK", {}}, {"MAINNORM", {"1|250", "10|60"}}}));

    CaseState back = loaded("NEW CASE");
    EXPECT_EQ(back.window, CaseWindow::Edit);
    EXPECT_EQ(back.title, text::padRight("NEW CASE", 80));
    EXPECT_EQ(back.modeTexts, (std::vector<std::string>{"NM: 1 / Dist: 250       ", "NM: 10/ Dist: 60        "}));
    EXPECT_EQ(back.modes, (std::vector<std::string>{"1 ", "10"}));
    EXPECT_EQ(back.packages, std::vector<std::string>{"AM241DRUMS  "});
    EXPECT_EQ(back.pasquillPercent, c.pasquillPercent);
    EXPECT_EQ(back.analysisButton, 3);
    EXPECT_TRUE(back.normalData);
    EXPECT_EQ(text::trim(back.normalSet), "EXAMPLE");

    // Saving it unchanged from the edit window asks and writes no new rows.
    int asked = 0;
    ASSERT_EQ(save(back, answer(true, &asked)).outcome, SaveOutcome::Saved);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(rowsOf("NEW CASE"),
              (CaseRows{{"MAINPACK", {"AM241DRUMS"}}, {"MAINLINK", {}}, {"MAINNORM", {"1|250", "10|60"}}}));
}

TEST_F(CaseSaveTest, ExistingTitleIsRefusedInTheNewWindowAndAskedInTheEditWindow)
{
    const CaseRows rows = rowsOf(testing::kAggregateCase);
    const int cases = visibleCount("MAIN");
    CaseState c = aggregateCase(testing::kAggregateCase);
    c.packages.clear();

    SaveResult refused = save(c);
    EXPECT_EQ(refused.outcome, SaveOutcome::Refused);
    EXPECT_EQ(refused.message, (Message{"", "This Case name do already exist!", BoxKind::Error}));
    EXPECT_FALSE(refused.broadcastFixCase());

    c.window = CaseWindow::Edit;
    int asked = 0;
    SaveResult declined = save(c, answer(false, &asked));
    EXPECT_EQ(declined.outcome, SaveOutcome::Declined);
    EXPECT_FALSE(declined.broadcastFixCase());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(overwriteQuestion(),
              (Message{"Edit Case", "Do You want to overwrite the existing Case?", BoxKind::YesNo}));
    EXPECT_EQ(rowsOf(testing::kAggregateCase), rows);
    EXPECT_EQ(visibleCount("MAIN"), cases);

    ASSERT_EQ(save(c, answer(true, &asked)).outcome, SaveOutcome::Saved);
    EXPECT_EQ(visibleCount("MAIN"), cases);
    EXPECT_TRUE(rowsOf(testing::kAggregateCase)["MAINPACK"].empty());
}

TEST_F(CaseSaveTest, RemovedPackageIsMarkedAndChangedDistanceIsWritten)
{
    CaseState c = loaded(testing::kAggregateCase);
    ASSERT_EQ(c.packages.size(), 2u);
    ASSERT_EQ(c.modes, (std::vector<std::string>{"1 ", "10", "2 "}));
    EXPECT_TRUE(removePackage(c, 1).removed);  // AM241DRUMS, first in index order
    // A new distance for mode 10: removed and added again in the mode picker.
    EXPECT_TRUE(removeLinkOrMode(c, 2).removed);
    EXPECT_EQ(addMode(c, "10", "75"), ListAdd::Added);
    const int packRows = visibleCount("MAINPACK");
    const int normRows = visibleCount("MAINNORM");

    int asked = 0;
    ASSERT_EQ(save(c, answer(true, &asked)).outcome, SaveOutcome::Saved);
    EXPECT_EQ(rowsOf(testing::kAggregateCase),
              (CaseRows{{"MAINPACK", {"CS137SOURCE"}}, {"MAINLINK", {}}, {"MAINNORM", {"1|850", "10|75", "2|1200"}}}));
    EXPECT_EQ(visibleCount("MAINPACK"), packRows - 1);
    EXPECT_EQ(visibleCount("MAINNORM"), normRows);
}

// Another program left a mode twice, with two distances: a Save of the case
// as loaded writes each distance back to its own row.
TEST_F(CaseSaveTest, AModeStoredTwiceKeepsBothDistances)
{
    seedCase("TWICE BY ROAD", {"P1", "P1"}, {}, {{"1", "100"}, {"1", "200"}, {"2", "abc"}, {"2", "1,5E+03"}});
    const CaseRows stored = rowsOf("TWICE BY ROAD");
    CaseState c = loaded("TWICE BY ROAD");
    ASSERT_EQ(c.modes, (std::vector<std::string>{"1 ", "1 ", "2 ", "2 "}));

    int asked = 0;
    ASSERT_EQ(save(c, answer(true, &asked)).outcome, SaveOutcome::Saved);
    EXPECT_EQ(rowsOf("TWICE BY ROAD"), stored);
    EXPECT_EQ(loaded("TWICE BY ROAD").distances, c.distances);
}

// Of an entry another program stored twice, the user removes one: the case
// reloads as it was saved, with the other one alone and its own distance,
// also when the save comes after the box of another user's change.
TEST_F(CaseSaveTest, RemovingOneOfAnEntryStoredTwiceRemovesOneRow)
{
    const struct {
        const char* title;
        int removed;  // position of the package and of the mode removed, from 1
        const char* mode;
        bool otherUser;  // changes the case in between
    } cases[] = {
        {"TWICE, SECOND GOES", 2, "1|100", false},
        {"TWICE, FIRST GOES", 1, "1|200", false},
        {"TWICE, SECOND GOES, TOLD", 2, "1|100", true},
        {"TWICE, FIRST GOES, TOLD", 1, "1|200", true},
    };
    const AskFn yes = [](const Message&) { return true; };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.title);
        seedCase(k.title, {"P1", "P1", "P2"}, {}, {{"1", "100"}, {"1", "200"}});
        auto main = vldx::testing::serverOf("MAIN");
        CaseState c = loaded(k.title);
        vldx::testing::expectOk(main->goTo(recnoOf(k.title)));
        auto baseline = baselineOf(*main, c);
        ASSERT_TRUE(baseline.isOk()) << baseline.status().toString();
        ASSERT_TRUE(removePackage(c, k.removed).removed);
        ASSERT_TRUE(removeLinkOrMode(c, k.removed).removed);
        if (k.otherUser) {
            auto other = vldx::testing::serverOf("MAIN");
            vldx::testing::expectOk(other->goTo(recnoOf(k.title)));
            vldx::testing::expectOk(other->putString("LEXCLUSE", "Y"));
            vldx::testing::expectOk(other->commit());
            EXPECT_EQ(saveCase(*main, c, yes, &baseline.value()).status.code(), StatusCode::Changed);
        }
        const SaveResult r = saveCase(*main, c, yes, &baseline.value());
        ASSERT_EQ(r.outcome, SaveOutcome::Saved) << r.status.toString();
        EXPECT_EQ(rowsOf(k.title), (CaseRows{{"MAINPACK", {"P1", "P2"}}, {"MAINLINK", {}}, {"MAINNORM", {k.mode}}}));
        EXPECT_EQ(loaded(k.title).distances, c.distances);
        EXPECT_EQ(mainRecord(k.title)[main->filePos("LEXCLUSE") - 1], k.otherUser ? "Y" : "N");
    }
}

// The case of the title saved, and no other: not one whose title begins with
// it, not one whose title holds quotes.
TEST_F(CaseSaveTest, TouchesOnlyTheRowsOfItsOwnTitle)
{
    const std::vector<std::string> others = {"ABCD", "AB", "ABC\" .OR. TITLE = \"ABCD"};
    for (const std::string& t : others) seedCase(t, {"KEEP"}, {"L1"});
    std::map<std::string, CaseRows> before;
    for (const std::string& t : others) before[t] = rowsOf(t);

    for (const std::string& title : {std::string("ABC"), std::string("ABC\"")}) {
        CaseState c = newCase();
        c.title = title;
        addLink(c, "ROAD-URBAN");
        ASSERT_EQ(save(c).outcome, SaveOutcome::Saved) << title;
        EXPECT_EQ(rowsOf(title), (CaseRows{{"MAINPACK", {}}, {"MAINLINK", {"ROAD-URBAN"}}, {"MAINNORM", {}}}));
        c.window = CaseWindow::Edit;
        c.links.clear();
        int asked = 0;
        ASSERT_EQ(save(c, answer(true, &asked)).outcome, SaveOutcome::Saved) << title;
        EXPECT_TRUE(rowsOf(title)["MAINLINK"].empty());
    }
    for (const std::string& t : others) EXPECT_EQ(rowsOf(t), before[t]) << t;
}

TEST_F(CaseSaveTest, BlankTitleIsRefused)
{
    const int cases = visibleCount("MAIN");
    for (const char* title : {"", "    "}) {
        CaseState c = aggregateCase(title);
        SaveResult r = save(c);
        EXPECT_EQ(r.outcome, SaveOutcome::Refused);
        EXPECT_EQ(r.message, (Message{"", "A Case name MUST be entered!", BoxKind::Error}));
    }
    EXPECT_EQ(visibleCount("MAIN"), cases);
    EXPECT_EQ(visibleCount("MAINNORM"), 3);
}

// A blank entry (left by a blank Select in an older list) is skipped, and the
// entries after it are still stored.
TEST_F(CaseSaveTest, BlankListEntriesAreSkipped)
{
    CaseState c = newCase();
    c.title = "GAPS";
    c.packages = {"CS137SOURCE", "            ", "CO60SOURCE"};
    c.links = {"", "RAIL-MAIN"};
    ASSERT_EQ(save(c).outcome, SaveOutcome::Saved);
    EXPECT_EQ(rowsOf("GAPS"),
              (CaseRows{{"MAINPACK", {"CO60SOURCE", "CS137SOURCE"}}, {"MAINLINK", {"RAIL-MAIN"}}, {"MAINNORM", {}}}));
}

// Every option is written from the window at the save, also those the
// window changed since loading.
TEST_F(CaseSaveTest, OptionsAreWrittenFromTheWindow)
{
    CaseState c = loaded(testing::kLinkCase);
    c.analysisButton = 2;
    c.pasquillButton = 1;
    c.pasquillPercent = {10, 10, 20, 30, 20, 10};
    c.countryData = false;
    c.economicData = false;
    c.respData = false;
    c.exclusiveUse = true;
    c.shipments = "7";
    int asked = 0;
    ASSERT_EQ(save(c, answer(true, &asked)).outcome, SaveOutcome::Saved);

    auto main = open("MAIN");
    ASSERT_TRUE(main->goTo(recnoOf(testing::kLinkCase)));
    EXPECT_EQ(main->getNumber("IANA"), 2);
    EXPECT_EQ(main->getNumber("IPSQB"), 1);
    EXPECT_EQ(main->getNumber("PASQPRCD"), 30);
    EXPECT_EQ(main->getString("PASQKAT"), " ");  // no category without user data
    EXPECT_EQ(main->getString("LCOUNTRY"), "N");
    EXPECT_EQ(text::trim(main->getString("COUNNAME")), "EXAMPLE");  // kept though unused
    EXPECT_EQ(main->getString("LECONOMY"), "N");
    EXPECT_EQ(main->getString("LUSERESP"), "N");
    EXPECT_EQ(main->getString("LEXCLUSE"), "Y");
    EXPECT_EQ(main->getString("LUSERAGG"), "Y");
    EXPECT_EQ(main->getString("NORMLINK"), "L");
    EXPECT_EQ(text::trim(main->getString("TABSPY")), "7");

    c.pasquillButton = 0;
    ASSERT_EQ(save(c, answer(true, &asked)).outcome, SaveOutcome::Saved);
    ASSERT_TRUE(main->skip(0));
    EXPECT_EQ(main->getNumber("PASQPRCD"), 0);
}

// The case table of the older layout, as a restored backup or a database
// chosen since the start leaves it until the next start upgrades it: its
// records keep the fields it has, and it lacks the last three.
void makeOlderCaseTable(const vldx::testing::ExampleSandbox& db)
{
    const tables::TableDescription& main = *tables::findTable("MAIN");
    auto layout = main.layout();
    layout.resize(layout.size() - 3);
    std::vector<std::vector<std::string>> records;
    {
        auto now = xbase::Table::open(db.file("Main.dbf"), {true, true});
        ASSERT_TRUE(now.isOk()) << now.status().toString();
        for (std::uint32_t recno = 1; recno <= now.value()->recCount(); ++recno) {
            ASSERT_TRUE(now.value()->goTo(recno).isOk());
            auto& fields = records.emplace_back();
            for (int pos = 1; pos <= static_cast<int>(layout.size()); ++pos)
                fields.push_back(now.value()->getString(pos));
        }
    }
    ASSERT_TRUE(xbase::Table::create(db.file("Main.dbf"), layout).isOk());
    auto older = xbase::Table::open(db.file("Main.dbf"), {false, false});
    ASSERT_TRUE(older.isOk()) << older.status().toString();
    for (const auto& fields : records) {
        ASSERT_TRUE(older.value()->append().isOk());
        for (std::size_t i = 0; i < fields.size(); ++i)
            ASSERT_TRUE(older.value()->putString(static_cast<int>(i) + 1, fields[i]).isOk());
    }
    ASSERT_TRUE(older.value()->createIndex("Main", main.indexes.front().reindexKey).isOk());
    ASSERT_TRUE(older.value()->close().isOk());
}

// A field the case table lacks refuses the save before its first write,
// naming it: neither a case record without its rows nor a record changed
// under a save told as failed.
TEST_F(CaseSaveTest, AFieldTheCaseTableLacksRefusesTheSaveBeforeItsFirstWrite)
{
    makeOlderCaseTable(db);
    CaseState made = aggregateCase("OLDER LAYOUT");
    CaseState edited = loaded(testing::kLinkCase);
    edited.shipments = "7";
    edited.packages.clear();
    const struct {
        const char* what;
        const CaseState& c;
    } saves[] = {{"new case", made}, {"case overwritten", edited}};
    for (const auto& s : saves) {
        SCOPED_TRACE(s.what);
        const auto main = mainRecord(testing::kLinkCase);
        const CaseRows rows = rowsOf(testing::kLinkCase);
        const int cases = visibleCount("MAIN");
        int asked = 0;
        const SaveResult r = save(s.c, answer(true, &asked));
        EXPECT_EQ(r.outcome, SaveOutcome::Failed);
        EXPECT_NE(r.status.toString().find("field LUSERAGG"), std::string::npos) << r.status.toString();
        EXPECT_TRUE(r.savedTables.empty());
        EXPECT_EQ(visibleCount("MAIN"), cases);
        EXPECT_EQ(recnoOf("OLDER LAYOUT"), 0u);
        EXPECT_EQ(mainRecord(testing::kLinkCase), main);
        EXPECT_EQ(rowsOf(testing::kLinkCase), rows);
    }
}

// A save cut short, and the case table then of the older layout, as the
// start leaves it when its upgrade failed: the start's replay of the save is
// refused before its first write, naming the field and the file, and its
// note stays for the start after the upgrade, which finishes the save.
TEST_F(CaseSaveTest, ASaveCutShortIsNotReplayedOntoACaseTableThatLacksAField)
{
    namespace fs = std::filesystem;
    for (const std::string& title : {std::string("CUT SHORT"), testing::kLinkCase}) {
        SCOPED_TRACE(title);
        CaseWrites killed;
        killed.title = storedTitle(title);
        killed.main = {{"TITLE", false, killed.title, 0}, {"TABSPY", false, "7", 0}, {"LUSERAGG", false, "Y", 0}};
        killed.children = {{"MAINPACK", "PACKAGE", {"AM241DRUMS"}, std::nullopt}};
        // Its program gone, no one holds the note.
        ASSERT_TRUE(noteSave(*open("MAIN"), killed));
        // The case table as the upgrade makes it.
        const fs::path upgraded = db.root() + "/upgraded";
        fs::create_directories(upgraded);
        for (const char* file : {"Main.dbf", "Main.ntx"})
            fs::copy(db.file(file), upgraded / file, fs::copy_options::overwrite_existing);
        makeOlderCaseTable(db);
        const int cases = visibleCount("MAIN");
        const auto main = mainRecord(title);
        const CaseRows rows = rowsOf(title);

        const std::optional<Message> told = finishInterruptedSaves();
        ASSERT_TRUE(told);
        for (const std::string said : {"not saved completely", "Main.dbf: field LUSERAGG"})
            EXPECT_NE(told->text.find(said), std::string::npos) << told->text;
        EXPECT_EQ(visibleCount("MAIN"), cases);
        EXPECT_EQ(mainRecord(title), main);
        EXPECT_EQ(rowsOf(title), rows);

        for (const char* file : {"Main.dbf", "Main.ntx"})
            fs::copy(upgraded / file, db.file(file), fs::copy_options::overwrite_existing);
        const std::optional<Message> next = finishInterruptedSaves();
        ASSERT_TRUE(next);
        EXPECT_EQ(next->text, "The saving of these cases was cut short; they are now saved in full:\r\n" + title);
        auto saved = open("MAIN");
        ASSERT_TRUE(saved->goTo(recnoOf(title)));
        EXPECT_EQ(text::trimRight(saved->getString("TABSPY")), "7");
        EXPECT_EQ(saved->getString("LUSERAGG"), "Y");
        EXPECT_EQ(rowsOf(title).at("MAINPACK"), std::vector<std::string>{"AM241DRUMS"});
    }
}

// A disk that takes no more writes to one table's files: the save writes
// the tables before it and stops there.
class CaseSaveFailedTest : public testing::CaseStoreFixture {
protected:
    void SetUp() override { tables::setFileAccess(&files_); }
    void TearDown() override { tables::setFileAccess(nullptr); }
    void failWritesOf(const std::string& table)
    {
        files_.decide = [table](const vldx::testing::FaultyFiles::Call& c) {
            const std::string name = text::upper1252(std::filesystem::path(c.path).filename().string());
            const bool hit = c.kind == vldx::testing::FaultyFiles::Kind::Write && name.starts_with(table + ".");
            return vldx::testing::FaultyFiles::Fault{.error = hit ? ENOSPC : 0};
        };
    }
    static std::string field(const std::string& title, const char* name)
    {
        auto main = open("MAIN");
        vldx::testing::expectOk(main->goTo(recnoOf(title)));
        return text::trim(main->getString(name));
    }
    vldx::testing::FaultyFiles files_;
};

// A save stopped part way says how far it came, and the next save of the
// same window finishes it, in a new-case window too: its own writes are no
// other user's change. A real change by another user in between is still
// refused, nothing written, and the save after that keeps it.
TEST_F(CaseSaveFailedTest, TheNextSaveFinishesItUnlessAnotherUserChangedTheCase)
{
    struct Row {
        const char* failing;
        CaseWindow window;
        bool aggregate;
        std::vector<std::string> saved, unsaved;
    };
    const Row rows[] = {
        {"MAINPACK", CaseWindow::Edit, false, {"MAIN"}, {"MAINPACK", "MAINLINK"}},
        {"MAINLINK", CaseWindow::Edit, false, {"MAIN", "MAINPACK"}, {"MAINLINK"}},
        {"MAINNORM", CaseWindow::Edit, true, {"MAIN", "MAINPACK"}, {"MAINNORM"}},
        {"MAINLINK", CaseWindow::New, false, {"MAIN", "MAINPACK"}, {"MAINLINK"}},
    };
    const AskFn yes = [](const Message&) { return true; };
    int n = 0;
    for (const Row& row : rows) {
        for (const bool otherUser : {false, true}) {
            const std::string title = "HALF " + std::to_string(n++);
            SCOPED_TRACE(title + ": " + row.failing + (otherUser ? ", another user changes it between" : ""));
            auto main = vldx::testing::serverOf("MAIN");
            CaseState c = newCase();
            CaseBaseline baseline;
            if (row.window == CaseWindow::Edit) {
                seedCase(title, {"P1"}, row.aggregate ? std::vector<std::string>{} : std::vector<std::string>{"L1"},
                         row.aggregate ? std::vector<std::pair<std::string, std::string>>{{"1", "250"}}
                                       : std::vector<std::pair<std::string, std::string>>{});
                c = loaded(title);
                auto base = baselineOf(*main, c);
                ASSERT_TRUE(base.isOk()) << base.status().toString();
                baseline = base.value();
            } else {
                c.title = title;
                addPackage(c, "P1");
                addLink(c, "L1");
            }
            c.shipments = "9";
            addPackage(c, "P2");
            if (row.aggregate)
                addMode(c, "10", "60");
            else
                addLink(c, "L2");

            failWritesOf(row.failing);
            const SaveResult first = saveCase(*main, c, yes, &baseline);
            files_.reset();
            EXPECT_EQ(first.outcome, SaveOutcome::Failed);
            EXPECT_NE(first.status.code(), StatusCode::Changed) << first.status.toString();
            EXPECT_EQ(first.savedTables, row.saved);
            EXPECT_EQ(first.unsavedTables, row.unsaved);
            EXPECT_EQ(field(title, "TABSPY"), "9");

            if (otherUser) {
                auto other = vldx::testing::serverOf("MAIN");
                vldx::testing::expectOk(other->goTo(recnoOf(title)));
                vldx::testing::expectOk(other->putString("LEXCLUSE", "Y"));
                vldx::testing::expectOk(other->commit());
                const CaseRows before = rowsOf(title);
                const SaveResult refused = saveCase(*main, c, yes, &baseline);
                EXPECT_EQ(refused.status.code(), StatusCode::Changed) << refused.status.toString();
                EXPECT_EQ(rowsOf(title), before) << "written over another user's change";
            }
            const SaveResult retry = saveCase(*main, c, yes, &baseline);
            ASSERT_EQ(retry.outcome, SaveOutcome::Saved) << retry.status.toString();
            const CaseRows stored = rowsOf(title);
            EXPECT_EQ(stored.at("MAINPACK"), (std::vector<std::string>{"P1", "P2"}));
            EXPECT_EQ(stored.at(row.aggregate ? "MAINNORM" : "MAINLINK"),
                      row.aggregate ? (std::vector<std::string>{"1|250", "10|60"})
                                    : (std::vector<std::string>{"L1", "L2"}));
            EXPECT_EQ(field(title, "LEXCLUSE"), otherUser ? "Y" : "N");
        }
    }
}

}  // namespace
}  // namespace vldx::cases::store
