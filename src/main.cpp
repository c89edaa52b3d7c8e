#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "cases/windows/register_case_windows.h"
#include "platform/runtime/process.h"
#include "platform/ui/desktop_session.h"
#include "shell/app.h"
#include "shell/application.h"
#include "shell/window_classes.h"
#include "windows/data_windows.h"

int main(int argc, char** argv)
{
    // A running engine is no orphan of a program that a signal ended.
    vldx::process::endChildrenWithProgram();
    if (const auto missing =
            vldx::ui::missingDesktopSession(argc, argv, [](const char* n) { return std::getenv(n); })) {
        std::fprintf(stderr, "%s\n", missing->c_str());
        return 1;
    }
    std::unique_ptr<vldx::shell::Application> application;
    {
        const vldx::ui::DesktopSessionWatch watch;
        application = std::make_unique<vldx::shell::Application>(argc, argv);
    }
    QApplication::setApplicationName(QStringLiteral("Vorlandex2"));
    // Window classes are known before the shell builds its menus, which
    // disable the commands of classes nobody registered.
    vldx::cases::registerCaseWindows(vldx::shell::windowClasses());
    vldx::windows::registerDataWindows(vldx::shell::windowClasses());
    return vldx::shell::App().start();
}
