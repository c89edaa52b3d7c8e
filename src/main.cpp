#include <QApplication>

#include "cases/windows/register_case_windows.h"
#include "shell/app.h"
#include "shell/window_classes.h"
#include "windows/data_windows.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorlandex2"));
    // Window classes are known before the shell builds its menus, which
    // disable the commands of classes nobody registered.
    vldx::cases::registerCaseWindows(vldx::shell::windowClasses());
    vldx::windows::registerDataWindows(vldx::shell::windowClasses());
    return vldx::shell::App().start();
}
