/*
 * Drives a ShellFrame that hosts ChildWindow subwindows, and checks how it hands out its menus,
 * tool bars, accelerators and commands, and how it arranges its children and moves focus between
 * them. The ShellFrameTest fixture declares two frame commands, installs the frame's menu built
 * from frameMenu and shows the frame; addChild then gives each child its own copy of the childMenu
 * table and a GOTOP command that logs the child's title. Commands from either side append to log_,
 * so the order of its entries shows which window answered. Later tests cover HelpDisplay, which
 * locates a help file and starts a viewer through the recording launcher, DeletionHold and
 * namesSymbol.
 */
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include "platform/runtime/recording_launcher.h"
#include "platform/ui/child_window.h"
#include "platform/ui/command_menu.h"
#include "platform/ui/help_display.h"
#include "platform/ui/keyboard_state_display.h"
#include "platform/ui/scripted_dialogs.h"
#include "platform/ui/shell_frame.h"

#include <filesystem>
#include <fstream>

namespace vldx::ui {
namespace {

// The path strings nest the entries: "0/2" is the third entry under the popup at path "0". The
// numeric ids are what the tests pass to action(), isEnabled() and disableItem(): id 2 is Open,
// whose prompt the status-bar test reads, and id 3 runs NOBODYANSWERS, which no command answers
// until a test declares one.
MenuTable frameMenu()
{
    MenuTable t;
    t.entries = {{"0", 1, "&File", "_FILE", "", true},
                 {"0/0", 2, "&Open", "OPENTHING", "Open a thing"},
                 {"0/1", 0, "", ""},
                 {"0/2", 3, "&Missing", "NOBODYANSWERS"},
                 {"1", 4, "&Window", "_WINDOW", "", true},
                 {"1/0", 5, "&Tile", "TILE"}};
    t.windowListPopup = 1;
    return t;
}

// Starts from the frame's table, so frame commands such as OPENTHING (id 2) stay reachable while
// the child's menu is the one shown. The tool bar entry and the Ctrl+Home accelerator both point
// at id 7 (GOTOP): toolButton(7) and the key press in the accelerator test both end in the child's
// GOTOP.
MenuTable childMenu()
{
    MenuTable t = frameMenu();
    t.entries.push_back({"2", 6, "&Record", "_RECORD", "", true});
    t.entries.push_back({"2/0", 7, "&Top\tCTRL+Home", "GOTOP", "Go to first record"});
    t.toolBar = {{0, 0, ""}, {129, 7, "Go Top"}};
    t.accelerators = {{QKeySequence(Qt::CTRL | Qt::Key_Home), 7}};
    return t;
}

struct FocusOutCounter : QObject {
    int count = 0;
    // Returns false so the event still reaches the edit; the filter only counts focus-outs and
    // never suppresses one.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut) ++count;
        return false;
    }
};

class ShellFrameTest : public ::testing::Test {
protected:
    ShellFrameTest()
    {
        // Both commands are declared before disableUnansweredItems runs, so that call leaves Open
        // and Tile enabled and greys only the NOBODYANSWERS item. The first test checks exactly
        // this state.
        frame_.commands().declare("OPENTHING", [this] { log_.push_back("frame:OPENTHING"); });
        frame_.commands().declare("TILE", [this] { frame_.arrangeChildren(2); });
        frame_.setShellMenu(new CommandMenu(frameMenu()));
        frame_.disableUnansweredItems(frame_.shellMenu(), nullptr);
        frame_.show();
    }

    // Each child captures its own title in its GOTOP handler, so a log entry such as "Rates:GOTOP"
    // shows which child received the command.
    ChildWindow* addChild(const QString& title)
    {
        auto* child = new ChildWindow;
        child->setWindowTitle(title);
        child->setChildMenu(new CommandMenu(childMenu()));
        child->commands().declare("GOTOP", [this, title] { log_.push_back(title + ":GOTOP"); });
        frame_.addChild(child);
        child->show();
        return child;
    }

    // An active child whose form is one edit holding "abc", given the focus.
    QLineEdit* focusedEditInChild(bool readOnly = false)
    {
        // Qt only reports a widget as QApplication::focusWidget() when its window is active.
        // Without the wait, the setFocus below would leave the clipboard test's focus assertion
        // failing.
        frame_.activateWindow();
        if (!QTest::qWaitForWindowActive(&frame_)) ADD_FAILURE() << "the frame never became active";
        ChildWindow* child = addChild("Rates");
        auto* edit = new QLineEdit(QStringLiteral("abc"));
        child->setForm(edit);
        frame_.mdiArea()->setActiveSubWindow(child);
        edit->setReadOnly(readOnly);
        edit->setFocus();
        return edit;
    }

    ShellFrame frame_;
    std::vector<QString> log_;
    // Lives for the whole test, so dialogs and boxes opened by the frame are recorded rather than
    // shown. The dialog-class test reads its requests.
    ScriptedDialogs dialogs_;
};

TEST_F(ShellFrameTest, MenusOfTheActiveChildReplaceTheFramesAndCommandsReachItFirst)
{
    // Declaring the command afterwards re-enables item 3: the menu follows commands declared
    // later, not only those present when it was built.
    EXPECT_FALSE(frame_.shellMenu()->isEnabled(3));
    frame_.declareCommand("NOBODYANSWERS", [this] { log_.push_back("frame:LATE"); });
    EXPECT_TRUE(frame_.shellMenu()->isEnabled(3));
    EXPECT_EQ(frame_.shellMenu()->action(2)->statusTip(), QStringLiteral("Open a thing"));

    ChildWindow* child = addChild("Rates");
    child->enableToolBar(true);
    frame_.mdiArea()->setActiveSubWindow(child);
    EXPECT_EQ(frame_.shownMenu(), child->childMenu());
    EXPECT_TRUE(child->childMenu()->toolBar()->isVisible());

    // The tool button runs the child's GOTOP. Action 2 (OPENTHING) is not declared on the child,
    // so it falls through to the frame, which gives the log order checked below.
    child->childMenu()->toolButton(7)->trigger();
    child->childMenu()->action(2)->trigger();  // answered by the frame
    EXPECT_EQ(log_, (std::vector<QString>{"Rates:GOTOP", "frame:OPENTHING"}));
    // Items of a child's menu that nothing answers stay disabled.
    EXPECT_TRUE(child->childMenu()->isEnabled(3));

    child->enableToolBar(false);
    EXPECT_FALSE(child->childMenu()->toolBar()->isVisible());
}

TEST_F(ShellFrameTest, AnEnabledAcceleratorComesBeforeTheFocusedEditsOwnUseOfItsKey)
{
    QLineEdit* edit = focusedEditInChild();
    auto* child = qobject_cast<ChildWindow*>(frame_.mdiArea()->activeSubWindow());
    ASSERT_NE(child, nullptr);

    // A QLineEdit would otherwise use Ctrl+Home to move its cursor to the start; the accelerator
    // is matched first and logs GOTOP.
    QTest::keyClick(edit, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(log_, std::vector<QString>{"Rates:GOTOP"});

    // A greyed item delivers nothing.
    child->childMenu()->disableItem(7);
    QTest::keyClick(edit, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(log_.size(), 1u);
}

TEST_F(ShellFrameTest, TheClipboardCommandsChangeNoReadOnlyEdit)
{
    QLineEdit* edit = focusedEditInChild(true);
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), edit);
    // "zz" on the clipboard means a PASTE that acted would change the text. dispatchCommand still
    // returns true for each command, while the read-only text and the modified flag stay as they
    // were.
    QGuiApplication::clipboard()->setText(QStringLiteral("zz"));
    for (const char* command : {"CUT", "PASTE", "CLEAR"}) {
        edit->selectAll();
        EXPECT_TRUE(frame_.dispatchCommand(QLatin1String(command)));
        EXPECT_EQ(edit->text(), QStringLiteral("abc")) << command;
        EXPECT_FALSE(edit->isModified()) << command;
    }
    edit->selectAll();
    // Copying only reads the edit, so it still works when the edit is read-only.
    frame_.dispatchCommand(QStringLiteral("COPY"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("abc"));
}

TEST_F(ShellFrameTest, TheToolBarRowStaysWhicheverWindowIsActiveSoTheWorkAreaNeverMoves)
{
    frame_.resize(800, 600);
    QCoreApplication::processEvents();
    // The work area's geometry with no children at all is the reference that every later
    // activation must match.
    const QRect alone = frame_.mdiArea()->geometry();
    ChildWindow* withBar = addChild("Rates");
    withBar->enableToolBar(true);
    ChildWindow* without = addChild("Packages");
    // "Packages" never enables a tool bar. While it is active, this disabled placeholder takes the
    // tool bar row, so the row keeps its height and the area below does not move.
    auto* greyed = frame_.findChild<QToolBar*>(QStringLiteral("NOTOOLBAR"));
    ASSERT_NE(greyed, nullptr);
    for (ChildWindow* active : {withBar, without, withBar}) {
        frame_.mdiArea()->setActiveSubWindow(active);
        QCoreApplication::processEvents();
        EXPECT_EQ(frame_.mdiArea()->geometry(), alone) << active->windowTitle().toStdString();
        EXPECT_EQ(withBar->childMenu()->toolBar()->isVisible(), active == withBar);
        EXPECT_EQ(greyed->isVisible(), active == without);
    }
    EXPECT_FALSE(greyed->isEnabled());
}

TEST_F(ShellFrameTest, TheStatusBarShowsTheHighlightedItemsPrompt)
{
    // Highlighting Open copies its status tip into the status bar. The TIME and KEYBOARDSTATE
    // widgets are looked up by object name.
    frame_.shellMenu()->action(2)->showStatusText(frame_.shellMenu()->menuBar());
    EXPECT_EQ(frame_.statusBar()->currentMessage(), QStringLiteral("Open a thing"));
    EXPECT_NE(frame_.findChild<QWidget*>("TIME"), nullptr);
    EXPECT_NE(frame_.findChild<QWidget*>("KEYBOARDSTATE"), nullptr);
}

TEST_F(ShellFrameTest, KeyboardStateFollowsTheLockKeys)
{
    auto* state = frame_.findChild<KeyboardStateDisplay*>();
    ASSERT_NE(state, nullptr);
    // Starts empty on the assumption that no lock key is on when the test begins. Caps on shows
    // CAPS; then Num on followed by Caps off leaves NUM alone.
    EXPECT_EQ(state->text(), QString());
    QTest::keyClick(&frame_, Qt::Key_CapsLock);
    EXPECT_EQ(state->text(), QStringLiteral("CAPS"));
    QTest::keyClick(&frame_, Qt::Key_NumLock);
    QTest::keyClick(&frame_, Qt::Key_CapsLock);
    EXPECT_EQ(state->text(), QStringLiteral("NUM"));
}

TEST_F(ShellFrameTest, WindowPopupListsTheOpenChildren)
{
    ChildWindow* first = addChild("Rates");
    addChild("Packages");
    frame_.mdiArea()->setActiveSubWindow(first);
    QMenu* popup = first->childMenu()->windowListPopup();
    // Emitting aboutToShow directly makes the popup rebuild its list without opening it. Only
    // actions tagged with the windowListEntry property count, so the frame's own Tile entry is
    // excluded.
    emit popup->aboutToShow();
    QStringList entries;
    for (QAction* a : popup->actions())
        if (a->property("windowListEntry").toBool() && !a->isSeparator()) entries << a->text();
    EXPECT_EQ(entries, (QStringList{"&1 Rates", "&2 Packages"}));
    // A closed child leaves the list at once.
    ChildWindow* second = qobject_cast<ChildWindow*>(frame_.mdiArea()->subWindowList().at(1));
    first->close();
    frame_.mdiArea()->setActiveSubWindow(second);
    QMenu* now = second->childMenu()->windowListPopup();
    emit now->aboutToShow();
    entries.clear();
    for (QAction* a : now->actions())
        if (a->property("windowListEntry").toBool() && !a->isSeparator()) entries << a->text();
    EXPECT_EQ(entries, (QStringList{"&1 Packages"}));
}

TEST_F(ShellFrameTest, DialogClassesOpenModallyOwnedByTheWindowThatGetsTheCommand)
{
    frame_.registerDialogClass("ABOUTDIALOG", [](QWidget* owner) {
        auto* d = new QDialog(owner);
        d->setObjectName("ABOUT");
        return d;
    });
    // The lowercase name still reaches the class registered in upper case. The dialog is recorded
    // by ScriptedDialogs, together with the factory's object name and the fact that it had an
    // owner.
    EXPECT_TRUE(frame_.dispatchCommand("aboutdialog"));
    ASSERT_EQ(dialogs_.requests().size(), 1u);
    EXPECT_EQ(dialogs_.requests()[0].objectName, QStringLiteral("ABOUT"));
    EXPECT_TRUE(dialogs_.requests()[0].hadOwner);
}

TEST_F(ShellFrameTest, ArrangingCascadesAndTiles)
{
    ChildWindow* a = addChild("A");
    ChildWindow* b = addChild("B");
    frame_.resize(800, 600);
    // Code 1 cascades, so the two children get different positions; code 2 tiles, so their
    // geometries no longer overlap.
    frame_.arrangeChildren(1);
    EXPECT_NE(a->pos(), b->pos());
    frame_.arrangeChildren(2);
    EXPECT_FALSE(a->geometry().intersects(b->geometry()));
}

// Two children with an edit each, the second opened while the first was active.
class ShellFrameFocusTest : public ShellFrameTest {
protected:
    ChildWindow* addChildWithEdit(const QString& title)
    {
        ChildWindow* child = addChild(title);
        auto* form = new QWidget;
        form->resize(200, 100);
        auto* edit = new QLineEdit(form);
        // The edit is named after its window, so the focus checks can tell which child's edit
        // holds the focus.
        edit->setObjectName(title);
        child->setForm(form);
        // The frame is made active before the child is activated and the edit focused;
        // processEvents then delivers the activation and focus events before the caller inspects
        // the state.
        QApplication::setActiveWindow(&frame_);
        frame_.mdiArea()->setActiveSubWindow(child);
        edit->setFocus();
        QCoreApplication::processEvents();
        return child;
    }
};

TEST_F(ShellFrameFocusTest, CtrlF4ClosesTheActiveChildAsCtrlWDoes)
{
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_F4), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        ChildWindow* other = addChildWithEdit("Other");
        ChildWindow* active = addChildWithEdit("Active");
        ASSERT_EQ(frame_.activeChild(), active);
        QTest::keySequence(QApplication::focusWidget(), keys);
        EXPECT_TRUE(active->isEnded()) << keys.toString().toStdString();
        EXPECT_FALSE(other->isEnded());
        // Closing the untouched child leaves no window from this round, so the second key sequence
        // starts from the same state as the first.
        other->close();
    }
}

// The menu bar and the tool bar act on the active window: after a window that
// another opened is closed, they belong to the opener again, whatever the
// area's own order would bring forward.
TEST_F(ShellFrameFocusTest, ClosingAChildReturnsFocusAndMenuToTheWindowThatOpenedIt)
{
    ChildWindow* first = addChildWithEdit("First");
    ChildWindow* opener = addChildWithEdit("Opener");
    // Opened while Opener is the active child, which makes Opener the window it returns to.
    // Without that, the area's own order could pick First instead.
    ChildWindow* opened = addChildWithEdit("Opened");
    ASSERT_EQ(frame_.activeChild(), opened);
    opened->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(frame_.activeChild(), opener);
    EXPECT_EQ(frame_.shownMenu(), opener->childMenu());
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("Opener"));

    // An opener closed meanwhile leaves the choice to the area.
    ChildWindow* again = addChildWithEdit("Again");
    opener->close();
    frame_.mdiArea()->setActiveSubWindow(again);
    // Again was opened while Opener was active, but Opener is already gone by now. First is the
    // only child left, so the area's choice must be First.
    again->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(frame_.activeChild(), first);
}

// Forms that fit their share of the area and forms that do not: either way
// no window is left beyond the visible area behind a scroll bar.
TEST_F(ShellFrameTest, TileAndCascadeKeepEveryChildInsideTheVisibleArea)
{
    frame_.resize(1500, 950);
    QCoreApplication::processEvents();
    for (const QSize form : {QSize(300, 200), QSize(560, 380)}) {
        std::vector<ChildWindow*> children;
        for (int i = 0; i < 10; ++i) {
            auto* content = new QWidget;
            content->resize(form);
            auto* child = new ChildWindow;
            child->setForm(content);
            frame_.addChild(child);
            child->show();
            children.push_back(child);
        }
        // Moves the fourth child so that it starts partly outside the area; both arrangements must
        // pull it back inside.
        children[3]->move(1400, 900);  // partly off the area, as a user may leave one
        for (int code : {2, 1}) {
            frame_.arrangeChildren(code);
            QCoreApplication::processEvents();
            // The viewport's size at the origin is the visible area. A child outside it would make
            // a scroll bar appear, which the checks below rule out.
            const QRect room(QPoint(0, 0), frame_.mdiArea()->viewport()->size());
            for (ChildWindow* child : children)
                EXPECT_TRUE(room.contains(child->geometry()))
                    << form.width() << " code " << code << " " << child->geometry().x() << "," << child->geometry().y();
            EXPECT_FALSE(frame_.mdiArea()->verticalScrollBar()->isVisible());
            EXPECT_FALSE(frame_.mdiArea()->horizontalScrollBar()->isVisible());
            // Arranging must not narrow the first child's widget below the form's own width, even
            // when the forms do not fit their tiles.
            EXPECT_GE(children[0]->widget()->width(), form.width());
        }
        // Where every form fits its tile, no window covers another.
        frame_.arrangeChildren(2);
        // Only the 300×200 forms are checked for overlap; the 560×380 ones are expected to be kept
        // visible rather than separate.
        if (form.width() == 300) {
            for (std::size_t i = 1; i < children.size(); ++i)
                EXPECT_FALSE(children[i - 1]->geometry().intersects(children[i]->geometry())) << i;
        }
        // The children are deleted so that the next form size starts with an empty area.
        for (ChildWindow* child : children) delete child;
    }
}

TEST_F(ShellFrameTest, NewChildrenCascadeInsideTheVisibleArea)
{
    frame_.resize(800, 600);
    QCoreApplication::processEvents();
    const QRect room(QPoint(0, 0), frame_.mdiArea()->viewport()->size());
    std::vector<ChildWindow*> children;
    for (int i = 0; i < 12; ++i) {
        auto* form = new QWidget;
        form->resize(300, 200);
        auto* child = new ChildWindow;
        child->setForm(form);
        frame_.addChild(child);
        child->show();
        children.push_back(child);
    }
    // All twelve new children must stay inside the 800×600 frame's viewport, and the first two
    // must not share a position.
    for (ChildWindow* child : children) EXPECT_TRUE(room.contains(child->geometry())) << child->geometry().x();
    EXPECT_NE(children[0]->pos(), children[1]->pos());
}

TEST_F(ShellFrameTest, AChildShowsItsWholeFormAndAClickOnItsTitleLeavesTheFocusInTheEdit)
{
    auto* form = new QWidget;
    form->resize(371, 153);
    auto* edit = new QLineEdit(form);
    edit->setGeometry(10, 10, 100, 20);
    auto* child = new ChildWindow;
    child->setForm(form);
    frame_.resize(800, 600);
    frame_.addChild(child);
    child->show();
    QApplication::setActiveWindow(&frame_);
    edit->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(form->size(), QSize(371, 153));
    EXPECT_GT(child->height(), 153);  // the title bar comes on top of the form

    ASSERT_EQ(QApplication::focusWidget(), edit);
    FocusOutCounter leaving;
    edit->installEventFilter(&leaving);
    // Presses and releases at y = 5, in the title bar above the form. The edit must receive no
    // focus-out and must keep the focus.
    QTest::mousePress(child, Qt::LeftButton, {}, QPoint(child->width() / 2, 5));
    QTest::mouseRelease(child, Qt::LeftButton, {}, QPoint(child->width() / 2, 5));
    EXPECT_EQ(leaving.count, 0);  // a focus-out would check the edit as if the user had left it
    EXPECT_EQ(QApplication::focusWidget(), edit);
}

TEST(HelpDisplayTest, OpensAnInstalledHelpFileWithTheDesktopViewerElseSaysItIsMissing)
{
    ScriptedDialogs dialogs;
    vldx::process::RecordingLauncher launcher;
    vldx::process::setLauncher(&launcher);
    const std::string dir = std::filesystem::temp_directory_path().string() + "/vldx-help-test/";
    std::filesystem::create_directories(dir);
    // Removes any file left by an earlier run, so the first lookup sees the help file missing.
    std::filesystem::remove(dir + "vorlandex2.HLP");

    // The name is given as "Vorlandex2.hlp" but the file on disk is "vorlandex2.HLP". The second
    // showTopic succeeds, so the lookup ignores case, and the viewer gets the on-disk spelling.
    HelpDisplay help(dir, "Vorlandex2.hlp");
    EXPECT_FALSE(help.showTopic(nullptr, "Contents"));
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].type, InformationBox);
    EXPECT_TRUE(dialogs.boxes()[0].text.contains("Vorlandex2.hlp"));
    // With the file missing, the only result is one information box naming the file; no viewer is
    // started.
    EXPECT_TRUE(launcher.calls().empty());

    std::ofstream(dir + "vorlandex2.HLP") << "help";
    help.setViewer("/usr/bin/viewer");
    EXPECT_TRUE(help.showTopic(nullptr, "Contents"));
    ASSERT_EQ(launcher.calls().size(), 1u);
    EXPECT_EQ(launcher.calls()[0].program, "/usr/bin/viewer");
    EXPECT_EQ(launcher.calls()[0].args, (std::vector<std::string>{dir + "vorlandex2.HLP"}));
    EXPECT_TRUE(launcher.calls()[0].detached);
    // Still one box: the successful launch adds none.
    EXPECT_EQ(dialogs.boxes().size(), 1u);
    vldx::process::setLauncher(nullptr);
    std::filesystem::remove_all(dir);
}

// The program's folder named in Latin-1 rather than UTF-8, or in UTF-8: the
// help file in it is found, and the viewer gets its path byte for byte.
TEST(HelpDisplayTest, FindsTheHelpFileInAFolderOfAnyName)
{
    ScriptedDialogs dialogs;
    vldx::process::RecordingLauncher launcher;
    vldx::process::setLauncher(&launcher);
    const std::string root = std::filesystem::temp_directory_path().string() + "/vldx-help-names/";
    // The two folder names from the comment above. Each one gets a fresh HelpDisplay, and the
    // viewer must get that folder's path unchanged, both as its argument and as its working
    // directory.
    for (const char* name : {"Donn\xe9\x65s/", "Donn\xc3\xa9\x65s/"}) {
        const std::string dir = root + name;
        std::filesystem::create_directories(dir);
        std::ofstream(dir + "vorlandex2.HLP") << "help";
        HelpDisplay help(dir, "Vorlandex2.hlp");
        help.setViewer("/usr/bin/viewer");
        EXPECT_TRUE(help.showTopic(nullptr, "Contents")) << dir;
        ASSERT_EQ(launcher.calls().size(), 1u) << dir;
        EXPECT_EQ(launcher.calls()[0].args, (std::vector<std::string>{dir + "vorlandex2.HLP"}));
        EXPECT_EQ(launcher.calls()[0].workingDir, dir);
        // Emptied after each round, so the size check sees only that round's single call.
        launcher.clear();
    }
    EXPECT_TRUE(dialogs.boxes().empty());
    vldx::process::setLauncher(nullptr);
    std::filesystem::remove_all(root);
}

TEST(ChildWindowTest, ClosedWindowsWaitForTheLastDeletionHold)
{
    QPointer<ChildWindow> window(new ChildWindow);
    {
        // While any DeletionHold exists, a closed window is marked ended but survives the
        // DeferredDelete pass. Once the hold's scope ends, the next pass deletes it.
        const DeletionHold hold;
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(window.isNull());
        EXPECT_TRUE(window->isEnded());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

// Every window that answers broadcasts matches the symbol alike: a data
// browser hears "#RIDUDE" as a case window hears "#FIXCASE".
TEST(BroadcastSymbolTest, ASymbolNamesItsTableInAnyCaseWithOrWithoutItsHash)
{
    struct Row {
        const char* symbol;
        const char* ours;
        bool names;
    };
    // A leading "#" and the letter case are ignored, but the whole name must match. Neither
    // "PACKAGEIN" against "PACKAGE" nor "PACKAGE" against "PACKAGEIN" counts as a match.
    const Row rows[] = {
        {"RIDUDE", "RIDUDE", true},    {"#RIDUDE", "RIDUDE", true},     {"parameters", "PARAMETERS", true},
        {"#FixCase", "FIXCASE", true}, {"PACKAGEIN", "PACKAGE", false}, {"#PACKAGE", "PACKAGEIN", false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(namesSymbol(QString::fromLatin1(r.symbol), QString::fromLatin1(r.ours)), r.names) << r.symbol;
}

}  // namespace
}  // namespace vldx::ui
