// Two analysts on the same cases from two copies of the program. The other
// copy is a fresh process; it does its part at a chosen step of this one's
// work, or holds its own work half done while this one acts.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <utility>

#include "case_windows_fixture.h"
#include "cases/deck_files/case_temp.h"
#include "cases/store/case_delete.h"
#include "cases/store/case_lists.h"
#include "cases/store/case_load.h"
#include "cases/store/case_save.h"
#include "cases/store/case_save_note.h"
#include "cases/viewer/inp_data_browser.h"
#include "support/faulty_files.h"
#include "support/peer.h"
#include "support/step_files.h"
#include "tables/run_settings.h"
#include "viewer_fixture.h"
#include "xbase/file_locks.h"

namespace vldx::cases {
namespace {

using store::testing::CaseRows;
using store::testing::kLinkCase;
using vldx::testing::FaultyFiles;
using vldx::testing::StepFiles;

StepFiles anotherUsersFiles;

// The other copy of the program, over the table search path args[0]: it does
// args[1] with the arguments after it. Exit code 0 when that went through,
// 1 when it was refused because another save of the case is under way, 2
// for any other outcome.
//   generate LINE...            writes the lines as its deck into CASETEMP
//   delete TITLE [pause]        deletes the case, answering Yes; with pause
//                               it says 'h' and waits for a byte before its
//                               first mark in MAINPACK and again in MAINLINK
//   save TITLE [OPTION...]      saves the case from an edit window opened on
//                               it, or a new-case window when there is none:
//     package=NAME              adds to the package list
//     nolink=NAME               removes from the link list
//     shipments=TEXT            the number of shipments
//     pause                     says 'h' and waits for a byte after its MAIN
//                               record is written, before its rows
//     killed                    ends before its first write to MAINLINK
VLDX_PEER(AnotherUser)(const vldx::testing::PeerArgs& args, vldx::testing::PeerIo& io)
{
    searchpath::set(args.at(0));
    tables::setDeletedHidden(true);
    tables::setFileAccess(&anotherUsersFiles);
    const std::string& action = args.at(1);
    if (action == "generate")
        return deckfiles::writeCaseTemp(std::vector<std::string>(args.begin() + 2, args.end())) ? 0 : 2;

    const std::string title = store::storedTitle(args.at(2));
    auto main = tables::openServer("MAIN");
    if (!main) return 2;
    auto found = store::findCaseRow(*main.value(), title, "", "");
    if (!found) return 2;
    const store::AskFn yes = [](const Message&) { return true; };
    if (action == "delete") {
        if (args.size() > 3 && args[3] == "pause") {
            anotherUsersFiles.decide = [&io, paused = std::set<std::string>()](const FaultyFiles::Call& call) mutable {
                const std::string name = text::upper1252(files::fileNameOf(call.path));
                if (call.kind == FaultyFiles::Kind::Write && (name == "MAINPACK.DBF" || name == "MAINLINK.DBF") &&
                    paused.insert(name).second) {
                    io.sendByte('h');
                    (void)io.readByte();
                }
                return FaultyFiles::Fault{};
            };
        }
        return found.value() && store::deleteCase(*main.value(), yes).outcome == store::DeleteOutcome::Deleted ? 0 : 2;
    }

    CaseState c = store::newCase();
    c.title = args.at(2);
    std::optional<store::CaseBaseline> baseline;
    if (found.value()) {
        auto loaded = store::loadCase(*main.value(), main.value()->recNo());
        if (!loaded) return 2;
        c = loaded.value();
        auto read = store::baselineOf(*main.value(), c);
        if (!read) return 2;
        baseline = std::move(read.value());
    }
    for (std::size_t i = 3; i < args.size(); ++i) {
        const std::string& option = args[i];
        const std::size_t eq = option.find('=');
        const std::string name = option.substr(0, eq);
        const std::string value = eq == std::string::npos ? "" : option.substr(eq + 1);
        if (name == "package") (void)store::addPackage(c, value);
        if (name == "nolink") std::erase(c.links, text::padRight(value, 12));
        if (name == "shipments") c.shipments = value;
        if (name == "pause") {
            anotherUsersFiles.at("MAINPACK.DBF", "MAIN.DBF", [&io] {
                io.sendByte('h');
                (void)io.readByte();
            });
        }
        if (name == "killed") {
            anotherUsersFiles.decide = [](const FaultyFiles::Call& call) {
                return FaultyFiles::Fault{.stop = call.kind == FaultyFiles::Kind::Write &&
                                                  text::upper1252(files::fileNameOf(call.path)) == "MAINLINK.DBF"};
            };
        }
    }
    const store::SaveResult r = store::saveCase(*main.value(), c, yes, baseline ? &*baseline : nullptr);
    if (r.outcome == store::SaveOutcome::Saved) return 0;
    return r.status.code() == StatusCode::InUse ? 1 : 2;
}

std::vector<std::string> withPath(const std::string& searchPath, const std::vector<std::string>& args)
{
    std::vector<std::string> all{searchPath};
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

// The other program's work from start to end; its exit code.
int anotherUser(const std::string& searchPath, const std::vector<std::string>& args)
{
    vldx::testing::Peer peer("AnotherUser", withPath(searchPath, args));
    return peer.wait();
}

using GenerateTwoUsersTest = testing::ViewerFixture;

// Another analyst generates while this one reads a warning of the run: the
// viewer never shows that other deck as this one's, and says why it does not
// open.
TEST_F(GenerateTwoUsersTest, TheViewerShowsOnlyTheDeckItsRunWrote)
{
    CaseState s = aggregateCase(CaseWindow::Edit);
    s.pasquillButton = 2;
    s.pasquillCategory = "A";
    s.pasquillSet = "NOSET";
    const std::string searchPath = db.path() + ";" + program.path();
    bool once = false;
    dialogs.onBox([&](const QString&) {
        if (once) return;
        once = true;
        EXPECT_EQ(anotherUser(searchPath, {"generate", "OTHER DECK 1", "OTHER DECK 2"}), 0);
    });
    EXPECT_EQ(generate(s), nullptr);
    EXPECT_EQ(viewerCount(), 0);
    const ui::DialogRequest last = dialogs.boxes().back();
    EXPECT_EQ(last.title, "Database Error!");
    EXPECT_EQ(last.text, "The File: CASETEMP was written by another user meanwhile! Generate the Inputfile again.");
    EXPECT_EQ(last.type, ui::ErrorBox);

    // Without the other user, the run shows its own deck.
    dialogs.onBox({});
    InpDataBrowser* viewer = generate(s);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(trimmed(viewer->deckLines().value()), trimmed(generator::generateDeck(s).lines));
}

class CaseTwoUsersTest : public testing::CaseWindowsFixture {
protected:
    void SetUp() override
    {
        CaseWindowsFixture::SetUp();
        tables::setFileAccess(&files_);
    }
    void TearDown() override
    {
        CaseWindowsFixture::TearDown();
        tables::setFileAccess(nullptr);
    }
    int anotherUser(const std::vector<std::string>& args) { return cases::anotherUser(db.path(), args); }
    CaseBrowser* openBrowserOn(const std::string& title)
    {
        auto* b = new CaseBrowser(*shell_);
        b->setup();
        shell_->addChildWindow(b);
        EXPECT_TRUE(b->server().goTo(recnoOf(title)).isOk());
        b->view().follow();
        return b;
    }
    InpDataBrowser* viewer() const
    {
        for (ui::ChildWindow* w : shell_->getChildWindows())
            if (auto* v = qobject_cast<InpDataBrowser*>(w)) return v;
        return nullptr;
    }
    std::string shipmentsOf(const std::string& title)
    {
        const std::uint32_t recno = recnoOf(title);
        auto s = open("MAIN");
        return recno != 0 && s->goTo(recno) ? text::trim(s->getString("TABSPY")) : "<none>";
    }
    StepFiles files_;
};

// Two analysts save a new case of one title at the same moment: there is one
// case of it, the other analyst's, and this one is refused as the title is
// taken.
TEST_F(CaseTwoUsersTest, TwoNewCasesOfOneTitleMakeOneCase)
{
    CaseNewWindow* w = openNew();
    find<QLineEdit>(w, "CTITLE")->setText(QStringLiteral("ROAD ONLY"));
    auto* packages = openPicker(new NamePicker(*shell_, NamePicker::Package));
    goToName(*packages, "PACKAGE", "CO60SOURCE");
    packages->okButton();
    // Between this save's look for the title and its first write.
    files_.at("MAINPACK.DBF", "", [this] {
        EXPECT_EQ(anotherUser({"save", "ROAD ONLY", "package=AM241DRUMS", "shipments=77"}), 0);
    });
    click(w, "OKBUTTON");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, QStringLiteral("This Case name do already exist!"));
    auto main = open("MAIN");
    int records = 0;
    for (vldx::testing::expectOk(main->goTop()); !main->eof(); vldx::testing::expectOk(main->skip(1)))
        records += text::trimRight(main->getString("TITLE")) == "ROAD ONLY";
    EXPECT_EQ(records, 1);
    EXPECT_EQ(shipmentsOf("ROAD ONLY"), "77");
    EXPECT_EQ(rowsOf("ROAD ONLY"), (CaseRows{{"MAINPACK", {"AM241DRUMS"}}, {"MAINLINK", {}}, {"MAINNORM", {}}}));
}

// Another analyst saves the case while this one's save of it, past its look
// at the stored case, writes: the other save is refused, and is not written
// over unseen.
TEST_F(CaseTwoUsersTest, ASaveMeetingAnotherSaveOfTheCaseIsRefusedNotLost)
{
    const CaseRows before = rowsOf(kLinkCase);
    CaseEditWindow* w = openEdit(kLinkCase);
    find<QLineEdit>(w, "CTABSPY")->setText(QStringLiteral("7"));
    // After this save's MAIN record is written, before its rows.
    files_.at("MAINPACK.DBF", "MAIN.DBF", [this] {
        EXPECT_EQ(anotherUser({"save", kLinkCase, "package=AM241DRUMS"}), 1);
    });
    dialogs_.answerBox(ui::AnswerYes);
    click(w, "OKBUTTON");
    ASSERT_EQ(boxes().size(), 1u) << boxes().back().text.toStdString();
    EXPECT_EQ(shipmentsOf(kLinkCase), "7");
    EXPECT_EQ(rowsOf(kLinkCase), before);
}

// While another analyst's save of the case is half done, Save and Delete
// here are refused with a box that names the case, and nothing is written or
// marked; Generate Inputfile, which reads only the window, gives the
// window's deck. The other save then ends whole.
TEST_F(CaseTwoUsersTest, ACaseHalfSavedElsewhereIsNeitherWrittenNorDeleted)
{
    CaseEditWindow* w = openEdit(kLinkCase);
    find<QLineEdit>(w, "CTABSPY")->setText(QStringLiteral("7"));
    const CaseState shown = w->state();
    vldx::testing::Peer other("AnotherUser",
                              withPath(db.path(), {"save", kLinkCase, "nolink=RAIL-MAIN", "shipments=55", "pause"}));
    ASSERT_EQ(other.readByte(), 'h');
    const std::vector<std::string> main = mainRecord(kLinkCase);
    const CaseRows rows = rowsOf(kLinkCase);
    const std::string named = "the case " + kLinkCase + " is being saved by another user";

    dialogs_.answerBox(ui::AnswerYes);
    click(w, "OKBUTTON");
    ASSERT_FALSE(boxes().empty());
    EXPECT_EQ(boxes().back().title, QStringLiteral("Database Error!"));
    EXPECT_TRUE(boxes().back().text.contains(QString::fromStdString(named))) << boxes().back().text.toStdString();

    dialogs_.clear();
    CaseBrowser* browser = openBrowserOn(kLinkCase);
    dialogs_.answerBox(ui::AnswerYes);
    browser->deleteButton();
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_TRUE(boxes()[1].text.contains(QString::fromStdString(named))) << boxes()[1].text.toStdString();
    EXPECT_EQ(mainRecord(kLinkCase), main);
    EXPECT_EQ(rowsOf(kLinkCase), rows);

    dialogs_.clear();
    click(w, "CASEBUTTON");
    EXPECT_TRUE(boxes().empty()) << boxes().back().text.toStdString();
    ASSERT_NE(viewer(), nullptr);
    const auto stored = viewer()->deckLines();
    ASSERT_TRUE(stored.isOk());
    std::vector<std::string> deck;
    for (const std::string& line : stored.value()) deck.push_back(text::trimRight(line));
    std::vector<std::string> own;
    for (const std::string& line : generator::generateDeck(shown).lines) own.push_back(text::trimRight(line));
    EXPECT_EQ(deck, own);

    other.sendByte('g');
    EXPECT_EQ(other.wait(), 0);
    EXPECT_EQ(shipmentsOf(kLinkCase), "55");
    EXPECT_EQ(rowsOf(kLinkCase).at("MAINLINK"), (std::vector<std::string>{"ROAD-RURAL", "ROAD-SUBURB", "ROAD-URBAN"}));
}

// Another analyst deletes the case that this one has open in a browser and
// in an edit window: Open says the case is gone, naming it, and the browse
// shows the cases as they are; Save Case stores the window's case again as a
// new one, without a question.
TEST_F(CaseTwoUsersTest, ACaseDeletedElsewhereLeavesTheBrowseAndIsSavedAgain)
{
    CaseBrowser* browser = openBrowserOn(kLinkCase);
    CaseEditWindow* w = openEdit(kLinkCase);
    find<QLineEdit>(w, "CTABSPY")->setText(QStringLiteral("7"));
    const CaseRows rows = rowsOf(kLinkCase);
    const int listed = browser->view().model().rowCount();
    ASSERT_EQ(anotherUser({"delete", kLinkCase}), 0);

    const std::size_t windows = shell_->getChildWindows().size();
    browser->editButton();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].title, QStringLiteral("Database Error!"));
    EXPECT_TRUE(boxes()[0].text.contains(
        QString::fromStdString("the case " + kLinkCase + " was deleted by another user or in another window")))
        << boxes()[0].text.toStdString();
    EXPECT_EQ(shell_->getChildWindows().size(), windows);
    EXPECT_EQ(browser->view().model().rowCount(), listed - 1);
    EXPECT_NE(text::trimRight(browser->server().getString("TITLE")), kLinkCase);

    dialogs_.clear();
    click(w, "OKBUTTON");
    EXPECT_TRUE(boxes().empty()) << boxes().front().text.toStdString();
    EXPECT_EQ(shipmentsOf(kLinkCase), "7");
    EXPECT_EQ(rowsOf(kLinkCase), rows);
}

// Another analyst deletes the case while this one saves it after being told
// of a change, so that the save writes only the rows the user changed: the
// save is refused with a box that names the case, and the delete leaves
// nothing of the case, no row of this save among it.
TEST_F(CaseTwoUsersTest, ASaveOfChangedRowsMeetingADeleteLeavesNoHalfCase)
{
    CaseEditWindow* w = openEdit(kLinkCase);
    ASSERT_EQ(anotherUser({"save", kLinkCase, "shipments=55"}), 0);
    dialogs_.answerBox(ui::AnswerYes);
    dialogs_.answerBox(ui::AnswerNo);
    click(w, "OKBUTTON");
    ASSERT_EQ(boxes().size(), 2u);
    ASSERT_TRUE(boxes()[1].text.contains(QStringLiteral("changed by another user"))) << boxes()[1].text.toStdString();
    auto* packages = openPicker(new NamePicker(*shell_, NamePicker::Package));
    goToName(*packages, "PACKAGE", "AM241DRUMS");
    packages->okButton();
    dialogs_.clear();

    // The other delete has looked for saves of the case and holds its
    // record; it marks the MAINPACK rows just after this save has looked at
    // the stored case, before this save writes them.
    vldx::testing::Peer other("AnotherUser", withPath(db.path(), {"delete", kLinkCase, "pause"}));
    ASSERT_EQ(other.readByte(), 'h');
    bool packagesMarked = false;
    const auto markPackages = [&] {
        packagesMarked = true;
        other.sendByte('g');
        EXPECT_EQ(other.readByte(), 'h');
    };
    files_.atOpenAfter("MAINPACK.DBF", "MAINNORM.DBF", markPackages);
    {
        // Not the full patience for a lock the other holds till it ends.
        const xbase::ActionWaits briefly(std::chrono::milliseconds(300));
        dialogs_.answerBox(ui::AnswerYes);
        click(w, "OKBUTTON");
    }
    if (!packagesMarked) markPackages();
    other.sendByte('g');
    EXPECT_EQ(other.wait(), 0);
    EXPECT_EQ(recnoOf(kLinkCase), 0u);
    EXPECT_EQ(rowsOf(kLinkCase), (CaseRows{{"MAINPACK", {}}, {"MAINLINK", {}}, {"MAINNORM", {}}}));
    ASSERT_FALSE(boxes().empty());
    EXPECT_EQ(boxes().back().title, QStringLiteral("Database Error!"));
    EXPECT_TRUE(boxes().back().text.contains(QString::fromStdString(kLinkCase))) << boxes().back().text.toStdString();
}

// Another analyst holds the case's record, deleting it: a Delete here that
// waits for it in vain names the case, not only the table, and marks nothing.
TEST_F(CaseTwoUsersTest, ADeleteMeetingAnotherUsersHoldOfTheCaseNamesIt)
{
    vldx::testing::Peer other("AnotherUser", withPath(db.path(), {"delete", kLinkCase, "pause"}));
    ASSERT_EQ(other.readByte(), 'h');
    const CaseRows rows = rowsOf(kLinkCase);
    CaseBrowser* browser = openBrowserOn(kLinkCase);
    {
        // Not the full patience for a lock the other holds till it ends.
        const xbase::ActionWaits briefly(std::chrono::milliseconds(300));
        dialogs_.answerBox(ui::AnswerYes);
        browser->deleteButton();
    }
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[1].title, QStringLiteral("Database Error!"));
    const std::string named = "the case " + kLinkCase + " is being changed by another user";
    EXPECT_TRUE(boxes()[1].text.contains(QString::fromStdString(named))) << boxes()[1].text.toStdString();
    EXPECT_EQ(rowsOf(kLinkCase), rows);
    other.sendByte('g');
    EXPECT_EQ(other.readByte(), 'h');
    other.sendByte('g');
    EXPECT_EQ(other.wait(), 0);
}

// Another analyst's save of the case was cut short (the program was killed)
// and this one then saves or deletes the case: the next start must not write
// that older save over it. The later work finds the cut-short save finished
// first, as a start would finish it, and is told so.
TEST_F(CaseTwoUsersTest, ASaveCutShortElsewhereIsNotWrittenOverLaterWork)
{
    struct Later {
        const char* what;
        const char* removedLink;  // by the save cut short
        std::function<void()> act;
        std::string shipments;  // then stored, "<none>" for no case
    };
    const Later rows[] = {
        {"a save", "nolink=RAIL-MAIN",
         [this] {
             CaseEditWindow* w = openEdit(kLinkCase);
             find<QLineEdit>(w, "CTABSPY")->setText(QStringLiteral("7"));
             // Once more after a box of a change found.
             for (int i = 0; i < 2; ++i) {
                 dialogs_.answerBox(ui::AnswerYes);
                 click(w, "OKBUTTON");
             }
         },
         "7"},
        // Last: the case is gone afterwards.
        {"a delete", "nolink=ROAD-RURAL",
         [this] {
             // Once more after a box of a change found.
             for (int i = 0; i < 2 && recnoOf(kLinkCase) != 0; ++i) {
                 dialogs_.answerBox(ui::AnswerYes);
                 openBrowserOn(kLinkCase)->deleteButton();
             }
         },
         "<none>"},
    };
    for (const Later& later : rows) {
        SCOPED_TRACE(later.what);
        ASSERT_EQ(anotherUser({"save", kLinkCase, later.removedLink, "shipments=55", "killed"}), FaultyFiles::kStopped);
        later.act();
        const std::vector<ui::DialogRequest> told = boxes();
        EXPECT_TRUE(std::any_of(told.begin(), told.end(), [](const ui::DialogRequest& b) {
            return b.text.contains(QStringLiteral("cut short")) && b.text.contains(QString::fromStdString(kLinkCase));
        }));
        // The next start.
        const std::optional<Message> started = store::finishInterruptedSaves();
        EXPECT_FALSE(started.has_value()) << started->text;
        EXPECT_EQ(shipmentsOf(kLinkCase), later.shipments);
        shell_->closeAllChildren();
        dialogs_.clear();
    }
}

}  // namespace
}  // namespace vldx::cases
