// The family's browser on ARATMZ: opening, delete, print, movement and the
// commands that have no record to act on.

#include <QHeaderView>

#include "platform/ui/browse_view.h"
#include "platform/ui/command_menu.h"
#include "shell/vldx_shell_menu.h"
#include "support/status_check.h"
#include "support/table_servers.h"
#include "tables/table_server.h"
#include "windows_fixture.h"

namespace vldx::windows::testing {
namespace {

using Browser = FamilyFixture;

// Checks the window's names, title, sub-form, columns, its first rows in index order, which menu
// items are offered, and that a second browser moves apart from the first.
TEST_F(Browser, OpensOnItsOwnServerInIndexOrderWithTheTablesColumnsAndMenu)
{
    DataBrowser* browser = openBrowser();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(registered(browser));
    EXPECT_EQ(browser->objectName(), QStringLiteral("ARATMZBROWSER"));
    EXPECT_EQ(browser->windowTitle(), QStringLiteral("Accident rates for population densities"));
    EXPECT_EQ(browser->subForm()->objectName(), QStringLiteral("ARATMZSUB_FORM"));

    ui::CursorModel& model = browser->view().model();
    ASSERT_EQ(model.columnCount(), 6);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Name:"));
    EXPECT_EQ(model.headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("ARATMZ-Urban zone:"));
    // Key "accname+nm": the modes "1 ", "10", "2 " of the one example set.
    ASSERT_EQ(model.rowCount(), 3);
    // The key compares strings, so "1 " < "10" < "2 ": a blank (0x20) sorts before the digit 0
    // (0x30), which puts mode 10 second.
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString().trimmed(), QStringLiteral("1"));
    EXPECT_EQ(model.data(model.index(1, 0), Qt::DisplayRole).toString().trimmed(), QStringLiteral("10"));
    EXPECT_EQ(browser->view().currentIndex().row(), 0);

    const ui::CommandMenu* menu = browser->childMenu();
    ASSERT_NE(menu, nullptr);
    // The clipboard and Save Case items are greyed, while each record command is offered once a
    // record is shown.
    for (int id : {shell::menuid::kCut, shell::menuid::kCopy, shell::menuid::kPaste, shell::menuid::kClear,
                   shell::menuid::kSaveCase})
        EXPECT_FALSE(menu->isEnabled(id)) << id;
    for (int id : {shell::menuid::kNew, shell::menuid::kOpen, shell::menuid::kCopyRecord, shell::menuid::kDelete,
                   shell::menuid::kPrintRecords, shell::menuid::kSkipNext})
        EXPECT_TRUE(menu->isEnabled(id)) << id;
    EXPECT_TRUE(browser->toolBarEnabled());

    // A second browser stands on its own server.
    DataBrowser* second = openBrowser();
    // Moving the second browser leaves the first on row 0, since each browser reads through its
    // own server.
    second->view().skipNext();
    EXPECT_NE(&second->server(), &browser->server());
    EXPECT_EQ(browser->view().currentIndex().row(), 0);
    EXPECT_EQ(second->view().currentIndex().row(), 1);
}

TEST_F(Browser, DeleteAnsweredNoChangesNoFileAndSendsNothing)
{
    DataBrowser* browser = openBrowser();
    // The file is compared byte for byte, so any write at all would fail the check.
    const std::string before = readFile(aratmzFile());
    dialogs_.answerBox(ui::AnswerNo);
    browser->commands().run(QStringLiteral("DELETEBUTTON"));

    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_EQ(dialogs_.boxes()[0].title, QStringLiteral("Delete Record"));
    EXPECT_EQ(dialogs_.boxes()[0].text, QStringLiteral("EXAMPLE?"));
    EXPECT_EQ(dialogs_.boxes()[0].type, ui::YesNoQuestionBox);
    EXPECT_EQ(readFile(aratmzFile()), before);
    // The probe records broadcasts; an empty list means the No sent nothing.
    EXPECT_TRUE(probe_->received.empty());
    EXPECT_EQ(browser->view().model().rowCount(), 3);
}

TEST_F(Browser, DeleteAnsweredYesMarksTheRecordAndRefreshesTheOtherBrowsers)
{
    DataBrowser* sender = openBrowser();
    DataBrowser* other = openBrowser();
    sender->view().skipNext();  // mode "10", the third record of the file
    dialogs_.answerBox(ui::AnswerYes);
    sender->commands().run(QStringLiteral("DELETEBUTTON"));

    // The deleted record stays in the file with "*" marked at its front, in its file place, the
    // third row, while the other two rows are unchanged.
    const auto rows = records();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].substr(0, 11), "*10|EXAMPLE");
    EXPECT_EQ(rows[0][0], '1');
    EXPECT_EQ(rows[1][0], '2');
    // One broadcast, carrying the table's symbol, reaches the probe.
    EXPECT_EQ(probe_->received, QStringList{QStringLiteral("ARATMZ")});
    // The other browser re-read its rows on the broadcast.
    EXPECT_EQ(other->view().model().rowCount(), 2);
    EXPECT_EQ(sender->view().model().rowCount(), 2);
}

// Each Yes steps the browse one record back from the record it marked, as
// Previous would; from the first record it stands on the new first one.
TEST_F(Browser, AfterADeleteTheBrowseStandsOnTheRecordBefore)
{
    DataBrowser* browser = openBrowser();
    browser->view().skipNext();
    // Index order: modes "1", "10", "2".
    for (const auto& [deleted, before] : {std::pair{"10", "1"}, {"1", "2"}}) {
        SCOPED_TRACE(deleted);
        EXPECT_EQ(text::trimRight(browser->server().getString("NM")), deleted);
        dialogs_.answerBox(ui::AnswerYes);
        browser->commands().run(QStringLiteral("DELETEBUTTON"));
        EXPECT_EQ(text::trimRight(browser->server().getString("NM")), before);
        // The view's current row must follow the server's record, not just the server alone.
        EXPECT_EQ(browser->view().currentIndex().row(), browser->view().model().rowOf(browser->server().recNo()));
    }
    // The only record left: none stands after it.
    dialogs_.answerBox(ui::AnswerYes);
    browser->commands().run(QStringLiteral("DELETEBUTTON"));
    EXPECT_EQ(browser->view().model().rowCount(), 0);
    // With no record left the server is at eof and the model is empty.
    EXPECT_TRUE(browser->server().eof());
}

TEST_F(Browser, APrintFailureIsReported)
{
    DataBrowser* browser = openBrowser();
    // Removing this file from the program directory makes printing fail before anything is
    // launched.
    fs::remove(program_ + "RRWRUNIN.DBF");
    browser->printButton();
    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_TRUE(launcher_.calls().empty());
}

TEST_F(Browser, NextOnTheLastRecordStaysOnIt)
{
    DataBrowser* browser = openBrowser();
    browser->view().goBottom();
    const auto last = browser->server().recNo();
    browser->view().skipNext();
    // Next at the end leaves the server on the last record rather than at eof.
    EXPECT_FALSE(browser->server().eof());
    EXPECT_EQ(browser->server().recNo(), last);
    EXPECT_EQ(browser->view().currentIndex().row(), 2);
    browser->view().goTop();
    // Previous on the first record likewise stays on row 0.
    browser->view().skipPrevious();
    EXPECT_EQ(browser->view().currentIndex().row(), 0);
}

TEST_F(Browser, OpenCopyAndDeleteAreGreyedAndDoNothingWithoutARecord)
{
    auto server = vldx::testing::serverOf("ARATMZ");
    // Deletes through a separate server, going back to the top after each commit, until the table
    // reports eof.
    for (vldx::testing::expectOk(server->goTop()); !server->eof(); vldx::testing::expectOk(server->goTop()))
        ASSERT_TRUE(server->deleteRecord().isOk() && server->commit().isOk());
    DataBrowser* browser = openBrowser();
    ASSERT_EQ(browser->view().model().rowCount(), 0);
    const ui::CommandMenu* menu = browser->childMenu();
    const auto expectEnabled = [menu](bool enabled) {
        for (int id : {shell::menuid::kOpen, shell::menuid::kCopyRecord, shell::menuid::kDelete}) {
            EXPECT_EQ(menu->isEnabled(id), enabled) << id;
            // The tool button must follow the menu item in both directions.
            EXPECT_EQ(menu->toolButton(id)->isEnabled(), enabled) << id;
        }
        EXPECT_TRUE(menu->isEnabled(shell::menuid::kNew));
    };
    expectEnabled(false);
    // A record written elsewhere and announced brings them back.
    ASSERT_TRUE(server->append().isOk() && server->commit().isOk());
    browser->receiveBroadcastMessage(browser->description().broadcastSymbol);
    ASSERT_EQ(browser->view().model().rowCount(), 1);
    expectEnabled(true);
    ASSERT_TRUE(server->deleteRecord().isOk() && server->commit().isOk());
    // A refresh, without a broadcast, is enough to grey the commands again once the record is
    // gone.
    browser->view().refresh();
    expectEnabled(false);
    vldx::testing::expectOk(server->close());

    const auto windows = shell_->getChildWindows().size();
    // Every command is accepted, yet none may open a window or ask a question while there is no
    // record.
    for (const char* command : {"EDITBUTTON", "COPYBUTTON", "DELETEBUTTON", "SKIPNEXT", "GOBOTTOM"})
        EXPECT_TRUE(browser->commands().run(QString::fromLatin1(command))) << command;
    EXPECT_EQ(shell_->getChildWindows().size(), windows);
    EXPECT_TRUE(dialogs_.boxes().empty());
    // New still opens.
    browser->newButton();
    EXPECT_NE(lastWindow<RecordNewWindow>(), nullptr);
}

// A browse left on no record, by another browser deleting every record or
// opened on none, stands on the first record another window adds: Open, Copy
// Record and Delete, offered again, act on the record shown.
TEST_F(Browser, ARecordAddedIntoAnEmptyBrowseIsTheOneActedOn)
{
    DataBrowser* emptied = openBrowser();
    DataBrowser* deleting = openBrowser();
    ASSERT_TRUE(emptied && deleting);
    // Deletes the top row with a Yes each time until the deleting browser shows none.
    while (rows(*deleting) > 0) {
        deleting->view().goTop();
        dialogs_.answerBox(ui::AnswerYes);
        deleting->deleteButton();
    }
    ASSERT_EQ(rows(*emptied), 0);
    // A third browser opened on the now empty table.
    DataBrowser* openedEmpty = openBrowser();
    ASSERT_NE(openedEmpty, nullptr);

    auto* adding = command<RecordNewWindow>(deleting, "NEWBUTTON");
    ASSERT_NE(adding, nullptr);
    edit(adding->form(), "CNM")->setText(QStringLiteral("1"));
    edit(adding->form(), "CACCNAME")->setText(QStringLiteral("ADDED LATER"));
    // OK saves the new record; both empty browsers below must then show it without the test
    // touching them.
    click(adding, "OKBUTTON");
    dialogs_.clear();
    for (DataBrowser* b : {emptied, openedEmpty}) {
        ASSERT_EQ(rows(*b), 1);
        ASSERT_FALSE(b->server().eof());
        EXPECT_EQ(text::trimRight(b->server().getString("ACCNAME")), "ADDED LATER");
        EXPECT_EQ(b->view().currentIndex().row(), 0);
        EXPECT_TRUE(b->childMenu()->isEnabled(shell::menuid::kOpen));

        auto* opened = command<RecordEditWindow>(b, "EDITBUTTON");
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(edit(opened->form(), "ACCNAME")->text(), QStringLiteral("ADDED LATER"));
        // Ends the edit window before the next browser opens its own.
        opened->endWindow();
    }
    openedEmpty->deleteButton();  // the script answers No
    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    // The question uses the added ACCNAME, which proves that Delete acts on the record shown.
    EXPECT_EQ(dialogs_.boxes()[0].text, QStringLiteral("ADDED LATER?"));
}

TEST_F(Browser, ATableThatCannotBeOpenedIsReportedAndNoWindowOpens)
{
    // With the table file gone, opening the browser fails and has to be reported.
    fs::remove(aratmzFile());
    const auto windows = shell_->getChildWindows().size();
    EXPECT_EQ(openBrowser(), nullptr);
    EXPECT_EQ(shell_->getChildWindows().size(), windows);
    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_EQ(dialogs_.boxes()[0].title, QStringLiteral("Database Error!"));
    EXPECT_TRUE(dialogs_.boxes()[0].text.contains(QStringLiteral("ARATMZ")));
}

TEST_F(Browser, ClosingLeavesTheRegistryAndClosesItsServer)
{
    DataBrowser* browser = openBrowser();
    browser->newButton();
    auto* newWindow = lastWindow<RecordNewWindow>();
    browser->close();
    EXPECT_FALSE(registered(browser));
    // The browser's own server closes with it.
    EXPECT_FALSE(browser->server().isOpen());
    // What it opened belongs to the shell and goes on.
    EXPECT_TRUE(registered(newWindow));
    // The new window it opened has its own server, which stays open after the browser closes.
    EXPECT_TRUE(newWindow->server().isOpen());
}

TEST_F(Browser, PlacesItsSubFormByTheLayoutRule)
{
    shell_->show();  // a hidden window gets its resize events only when shown
    DataBrowser* browser = openBrowser();
    // Not smaller than its template.
    browser->resize(700, 500);
    // At 700 by 500 the sub-form must sit at (10, 14), 668 by 420.
    EXPECT_EQ(browser->subForm()->geometry(), QRect(10, 14, 668, 420));
}

}  // namespace
}  // namespace vldx::windows::testing
