/*
 * Starts the program by moving into the executable's folder, showing the opening dialog, building
 * and showing the shell window, then running Qt's message loop.
 */
#include "shell/app.h"

#include <QApplication>
#include <QFile>

#include "platform/runtime/current_directory.h"
#include "platform/ui/user_dialogs.h"
#include "shell/opening_dialog.h"
#include "shell/vldx_icon.h"
#include "shell/vldx_shell_window.h"
#include "tables/run_settings.h"

namespace vldx::shell {

std::unique_ptr<VldxShellWindow> App::openShell()
{
    QApplication::setWindowIcon(vldxIcon());
    vldx::tables::setDeletedHidden(true);
    {
        // The braces destroy the opening dialog before the shell window is built.
        OpeningDialog opening;
        ui::userDialogs().runModal(opening);
    }
    auto shell = std::make_unique<VldxShellWindow>();
    shell->showNormal();
    QCoreApplication::processEvents();
    return shell;
}

std::string App::programDirectory()
{
    // Qt's own answer passes through a QString, which keeps no folder name
    // that is not UTF-8: it is only the fallback.
    if (std::string dir = vldx::currentdir::executableDirectory(); !dir.empty()) return dir;
    return QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
}

void App::useProgramDirectory(const std::string& applicationDir) { vldx::currentdir::change(applicationDir); }

int App::start()
{
    useProgramDirectory(programDirectory());
    // Held until exec returns, so the shell lives as long as the message loop runs and is
    // destroyed only after it ends.
    const std::unique_ptr<VldxShellWindow> shell = openShell();
    return QApplication::exec();
}

}  // namespace vldx::shell
