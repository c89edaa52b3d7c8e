// The shell's own child windows ended while a box of their handlers is up,
// by their Cancel pressed through the accessibility interface: the program
// goes on, the box goes with the window, and nothing is started or written.

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

#include "platform/runtime/recording_launcher.h"
#include "shell/backup_window.h"
#include "shell/dorvask_window.h"
#include "shell/startup_settings.h"
#include "shell/vldx_shell_window.h"
#include "shell_fixture.h"
#include "support/gui/window_end.h"

namespace vldx::shell {
namespace {

using vldx::testing::cancelDuringBox;
using vldx::testing::EndedDuringBox;
using vldx::testing::expectEndedWithItsBox;

using WindowEndTest = vldx::testing::ShellWindowFixture;

TEST_F(WindowEndTest, TheDispersionWindowEndedDuringTheChecksBoxOfCalculateStartsNothing)
{
    std::ofstream(program_ + "dorvask.exe") << "program";
    shell_->dispatchCommand(QStringLiteral("DORVASKCALC"));
    auto* window = shell_->findChild<DorvaskWindow*>();
    ASSERT_NE(window, nullptr);
    window->odcCParams->insert(QString(41, QLatin1Char('p')));
    const QPointer<ui::ChildWindow> watched(window);
    const EndedDuringBox ended =
        cancelDuringBox(window, window->occCancelButton, [&] { window->occOkButton->click(); });
    expectEndedWithItsBox(ended, watched, QStringLiteral("Validation Error!"));
    EXPECT_TRUE(launcher_.calls().empty());
}

TEST_F(WindowEndTest, TheBackupWindowEndedDuringItsSaveDialogTakesItAlong)
{
    shell_->dispatchCommand(QStringLiteral("BACKUP"));
    auto* window = shell_->findChild<BackupWindow*>();
    ASSERT_NE(window, nullptr);
    const QPointer<ui::ChildWindow> watched(window);
    const EndedDuringBox ended =
        cancelDuringBox(window, window->occCancelButton, [&] { window->occOkButton->click(); });
    EXPECT_FALSE(ended.box.isEmpty()) << "no dialog came";
    expectEndedWithItsBox(ended, watched, ended.box);
    EXPECT_TRUE(shell_->getChildWindows().empty());
}

}  // namespace
}  // namespace vldx::shell
