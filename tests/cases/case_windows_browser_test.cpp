// The case browser: deleting a case with exactly its own rows, where the view
// stands afterwards, and the windows its commands open.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <filesystem>
#include <fstream>

#include "case_windows_fixture.h"
#include "cases/windows/register_case_windows.h"
#include "platform/runtime/files.h"
#include "platform/ui/browse_view.h"
#include "platform/ui/command_menu.h"
#include "shell/vldx_shell_menu.h"
#include "support/faulty_files.h"
#include "support/script_changes.h"
#include "tables/registry.h"
#include "xbase/torn_mark.h"

namespace vldx::cases {
namespace {

using store::testing::CaseRows;
using store::testing::kAggregateCase;
using store::testing::kLinkCase;

class CaseWindowsBrowserTest : public testing::CaseWindowsFixture {
protected:
    CaseBrowser* openBrowser()
    {
        auto* b = new CaseBrowser(*shell_);
        b->setup();
        shell_->addChildWindow(b);
        return b;
    }
    static void standOn(CaseBrowser& b, const std::string& title)
    {
        ASSERT_TRUE(b.server().goTo(recnoOf(title)));
        b.view().follow();
    }
    static std::string current(CaseBrowser& b)
    {
        return b.server().eof() ? "<eof>" : text::trimRight(b.server().getString("TITLE"));
    }
    static int rows(CaseBrowser& b) { return b.view().model().rowCount(); }
};

// Titles that a filter built from the text, or a comparison of prefixes,
// would mix up.
TEST_F(CaseWindowsBrowserTest, DeleteMarksExactlyTheCaseAndTellsOtherBrowsers)
{
    const std::vector<std::string> titles = {"ABC", "ABCD", "AB\"C", "AB\"C\" .OR. .T. .OR. \"X"};
    for (const std::string& t : titles) seedCase(t, {"P-" + t.substr(0, 3)}, {"L1"}, {{"1", "100"}});
    CaseBrowser* deleting = openBrowser();
    CaseBrowser* other = openBrowser();
    const int before = rows(*other);

    for (const std::string& t : {std::string("AB\"C"), std::string("ABC")}) {
        SCOPED_TRACE(t);
        standOn(*deleting, t);
        dialogs_.clear();
        dialogs_.answerBox(ui::AnswerYes);
        deleting->deleteButton();
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].title, QStringLiteral("Delete Case"));
        EXPECT_EQ(boxes()[0].text, QString::fromStdString(t + "?"));
        EXPECT_EQ(recnoOf(t), 0u);
        EXPECT_EQ(rowsOf(t), (CaseRows{{"MAINPACK", {}}, {"MAINLINK", {}}, {"MAINNORM", {}}}));
    }
    for (const std::string& t : {titles[1], titles[3]}) {
        EXPECT_NE(recnoOf(t), 0u) << t;
        EXPECT_EQ(rowsOf(t).at("MAINNORM"), std::vector<std::string>{"1|100"}) << t;
    }
    EXPECT_EQ(rows(*other), before - 2);
    EXPECT_EQ(rows(*deleting), before - 2);
}

// A case saved in the new-case window the browser opened is shown and
// selected there; the window, once its browser is gone, still saves.
TEST_F(CaseWindowsBrowserTest, ANewCaseSavedIsSelectedInItsBrowser)
{
    CaseBrowser* b = openBrowser();
    b->view().goTop();
    b->newButton();
    auto* w = dynamic_cast<CaseNewWindow*>(shell_->getChildWindows().back());
    ASSERT_NE(w, nullptr);
    find<QLineEdit>(w, "CTITLE")->setText(QStringLiteral("ZZ NEW CASE"));
    click(w, "OKBUTTON");
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(current(*b), "ZZ NEW CASE");
    EXPECT_EQ(b->view().currentIndex().row(), b->view().model().rowOf(b->server().recNo()));

    b->endWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    find<QLineEdit>(w, "CTITLE")->setText(QStringLiteral("ZZ OTHER CASE"));
    click(w, "OKBUTTON");
    EXPECT_NE(recnoOf("ZZ OTHER CASE"), 0u);
}

// Opening and deleting a case read every row of MAINLINK, which takes
// seconds on a large table: the busy pointer shows meanwhile, and goes after.
TEST_F(CaseWindowsBrowserTest, OpeningAndDeletingACaseReadTheRowsUnderTheBusyPointer)
{
    struct Command {
        const char* name;
        void (CaseBrowser::*run)();
    };
    const Command commands[] = {{"open", &CaseBrowser::editButton}, {"delete", &CaseBrowser::deleteButton}};
    vldx::testing::FaultyFiles files;
    tables::setFileAccess(&files);
    QWidget* frame = shell_->window();
    const auto busy = [frame] {
        return frame->testAttribute(Qt::WA_SetCursor) && frame->cursor().shape() == Qt::WaitCursor;
    };
    for (const Command& command : commands) {
        SCOPED_TRACE(command.name);
        CaseBrowser* b = openBrowser();
        standOn(*b, kLinkCase);
        int readsBusy = 0;
        files.decide = [&](const vldx::testing::FaultyFiles::Call& c) {
            if (c.kind == vldx::testing::FaultyFiles::Kind::Read &&
                text::upper1252(std::filesystem::path(c.path).filename().string()) == "MAINLINK.DBF" && busy())
                ++readsBusy;
            return vldx::testing::FaultyFiles::Fault{};
        };
        dialogs_.answerBox(ui::AnswerYes);
        (b->*command.run)();
        files.reset();
        EXPECT_GT(readsBusy, 0);
        EXPECT_FALSE(busy());
    }
    tables::setFileAccess(nullptr);
    EXPECT_EQ(recnoOf(kLinkCase), 0u);
}

TEST_F(CaseWindowsBrowserTest, NoToTheQuestionKeepsTheCase)
{
    CaseBrowser* b = openBrowser();
    standOn(*b, kLinkCase);
    const CaseRows rowsBefore = rowsOf(kLinkCase);
    b->deleteButton();  // the script answers No
    EXPECT_NE(recnoOf(kLinkCase), 0u);
    EXPECT_EQ(rowsOf(kLinkCase), rowsBefore);
}

TEST_F(CaseWindowsBrowserTest, ViewStaysOnAVisibleCase)
{
    seedCase("ZZZ LAST", {}, {});
    CaseBrowser* b = openBrowser();
    b->view().goBottom();
    EXPECT_EQ(current(*b), "ZZZ LAST");
    b->view().skipNext();
    EXPECT_EQ(current(*b), "ZZZ LAST");

    dialogs_.answerBox(ui::AnswerYes);
    b->deleteButton();
    EXPECT_EQ(current(*b), kLinkCase);  // the case before it

    b->view().goTop();
    const std::string second = [&] {
        b->view().skipNext();
        std::string s = current(*b);
        b->view().goTop();
        return s;
    }();
    dialogs_.answerBox(ui::AnswerYes);
    b->deleteButton();  // the first case: no case before it
    EXPECT_EQ(current(*b), second);

    dialogs_.answerBox(ui::AnswerYes);
    b->deleteButton();  // the only case
    EXPECT_EQ(current(*b), "<eof>");
    for (int id : {shell::menuid::kOpen, shell::menuid::kDelete, shell::menuid::kCopyRecord}) {
        EXPECT_FALSE(b->childMenu()->isEnabled(id)) << id;
        EXPECT_FALSE(b->childMenu()->toolButton(id)->isEnabled()) << id;
    }
    EXPECT_TRUE(b->childMenu()->isEnabled(shell::menuid::kNew));
    dialogs_.clear();
    b->deleteButton();  // nothing to delete: nothing asked
    b->editButton();    // nor to open
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(shell_->getChildWindows().size(), 1u);
}

// A browse left on no case, by deleting its cases or opened on none, stands
// on the first case another window saves: Open and Delete, offered again,
// act on the case shown.
TEST_F(CaseWindowsBrowserTest, CasesSavedIntoAnEmptyBrowseAreTheOnesActedOn)
{
    CaseBrowser* emptied = openBrowser();
    while (rows(*emptied) > 0) {
        emptied->view().goTop();
        dialogs_.answerBox(ui::AnswerYes);
        emptied->deleteButton();
    }
    CaseBrowser* openedEmpty = openBrowser();
    ASSERT_EQ(rows(*openedEmpty), 0);

    auto* w = new CaseNewWindow(*shell_);
    w->setup();
    shell_->addChildWindow(w);
    find<QLineEdit>(w, "CTITLE")->setText(QStringLiteral("ZZ SAVED LATER"));
    click(w, "OKBUTTON");
    for (CaseBrowser* b : {emptied, openedEmpty}) {
        ASSERT_EQ(rows(*b), 1);
        EXPECT_EQ(current(*b), "ZZ SAVED LATER");
        EXPECT_EQ(b->view().currentIndex().row(), 0);
        EXPECT_TRUE(b->childMenu()->isEnabled(shell::menuid::kOpen));

        const std::size_t before = shell_->getChildWindows().size();
        b->editButton();
        ASSERT_EQ(shell_->getChildWindows().size(), before + 1);
        EXPECT_EQ(find<QLineEdit>(shell_->getChildWindows().back(), "CTITLE")->text(),
                  QStringLiteral("ZZ SAVED LATER"));
    }
    dialogs_.clear();
    openedEmpty->deleteButton();  // the script answers No
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, QStringLiteral("ZZ SAVED LATER?"));
}

// Each delete of a case after the first leaves the browse on the case
// before it, as a step back would.
TEST_F(CaseWindowsBrowserTest, AfterADeleteTheBrowseStandsOnTheCaseBefore)
{
    for (const char* t : {"M1", "M2", "M3", "M4"}) seedCase(t, {}, {});
    CaseBrowser* b = openBrowser();
    standOn(*b, "M3");
    for (const std::string& before : {std::string("M2"), std::string("M1"), kLinkCase}) {
        SCOPED_TRACE(before);
        const std::string deleted = current(*b);
        dialogs_.answerBox(ui::AnswerYes);
        b->deleteButton();
        EXPECT_EQ(recnoOf(deleted), 0u);
        EXPECT_EQ(current(*b), before);
        EXPECT_EQ(b->view().currentIndex().row(), b->view().model().rowOf(b->server().recNo()));
    }
    EXPECT_NE(recnoOf("M4"), 0u);
}

// A case another user changed since the browser read it is not deleted;
// the box tells the refusal as a refused write tells it.
TEST_F(CaseWindowsBrowserTest, ACaseChangedElsewhereIsNotDeleted)
{
    seedCase("M1", {"P1"}, {"L1"});
    CaseBrowser* b = openBrowser();
    standOn(*b, "M1");
    {
        auto other = open("MAIN");
        ASSERT_TRUE(other->goTo(recnoOf("M1")));
        ASSERT_TRUE(other->putString("NORMLINK", "A"));
        ASSERT_TRUE(other->commit());
    }
    const CaseRows rowsBefore = rowsOf("M1");
    dialogs_.clear();
    dialogs_.answerBox(ui::AnswerYes);
    b->deleteButton();
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_TRUE(boxes()[1].text.contains(QStringLiteral("changed since it was read"))) << boxes()[1].text.toStdString();
    EXPECT_FALSE(boxes()[1].text.contains(QStringLiteral("marked deleted"))) << boxes()[1].text.toStdString();
    EXPECT_NE(recnoOf("M1"), 0u);
    EXPECT_EQ(rowsOf("M1"), rowsBefore);
    EXPECT_EQ(current(*b), "M1");

    // The refusal shows the case as it is now, which deletes whole.
    dialogs_.answerBox(ui::AnswerYes);
    b->deleteButton();
    EXPECT_EQ(recnoOf("M1"), 0u);
    EXPECT_EQ(rowsOf("M1"), (CaseRows{{"MAINPACK", {}}, {"MAINLINK", {}}, {"MAINNORM", {}}}));
}

// Open on a case whose child table cannot be read says so, naming the table,
// and opens no window.
TEST_F(CaseWindowsBrowserTest, OpenReportsAChildTableThatCannotBeRead)
{
    for (const char* child : {"MAINPACK", "MAINLINK"}) {
        SCOPED_TRACE(child);
        dialogs_.clear();
        const std::string file = *files::find(db.path() + "/" + tables::findTable(child)->fileName);
        const std::string saved = file + ".saved";
        std::filesystem::rename(file, saved);
        {
            std::ofstream(file) << "not a table";
        }
        CaseBrowser* b = openBrowser();
        standOn(*b, kLinkCase);
        const std::size_t windows = shell_->getChildWindows().size();
        ASSERT_TRUE(b->commands().run(QStringLiteral("EDITBUTTON")));
        EXPECT_EQ(shell_->getChildWindows().size(), windows);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].title, QStringLiteral("Database Error!"));
        EXPECT_TRUE(
            boxes()[0].text.contains(QString::fromStdString(tables::findTable(child)->fileName), Qt::CaseInsensitive))
            << boxes()[0].text.toStdString();
        EXPECT_EQ(boxes()[0].type, ui::ErrorBox);
        shell_->closeAllChildren();
        std::filesystem::remove(file);
        std::filesystem::rename(saved, file);
    }
}

// Main.ntx refused, a title changed in place by another program: the
// browser that meets it at its first read is told once and does not open;
// in the one opened before, New and Delete are refused with a box each
// before anything is typed or asked, and nothing is written.
TEST_F(CaseWindowsBrowserTest, ARefusedMainIndexOpensNoBrowserAndRefusesEveryChange)
{
    registerCaseWindows(shell::windowClasses());
    CaseBrowser* before = openBrowser();
    const std::uint32_t first = recnoOf(kAggregateCase);
    std::string path;
    std::size_t at = 0;
    {
        auto main = open("MAIN");
        path = main->path();
        for (int pos = 1; pos < main->filePos("TITLE"); ++pos) at += main->fileField(pos).length;
    }
    vldx::testing::ScriptedTable scripted(path);
    scripted.put(first, at, "ZZ CHANGED ELSEWHERE");
    scripted.save();
    const auto readBytes = [](const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string bytes = readBytes(path);
    dialogs_.clear();

    EXPECT_EQ(shell_->openBrowser(QStringLiteral("CASEBROWSER")), nullptr);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].title, QStringLiteral("Database Error!"));
    for (const char* said : {"Main.ntx: ", "run Reindex All Files"})
        EXPECT_TRUE(boxes()[0].text.contains(QLatin1String(said))) << boxes()[0].text.toStdString();

    const std::size_t windows = shell_->getChildWindows().size();
    for (const char* command : {"NEWBUTTON", "DELETEBUTTON"}) {
        SCOPED_TRACE(command);
        dialogs_.clear();
        ASSERT_TRUE(before->commands().run(QLatin1String(command)));
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].title, QStringLiteral("Database Error!"));
        EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("Main.ntx: "))) << boxes()[0].text.toStdString();
        EXPECT_EQ(shell_->getChildWindows().size(), windows);
    }
    EXPECT_EQ(readBytes(path), bytes) << "a refused command wrote";
}

// MAIN as the browser meets it at its open: a header that cannot be read is
// told, naming the file, and the window holds no view; a record that a failed
// change left half written is named, the cases still shown.
TEST_F(CaseWindowsBrowserTest, OpeningTellsOfAnUnreadableOrHalfWrittenMain)
{
    const std::string main = *files::find(db.path() + "/" + tables::findTable("MAIN")->fileName);
    const std::string saved = main + ".saved";
    std::filesystem::copy_file(main, saved);
    const struct {
        const char* what;
        std::vector<std::pair<std::streamoff, std::string>> writes;
        bool marked;  // record 1 marked half written beside the table, as a failed undo leaves it
        QString told;
        bool view;
    } cases[] = {
        {"field descriptors overwritten",
         {{32, std::string(64, '\xFF')}},
         false,
         QStringLiteral("could not be opened"),
         false},
        {"record 1 marked half written", {}, true, QStringLiteral("record 1 may be half old, half new"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::copy_file(saved, main, std::filesystem::copy_options::overwrite_existing);
        {
            std::fstream f(main, std::ios::binary | std::ios::in | std::ios::out);
            for (const auto& [offset, bytes] : c.writes) {
                f.seekp(offset);
                f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            }
        }
        if (c.marked) {
            const vldx::testing::ScriptedTable table(main);
            ASSERT_TRUE(xbase::writeTornMark(xbase::systemFiles(), main,
                                             {1, xbase::recordCheck(table.record(1)), table.count()}));
        }
        dialogs_.clear();
        CaseBrowser* b = openBrowser();
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].title, QStringLiteral("Database Error!"));
        EXPECT_TRUE(boxes()[0].text.contains(QString::fromStdString(files::fileNameOf(main))))
            << boxes()[0].text.toStdString();
        EXPECT_TRUE(boxes()[0].text.contains(c.told)) << boxes()[0].text.toStdString();
        EXPECT_EQ(b->findChild<ui::BrowseView*>() != nullptr, c.view);
        shell_->closeAllChildren();
    }
    std::filesystem::copy_file(saved, main, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(xbase::tornMarkPath(main));
}

TEST_F(CaseWindowsBrowserTest, CommandsOpenTheCaseWindows)
{
    CaseBrowser* b = openBrowser();
    for (int id :
         {shell::menuid::kCopyRecord, shell::menuid::kPrintRecords, shell::menuid::kSaveCase, shell::menuid::kCut})
        EXPECT_FALSE(b->childMenu()->isEnabled(id)) << id;
    EXPECT_TRUE(b->childMenu()->isEnabled(shell::menuid::kDelete));

    standOn(*b, kLinkCase);
    ASSERT_TRUE(b->commands().run(QStringLiteral("EDITBUTTON")));
    ASSERT_TRUE(b->commands().run(QStringLiteral("NEWBUTTON")));
    const auto windows = shell_->getChildWindows();
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_EQ(windows[1]->objectName(), QStringLiteral("CASEEDITWINDOW"));
    EXPECT_EQ(find<QLineEdit>(windows[1], "CTITLE")->text(), QString::fromStdString(kLinkCase));
    EXPECT_EQ(windows[2]->objectName(), QStringLiteral("CASENEWWINDOW"));
}

TEST_F(CaseWindowsBrowserTest, TheToolBarOffersWhatTheMenuOffers)
{
    CaseBrowser* b = openBrowser();
    expectToolBarFollowsMenu(*b);
    EXPECT_TRUE(b->childMenu()->toolButton(shell::menuid::kNew)->isEnabled());
    EXPECT_TRUE(b->childMenu()->toolButton(shell::menuid::kOpen)->isEnabled());
    EXPECT_FALSE(b->childMenu()->toolButton(shell::menuid::kCopyRecord)->isEnabled());

    // Without a case, Open and Delete are greyed in both.
    for (int left = rows(*b); left > 0; --left) {
        b->view().goTop();
        dialogs_.answerBox(ui::AnswerYes);
        b->deleteButton();
    }
    ASSERT_EQ(rows(*b), 0);
    expectToolBarFollowsMenu(*b);
    EXPECT_FALSE(b->childMenu()->toolButton(shell::menuid::kOpen)->isEnabled());
}

}  // namespace
}  // namespace vldx::cases
