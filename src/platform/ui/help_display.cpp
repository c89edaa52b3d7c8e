/*
 * Opens the help file found in the program directory with an outside viewer program, started
 * detached so the program does not wait for it. When the file is missing or no viewer starts, an
 * information box over `owner` says which, and the call returns false.
 */
#include "platform/ui/help_display.h"

#include <QStandardPaths>

#include "platform/runtime/files.h"
#include "platform/runtime/process.h"
#include "platform/ui/user_dialogs.h"

namespace vldx::ui {

HelpDisplay::HelpDisplay(std::string programDirectory, QString fileName)
    : programDirectory_(std::move(programDirectory)), fileName_(std::move(fileName))
{}

bool HelpDisplay::showTopic(QWidget* owner, const QString&)
{
    const auto file = vldx::files::findInDir(programDirectory_, fileName_.toStdString());
    if (file) {
        // An empty viewer_ means none was set; findExecutable gives an empty string when xdg-open
        // is not on the search path, which skips the launch and falls through to the no-viewer
        // box.
        const QString viewer = viewer_.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("xdg-open")) : viewer_;
        if (!viewer.isEmpty()) {
            const auto started =
                vldx::process::launcher().startDetached(viewer.toStdString(), {*file}, programDirectory_);
            if (started.ok) return true;
        }
        showMessage(
            owner,
            Message{"Help",
                    QStringLiteral("No viewer could be started for the help file %1.").arg(fileName_).toStdString(),
                    BoxKind::Information});
        return false;
    }
    showMessage(owner,
                Message{"Help", QStringLiteral("The help file %1 is not installed.").arg(fileName_).toStdString(),
                        BoxKind::Information});
    return false;
}

}  // namespace vldx::ui
