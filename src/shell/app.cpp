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
        OpeningDialog opening;
        ui::userDialogs().runModal(opening);
    }
    auto shell = std::make_unique<VldxShellWindow>();
    shell->showNormal();
    QCoreApplication::processEvents();
    return shell;
}

void App::useProgramDirectory(const QString& applicationDir)
{
    vldx::currentdir::change(QFile::encodeName(applicationDir).toStdString());
}

int App::start()
{
    useProgramDirectory(QCoreApplication::applicationDirPath());
    const std::unique_ptr<VldxShellWindow> shell = openShell();
    return QApplication::exec();
}

}  // namespace vldx::shell
