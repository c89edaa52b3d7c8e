// The family's edit and new-record windows on ARATMZ: modes "N" and "C",
// field checks before writing, OK and Cancel, the shared change flag.

#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QTest>

#include "platform/ui/command_menu.h"
#include "shell/vldx_shell_menu.h"
#include "windows_fixture.h"

namespace vldx::windows::testing {
namespace {

// Fixture for the ARATMZ record windows: each test starts with one browser from openBrowser, and
// newWindow and editWindow open record windows by running that browser's own commands.
class RecordWindows : public FamilyFixture {
protected:
    // The base set-up runs before openBrowser is used; the ASSERT ends the test during set-up when
    // no browser opens, so no test body runs with browser_ null.
    void SetUp() override
    {
        FamilyFixture::SetUp();
        browser_ = openBrowser();
        ASSERT_NE(browser_, nullptr);
    }

    // Runs NEWBUTTON through the browser's command set and hands back what lastWindow finds for
    // RecordNewWindow; callers that need the window check it for null themselves.
    RecordNewWindow* newWindow()
    {
        browser_->commands().run(QStringLiteral("NEWBUTTON"));
        return lastWindow<RecordNewWindow>();
    }

    // Same as newWindow for EDITBUTTON; the tests expect the edit window to open on the browser's
    // current record.
    RecordEditWindow* editWindow()
    {
        browser_->commands().run(QStringLiteral("EDITBUTTON"));
        return lastWindow<RecordEditWindow>();
    }

    // Sets each named edit with setText, so no key or focus events are sent and no field check
    // runs until OK; an unknown name fails the ASSERT, which in this void helper returns from type
    // only while the test goes on.
    static void type(const BuiltRecordForm& form, std::initializer_list<std::pair<const char*, const char*>> values)
    {
        for (const auto& [name, value] : values) {
            QLineEdit* e = form.edit(name);
            ASSERT_NE(e, nullptr) << name;
            e->setText(QString::fromLatin1(value));
        }
    }

    // Reads an edit's text; the name must belong to an edit of the form, since the pointer is used
    // without a check.
    static QString shown(const BuiltRecordForm& form, const char* name) { return form.edit(name)->text(); }

    // The browser SetUp opened; the tests read it without a null check, relying on the ASSERT in
    // SetUp.
    DataBrowser* browser_ = nullptr;
};

TEST_F(RecordWindows, NewModeNSavesKeepsModeAndDescriptionEmptiesTheRestAndStaysOpen)
{
    RecordNewWindow* window = newWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), QStringLiteral("ARATMZNEWWINDOW"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("New accident rates"));
    EXPECT_EQ(window->cWhat(), QStringLiteral("N"));
    for (const RecordFormEdit& e : window->form().edits) EXPECT_TRUE(e.edit->text().isEmpty());
    const ui::CommandMenu* menu = window->childMenu();
    // Top, next, new and delete stay disabled in a new-record window; the id is streamed so a
    // failure names the item.
    for (int id : {shell::menuid::kGoTop, shell::menuid::kSkipNext, shell::menuid::kNew, shell::menuid::kDelete})
        EXPECT_FALSE(menu->isEnabled(id)) << id;
    EXPECT_FALSE(window->toolBarEnabled());

    type(window->form(), {{"CNM", "3"},
                          {"CACCNAME", "NEWSET"},
                          {"CDESCRIP", "Barge"},
                          {"CARATMZ1", "1.0E-07"},
                          {"CARATMZ2", "2.0E-07"},
                          {"CARATMZ3", "3.0E-07"}});
    window->okButton();

    const auto rows = records();
    // Four rows are the example file's three records plus the one OK appended, which comes last in
    // records().
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows.back(), "3|NEWSET|Barge|1.0E-07|2.0E-07|3.0E-07");
    // Exactly one broadcast, carrying the table's symbol, reaches the probe.
    EXPECT_EQ(probe_->received, QStringList{QStringLiteral("ARATMZ")});
    EXPECT_EQ(browser_->view().model().rowCount(), 4);
    // The browser that opened the window shows and selects the new record.
    EXPECT_EQ(text::trimRight(browser_->server().getString("ACCNAME")), "NEWSET");
    // The view's current row is the model row of the browser server's current record, so the new
    // record is both current and selected on screen.
    EXPECT_EQ(browser_->view().currentIndex().row(), browser_->view().model().rowOf(browser_->server().recNo()));
    EXPECT_TRUE(registered(window));
    EXPECT_FALSE(window->isEnded());
    // The window stays in mode "N": CNM and CDESCRIP keep what was typed while the name and the
    // three rates are emptied for the next record.
    EXPECT_EQ(shown(window->form(), "CNM"), QStringLiteral("3"));
    EXPECT_EQ(shown(window->form(), "CDESCRIP"), QStringLiteral("Barge"));
    for (const char* emptied : {"CACCNAME", "CARATMZ1", "CARATMZ2", "CARATMZ3"})
        EXPECT_TRUE(shown(window->form(), emptied).isEmpty()) << emptied;

    // The next record needs only a name and rates.
    type(window->form(), {{"CACCNAME", "OTHER"}});
    // Only the name was typed this time; the blank rates are accepted and stored empty, while the
    // kept "3" and "Barge" fill the mode and description.
    window->okButton();
    EXPECT_EQ(records().back(), "3|OTHER|Barge|||");
    EXPECT_EQ(text::trimRight(browser_->server().getString("ACCNAME")), "OTHER");
    EXPECT_TRUE(registered(window));
}

TEST_F(RecordWindows, ARequiredFieldLeftEmptyWritesNothingAndShowsTheMessage)
{
    RecordNewWindow* window = newWindow();
    type(window->form(), {{"CNM", "3"}, {"CDESCRIP", "No name"}});
    // The file's bytes before OK, compared afterwards so that a refused OK is seen to write
    // nothing at all.
    const std::string before = readFile(aratmzFile());
    window->okButton();

    // Only the name is missing, so exactly one box comes, carrying the name message.
    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_EQ(dialogs_.boxes()[0].text, QStringLiteral("Name for data set must be entered"));
    EXPECT_EQ(readFile(aratmzFile()), before);
    EXPECT_TRUE(probe_->received.empty());
    // The window stays registered and keeps what was typed, so the name can be added and OK
    // pressed again.
    EXPECT_TRUE(registered(window));
    EXPECT_EQ(shown(window->form(), "CDESCRIP"), QStringLiteral("No name"));

    // The edit window checks the same way before it writes.
    RecordEditWindow* edit = editWindow();
    // Emptying ACCNAME in the edit window brings a second box, and the file still matches the same
    // snapshot, so neither window wrote.
    type(edit->form(), {{"ACCNAME", ""}});
    edit->okButton();
    EXPECT_EQ(dialogs_.boxes().size(), 2u);
    EXPECT_EQ(readFile(aratmzFile()), before);
    EXPECT_TRUE(registered(edit));
}

TEST_F(RecordWindows, CopyModeCStartsFromTheRecordAppendsTheCopyAndCloses)
{
    browser_->view().goBottom();  // mode "2 "
    browser_->commands().run(QStringLiteral("COPYBUTTON"));
    RecordNewWindow* window = lastWindow<RecordNewWindow>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->cWhat(), QStringLiteral("C"));
    // The copy starts from the record the browser stands on, the one with NM 2, shown in the
    // C-prefixed edits.
    EXPECT_EQ(shown(window->form(), "CNM"), QStringLiteral("2"));
    EXPECT_EQ(shown(window->form(), "CACCNAME"), QStringLiteral("EXAMPLE"));
    EXPECT_EQ(shown(window->form(), "CARATMZ3"), QStringLiteral("3.2E-07"));

    type(window->form(), {{"CARATMZ3", "9.9E-07"}});
    window->okButton();
    const auto rows = records();
    ASSERT_EQ(rows.size(), 4u);
    // rows[1] is that source record, unchanged; rows[3] is the appended copy, equal to it except
    // for the retyped third rate.
    EXPECT_EQ(rows[1], "2|EXAMPLE|Example rates: rail|1.1E-07|1.6E-07|3.2E-07");
    EXPECT_EQ(rows[3], "2|EXAMPLE|Example rates: rail|1.1E-07|1.6E-07|9.9E-07");
    EXPECT_EQ(probe_->received.size(), 1u);
    EXPECT_EQ(browser_->server().recNo(), 4u) << "the copy is selected";
    // Unlike mode "N", OK in mode "C" closes: the window leaves the registry and its own server is
    // closed.
    EXPECT_FALSE(registered(window));
    EXPECT_FALSE(window->server().isOpen());
}

TEST_F(RecordWindows, CancelInTheNewWindowWritesNothing)
{
    // copyButton is called directly instead of through the command set; it too leaves a
    // RecordNewWindow as the last window.
    browser_->copyButton();
    RecordNewWindow* window = lastWindow<RecordNewWindow>();
    const std::string before = readFile(aratmzFile());
    // Cancel leaves the file bytes as they were, sends nothing and unregisters the window.
    window->cancelButton();
    EXPECT_EQ(readFile(aratmzFile()), before);
    EXPECT_TRUE(probe_->received.empty());
    EXPECT_FALSE(registered(window));
}

TEST_F(RecordWindows, EditAndOkWritesTheRecordBroadcastsOnceAndCloses)
{
    RecordEditWindow* window = editWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), QStringLiteral("ARATMZEDITWINDOW"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Edit accident rates"));
    // The edit window opens on the browser's first record, NM 1, with edits named by field without
    // the C prefix.
    EXPECT_EQ(shown(window->form(), "NM"), QStringLiteral("1"));
    EXPECT_EQ(shown(window->form(), "ARATMZ1"), QStringLiteral("3.0E-07"));
    const ui::CommandMenu* menu = window->childMenu();
    // In an edit window New is off while skip stays on and the tool bar is enabled, the reverse of
    // the new window's state.
    EXPECT_FALSE(menu->isEnabled(shell::menuid::kNew));
    EXPECT_TRUE(menu->isEnabled(shell::menuid::kSkipNext));
    EXPECT_TRUE(window->toolBarEnabled());

    type(window->form(), {{"ARATMZ1", "5.5E-07"}});
    window->okButton();
    // Only the first rate changes; the other fields of record 0 are written back as they were
    // read.
    EXPECT_EQ(records()[0], "1|EXAMPLE|Example rates: truck|5.5E-07|4.5E-07|1.2E-06");
    EXPECT_EQ(probe_->received, QStringList{QStringLiteral("ARATMZ")});
    EXPECT_FALSE(registered(window));
    EXPECT_FALSE(window->server().isOpen());
    // Model column 3 holds the first rate, so the opening browser already shows the saved value.
    EXPECT_EQ(browser_->view().model().data(browser_->view().model().index(0, 3), Qt::DisplayRole).toString().trimmed(),
              QStringLiteral("5.5E-07"));
}

TEST_F(RecordWindows, EditCancelUndoesAndSendsNothing)
{
    RecordEditWindow* window = editWindow();
    const std::string before = readFile(aratmzFile());
    // DESCRIP changes in the form only; Cancel must leave the file's bytes untouched and broadcast
    // nothing.
    type(window->form(), {{"DESCRIP", "changed"}});
    window->cancelButton();
    EXPECT_EQ(readFile(aratmzFile()), before);
    EXPECT_TRUE(probe_->received.empty());
    EXPECT_FALSE(registered(window));
}

TEST_F(RecordWindows, AChangeNotedInOneEditWindowIsAnnouncedOnceByTheNextMoveOfAny)
{
    // The pending flag is static and keyed by window name, so it is reset first; a value left by
    // an earlier test would add a broadcast.
    RecordEditWindow::setBroadcastPending("ARATMZEDITWINDOW", false);
    RecordEditWindow* first = editWindow();
    RecordEditWindow* second = editWindow();
    QLineEdit* descrip = first->form().edit("DESCRIP");
    descrip->setText(QStringLiteral("changed"));
    // A FocusOut with the default reason marks the change in the shared flag, yet nothing is
    // written or broadcast.
    QFocusEvent leave(QEvent::FocusOut);
    QCoreApplication::sendEvent(descrip, &leave);
    EXPECT_TRUE(probe_->received.empty());

    // The second window's move finds the flag set and announces once; its next move finds the flag
    // cleared and sends nothing.
    second->skipNext();
    EXPECT_EQ(probe_->received.size(), 1u);
    second->skipNext();
    EXPECT_EQ(probe_->received.size(), 1u);

    // A move with a changed record writes it first and announces it.
    first->skipNext();
    // The first window writes its changed DESCRIP before moving, then announces; NM "10" follows
    // "1" in index order, so that is where it lands.
    EXPECT_EQ(records()[0], "1|EXAMPLE|changed|3.0E-07|4.5E-07|1.2E-06");
    EXPECT_EQ(probe_->received.size(), 2u);
    EXPECT_EQ(shown(first->form(), "NM"), QStringLiteral("10"));
}

TEST_F(RecordWindows, CtrlHomeAndCtrlEndMoveTheEditWindowEvenFromAnEdit)
{
    // setFocus only takes effect in an active window, so the shell is shown and the test waits
    // until it is active.
    shell_->show();
    shell_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(shell_.get()));
    RecordEditWindow* window = editWindow();
    ASSERT_NE(window, nullptr);
    // The edit window becomes the MDI area's active subwindow, so its window keys apply to the
    // keys sent below.
    shell_->mdiArea()->setActiveSubWindow(window);
    QLineEdit* descrip = window->form().edit("DESCRIP");
    descrip->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), descrip);
    const QString first = shown(window->form(), "NM");

    // The window's keys come before the edit's own moves to its start and end.
    QTest::keyClick(descrip, Qt::Key_End, Qt::ControlModifier);
    // Ctrl+End sent to the line edit still moves the window off its first record, so NM changes.
    EXPECT_NE(shown(window->form(), "NM"), first);
    // The focus may have moved while the form was refilled, so Ctrl+Home goes to whichever widget
    // holds it now; it brings back the first record.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(shown(window->form(), "NM"), first);
}

}  // namespace
}  // namespace vldx::windows::testing
