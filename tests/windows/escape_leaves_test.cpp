// Escape in a window that has a button to leave it (Cancel, Close, Quit)
// presses that button: the window goes the way the button takes it, and
// nothing is written, loaded, started or announced.

#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "cases/windows/mode_picker.h"
#include "cases/windows/name_picker.h"
#include "support/typing.h"
#include "windows_fixture.h"

namespace vldx::windows::testing {
namespace {

// Helpers that open the windows of the cases and find them again, so that each can be checked as
// unregistered once Escape is pressed.
class EscapeLeavesTest : public WindowsFixture {
protected:
    ui::ChildWindow* registeredWindow(ui::ChildWindow* window)
    {
        shell_->addChildWindow(window);
        return window;
    }
    // A window the shell shows without registering it.
    template <class W>
    W* shownWindow() const
    {
        // The loop keeps the last matching window that has not ended, so a window left over from
        // an earlier case is skipped; the result is null when there is none.
        W* window = nullptr;
        for (W* w : shell_->findChildren<W*>())
            if (!w->isEnded()) window = w;
        return window;
    }
};

TEST_F(EscapeLeavesTest, EscapePressesTheButtonThatLeavesTheWindow)
{
    const std::string listing = root_ + "/result.out";
    // The listing file gives the load window a file to open; answerPath hands its path to the file
    // question that DORVLOAD asks.
    std::ofstream(listing) << "RESULTS OF DORVASK RUN\r\n";
    struct Case {
        const char* window;
        std::function<ui::ChildWindow*()> open;
        const char* button;
        const char* edit;  // typed into first, when the window has one
        const char* typed;
    };
    const std::vector<Case> cases = {
        {"PACKAGEINBROWSER",
         [&] {
             // The pickers are built and registered directly, while the other windows are opened
             // by shell commands.
             auto* w = new cases::NamePicker(*shell_, cases::NamePicker::Package);
             w->setup();
             return registeredWindow(w);
         },
         "CLOSEBUTTON", nullptr, nullptr},
        {"LINKINBROWSER",
         [&] {
             auto* w = new cases::NamePicker(*shell_, cases::NamePicker::Link);
             w->setup();
             return registeredWindow(w);
         },
         "CLOSEBUTTON", nullptr, nullptr},
        {"MODEINWINDOW",
         [&] {
             auto* w = new cases::ModePicker(*shell_);
             w->setup();
             return registeredWindow(w);
         },
         "CLOSEBUTTON", "CDISTKM", "12"},
        {"BACKUPWINDOW",
         [&] {
             EXPECT_TRUE(shell_->dispatchCommand(QStringLiteral("BACKUP")));
             // BACKUP's window is taken as the shell's last window, while the DORVASK windows are
             // shown unregistered and are found among the shell's children instead.
             return lastWindow<ui::ChildWindow>();
         },
         "CANCELBUTTON", nullptr, nullptr},
        {"DORVASKWINDOW",
         [&] {
             EXPECT_TRUE(shell_->dispatchCommand(QStringLiteral("DORVASKCALC")));
             return shownWindow<ui::ChildWindow>();
         },
         "CANCELBUTTON", "CPARAMS", "P1"},
        {"DORVASKLOADWINDOW",
         [&] {
             dialogs_.answerPath(QString::fromStdString(listing));
             EXPECT_TRUE(shell_->dispatchCommand(QStringLiteral("DORVLOAD")));
             return shownWindow<ui::ChildWindow>();
         },
         "CANCELBUTTON", "CPASQNAME", "ESCAPED"},
    };
    shell_->show();
    // Key clicks need a focus widget, which exists only once the shell is shown and active.
    QApplication::setActiveWindow(shell_.get());
    // Taken before any case, so that every case can check that Escape wrote no PASQUILL record.
    const std::uint32_t pasquill = recordCount("PASQUILL");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        ui::ChildWindow* window = c.open();
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->objectName(), QLatin1String(c.window));
        const QPointer<ui::ChildWindow> watched(window);
        auto* button = window->findChild<QPushButton*>(QLatin1String(c.button));
        ASSERT_NE(button, nullptr);
        const QSignalSpy pressed(button, &QPushButton::clicked);
        // The pickers' focus stays in their list while the user picks.
        if (auto* list = window->findChild<ui::BrowseView*>()) list->setFocus();
        if (c.edit) {
            QLineEdit* typedInto = edit(window, c.edit);
            ASSERT_NE(typedInto, nullptr);
            typedInto->setFocus();
            // Typing first checks that Escape still leaves a window that holds unsaved input.
            vldx::testing::typeKeys(typedInto, QLatin1String(c.typed));
        }
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        // The key must reach a widget inside this window, or Escape would act on another one.
        ASSERT_EQ(ui::childWindowOf(focused), window);

        QTest::keyClick(focused, Qt::Key_Escape);

        // Exactly one click shows that Escape went through the leaving button rather than closing
        // the window some other way.
        EXPECT_EQ(pressed.count(), 1);
        EXPECT_TRUE(!watched || watched->isEnded());
        EXPECT_FALSE(registered(window));
        EXPECT_TRUE(dialogs_.boxes().empty());
        EXPECT_TRUE(launcher_.calls().empty());
        EXPECT_TRUE(probe_->received.empty());
        EXPECT_EQ(recordCount("PASQUILL"), pasquill);
        // Closing every window between cases keeps one case's windows from holding the next case's
        // focus.
        closeAll();
    }
}

}  // namespace
}  // namespace vldx::windows::testing
