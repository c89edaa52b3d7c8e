/*
 * Gives each test a shell window over the store fixture's database, with the window-class registry
 * emptied and the case lists rebuilt before the shell is built; TearDown undoes these steps in
 * reverse. Tests open windows through openNew, openEdit and openPicker, each of which runs the
 * window's setup before adding it to the shell. They then reach controls by object name through
 * find, which every small helper here uses. lastPicker, goToName and chooseMode drive the pickers;
 * expectToolBarFollowsMenu compares the tool bar with the menu; boxes returns the message boxes
 * that dialogs_ holds.
 */
#pragma once
// The case windows in a shell over a copy of the example database, with the
// message boxes answered by script.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QToolBar>

#include "case_store_fixture.h"
#include "cases/windows/case_browser.h"
#include "cases/windows/case_form_window.h"
#include "cases/windows/mode_picker.h"
#include "cases/windows/name_picker.h"
#include "platform/ui/command_menu.h"
#include "platform/ui/scripted_dialogs.h"
#include "platform/ui/value_combo_box.h"
#include "platform/ui/value_list_box.h"
#include "shell/run_globals.h"
#include "shell/set_name_lists.h"
#include "shell/vldx_shell_window.h"
#include "shell/window_classes.h"
#include "support/status_check.h"

namespace vldx::cases::testing {

class CaseWindowsFixture : public store::testing::CaseStoreFixture {
public:
    void SetUp() override
    {
        CaseStoreFixture::SetUp();
        // Registrations such as a test's own PARAMBROWSER factory would otherwise carry over into
        // the next test.
        shell::windowClasses().clear();
        vldx::testing::expectOk(shell::rebuildCaseLists());
        shell_ = std::make_unique<shell::VldxShellWindow>(shell::VldxShellWindow::Startup::SkipSettings);
    }
    void TearDown() override
    {
        // Children are closed while the shell and the database copy still exist, and the base
        // fixture tears down last, after the registry is emptied again.
        shell_->closeAllChildren();
        shell_.reset();
        shell::windowClasses().clear();
        CaseStoreFixture::TearDown();
    }

    template <class W>
    static auto* find(QWidget* window, const char* name)
    {
        // findChild searches all descendants, not only direct children, and returns the first
        // widget of type W with that object name.
        auto* w = window->findChild<W*>(QLatin1String(name));
        // A missing widget is a non-fatal failure naming the object, and nullptr is still
        // returned.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static QStringList items(QWidget* window, const char* listBox)
    {
        QStringList texts;
        auto* box = find<ui::ValueListBox>(window, listBox);
        for (int i = 0; i < box->count(); ++i) texts << box->item(i)->text();
        return texts;
    }
    static void select(QWidget* window, const char* listBox, int row)
    {
        find<ui::ValueListBox>(window, listBox)->setCurrentRow(row);
    }
    static void click(QWidget* window, const char* button) { find<QAbstractButton>(window, button)->click(); }
    static bool enabled(QWidget* window, const char* name) { return find<QWidget>(window, name)->isEnabled(); }

    CaseEditWindow* openEdit(const std::string& title)
    {
        auto* w = new CaseEditWindow(*shell_);
        // A failed setup is reported with the case title, but the window is still added to the
        // shell.
        EXPECT_TRUE(w->setup(recnoOf(title)).isOk()) << title;
        shell_->addChildWindow(w);
        return w;
    }
    CaseNewWindow* openNew()
    {
        auto* w = new CaseNewWindow(*shell_);
        w->setup();
        shell_->addChildWindow(w);
        return w;
    }
    template <class P>
    P* openPicker(P* picker)
    {
        // setup runs before the shell adopts the picker, the same order openNew and openEdit use.
        picker->setup();
        shell_->addChildWindow(picker);
        return picker;
    }
    // The picker that a case window's add button opened last.
    template <class P>
    P* lastPicker()
    {
        const auto windows = shell_->getChildWindows();
        // Only the most recently added child is checked; if it is of another type, dynamic_cast
        // yields nullptr rather than searching further back.
        return windows.empty() ? nullptr : dynamic_cast<P*>(windows.back());
    }
    // Moves the package or link picker to the row of `name`.
    static void goToName(NamePicker& picker, const char* field, const std::string& name)
    {
        // Walks the picker's records from the top, comparing the field with its trailing blanks
        // removed, since stored values come padded, e.g. "EXAMPLE     ".
        for (vldx::testing::expectOk(picker.server().goTop()); !picker.server().eof();
             vldx::testing::expectOk(picker.server().skip(1)))
            if (text::trimRight(picker.server().getString(field)) == name) return;
        // Reached only at end of file, so the server is left at eof.
        ADD_FAILURE() << "no row " << name;
    }
    static void chooseMode(ModePicker& picker, const QString& nm, const QString& distance)
    {
        auto* combo = find<ui::ValueComboBox>(&picker, "NMCOMBOBOX");
        // findData gives -1 for an unknown value, and setCurrentIndex(-1) then leaves the combo
        // with no current item.
        combo->setCurrentIndex(combo->findData(nm));
        find<QLineEdit>(&picker, "CDISTKM")->setText(distance);
    }

    // The window shows its tool bar, each button enabled exactly while its
    // menu item is.
    static void expectToolBarFollowsMenu(const ui::ChildWindow& window)
    {
        SCOPED_TRACE(window.objectName().toStdString());
        EXPECT_TRUE(window.toolBarEnabled());
        ASSERT_NE(window.childMenu(), nullptr);
        const QToolBar* bar = window.childMenu()->toolBar();
        ASSERT_NE(bar, nullptr);
        for (const QAction* button : bar->actions()) {
            if (button->isSeparator()) continue;
            // Each tool bar action carries the menu command id in its data; that id finds the
            // matching menu item.
            const QAction* item = window.childMenu()->action(button->data().toInt());
            ASSERT_NE(item, nullptr) << button->objectName().toStdString();
            EXPECT_EQ(button->isEnabled(), item->isEnabled()) << button->objectName().toStdString();
        }
    }

    std::vector<ui::DialogRequest> boxes() const { return dialogs_.boxes(); }

    // Declared before shell_, so in destruction it outlives the shell that raised the boxes.
    ui::ScriptedDialogs dialogs_;
    std::unique_ptr<shell::VldxShellWindow> shell_;
};

}  // namespace vldx::cases::testing
