/*
 * These tests check how the shell window routes a command symbol. The active child's declared
 * commands answer first, then the shell's own commands, then a registered dialog class; a symbol
 * that nothing answers returns false and its menu item is disabled. SetUp registers one browser
 * class before it builds the shell, so openBrowser and the browse command can make that browser.
 * The fake browser logs each command it runs into the fixture's log_, which lets the tests check
 * the order. ScriptedDialogs records boxes and dialog requests for the tests to inspect.
 */
#include <QAction>
#include <QMdiArea>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/ui/scripted_dialogs.h"
#include "shell/vldx_shell_menu.h"
#include "shell/vldx_shell_window.h"
#include "shell/window_classes.h"

namespace vldx::shell {
namespace {

// A browser as the windows subsystems will make it: the child menu, and the
// commands it declares.
class FakeBrowser : public ui::ChildWindow {
public:
    // Each declared command keeps this log pointer. The fixture's log_ outlives the browser
    // because TearDown resets the shell first.
    explicit FakeBrowser(std::vector<QString>* log)
    {
        setWindowTitle(QStringLiteral("Accident rates"));
        setChildMenu(new VldxChildMenu);
        // Only these two symbols are declared here, so the child menu's skip-next item has no
        // handler and is expected to be disabled.
        for (const char* symbol : {"GOTOP", "HELPINDEX"}) {
            const QString s = QString::fromLatin1(symbol);
            // s is captured by value, so each command logs its own symbol. The "child:" prefix
            // sets its entries apart from anything else.
            commands().declare(s, [log, s] { log->push_back(QStringLiteral("child:") + s); });
        }
    }
};

class CommandDispatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clearing the global registry keeps classes that other tests registered from reaching
        // this shell.
        windowClasses().clear();
        windowClasses().add(QStringLiteral("ARATMZBROWSER"),
                            [this](VldxShellWindow&) { return new FakeBrowser(&log_); });
        // The shell is built after the class is registered, so its browse item for this class is
        // already enabled.
        shell_ = std::make_unique<VldxShellWindow>(VldxShellWindow::Startup::SkipSettings);
        shell_->show();
    }
    void TearDown() override
    {
        // The shell and its children go first, while log_ and the registered factory still exist.
        shell_.reset();
        windowClasses().clear();
    }

    std::vector<QString> log_;
    // Declared before shell_, so it is destroyed after the shell.
    ui::ScriptedDialogs dialogs_;
    std::unique_ptr<VldxShellWindow> shell_;
};

TEST_F(CommandDispatchTest, TheActiveChildAnswersFirstThenTheShellThenADialogClass)
{
    // No child: the shell's help command says the help file is missing.
    EXPECT_TRUE(shell_->dispatchCommand(QStringLiteral("HELPINDEX")));
    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_EQ(dialogs_.boxes()[0].type, ui::InformationBox);

    ui::ChildWindow* browser = shell_->openBrowser(QStringLiteral("ARATMZBROWSER"));
    ASSERT_NE(browser, nullptr);
    shell_->mdiArea()->setActiveSubWindow(browser);
    EXPECT_TRUE(shell_->dispatchCommand(QStringLiteral("HELPINDEX")));
    // Lowercase "gotop" still reaches the child's GOTOP, so symbols match without regard to case.
    EXPECT_TRUE(shell_->dispatchCommand(QStringLiteral("gotop")));
    EXPECT_EQ(log_, (std::vector<QString>{"child:HELPINDEX", "child:GOTOP"}));
    EXPECT_EQ(dialogs_.boxes().size(), 1u);

    // Not declared by the child: the shell's, or the about dialog's class.
    EXPECT_TRUE(shell_->dispatchCommand(QStringLiteral("WINDOWTILE")));
    EXPECT_TRUE(shell_->dispatchCommand(QStringLiteral("ABOUTDIALOG")));
    EXPECT_EQ(dialogs_.requests().back().kind, ui::DialogRequest::Modal);
    EXPECT_EQ(dialogs_.requests().back().objectName, QStringLiteral("_ABOUTDIALOG"));
    EXPECT_TRUE(dialogs_.requests().back().hadOwner);
    // Nothing declares this symbol, so dispatch returns false.
    EXPECT_FALSE(shell_->dispatchCommand(QStringLiteral("NOSUCHCOMMAND")));
}

TEST_F(CommandDispatchTest, TheSameTableCommandTwiceOpensTwoRegisteredBrowsers)
{
    shell_->dispatchCommand(QStringLiteral("BROWSEARATMZ"));
    shell_->dispatchCommand(QStringLiteral("BROWSEARATMZ"));
    // Each dispatch of the same browse command adds its own registered child.
    EXPECT_EQ(shell_->getChildWindows().size(), 2u);
    shell_->getChildWindows().front()->close();
    EXPECT_EQ(shell_->getChildWindows().size(), 1u);
}

TEST_F(CommandDispatchTest, ItemsThatNothingAnswersAreDisabled)
{
    ui::CommandMenu* shellMenu = shell_->shellMenu();
    EXPECT_TRUE(shellMenu->isEnabled(26755));   // BROWSEARATMZ: its browser exists
    EXPECT_FALSE(shellMenu->isEnabled(26756));  // BROWSESEVFRC: not yet
    EXPECT_TRUE(shellMenu->isEnabled(26783));   // SETDBFDIR
    EXPECT_TRUE(shellMenu->isEnabled(26791));   // SUPPORTWINDOW, a dialog class
    // A disabled item's command also fails when it is dispatched directly.
    EXPECT_FALSE(shell_->dispatchCommand(QStringLiteral("BROWSESEVFRC")));

    ui::ChildWindow* browser = shell_->openBrowser(QStringLiteral("ARATMZBROWSER"));
    ui::CommandMenu* childMenu = browser->childMenu();
    EXPECT_TRUE(childMenu->isEnabled(menuid::kGoTop));
    EXPECT_TRUE(childMenu->isEnabled(menuid::kCut));
    EXPECT_FALSE(childMenu->isEnabled(menuid::kSkipNext));
    // HELPINDEX is enabled in the child menu because the child declares it.
    EXPECT_TRUE(childMenu->isEnabled(26963));  // HELPINDEX
}

TEST_F(CommandDispatchTest, TheActiveChildShowsItsMenuAndItsKeysDeliverItsCommands)
{
    ui::ChildWindow* browser = shell_->openBrowser(QStringLiteral("ARATMZBROWSER"));
    // The shell is made active first so that switching the sub-window changes which menu bar is
    // visible.
    shell_->activateWindow();
    shell_->mdiArea()->setActiveSubWindow(browser);
    EXPECT_EQ(shell_->shownMenu(), browser->childMenu());
    EXPECT_TRUE(browser->childMenu()->menuBar()->isVisible());
    EXPECT_FALSE(shell_->shellMenu()->menuBar()->isVisible());

    // A menu action goes through the same dispatch and reaches the child's declared command.
    browser->childMenu()->action(menuid::kGoTop)->trigger();
    EXPECT_EQ(log_, (std::vector<QString>{"child:GOTOP"}));

    browser->close();
    // Once the last child closes, the shell's own menu is shown again.
    EXPECT_EQ(shell_->shownMenu(), shell_->shellMenu());
}

}  // namespace
}  // namespace vldx::shell
