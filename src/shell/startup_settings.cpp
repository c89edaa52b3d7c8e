#include "shell/startup_settings.h"

#include <QFile>
#include <QString>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "bridge/database_error_box.h"
#include "platform/runtime/current_directory.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/files.h"
#include "platform/runtime/search_path.h"
#include "platform/ui/user_dialogs.h"
#include "shell/case_table_upgrade.h"
#include "shell/commands/backup_restore.h"
#include "shell/directory_settings_file.h"
#include "shell/reindex_window.h"
#include "shell/run_globals.h"
#include "shell/set_name_lists.h"
#include "shell/window_classes.h"
#include "tables/directories.h"
#include "tables/registry.h"

namespace vldx::shell {

namespace {
// The folder a stored path names is there to look into. One that is not (a
// share not mounted, a folder removed) may be back at the next start.
bool reachable(const std::string& directory)
{
    std::error_code ec;
    return std::filesystem::is_directory(std::filesystem::path(directory), ec);
}

Message unreachableNotice(const std::string& directory)
{
    return Message{"Default Example database is selected..",
                   QStringLiteral("The database directory %1 cannot be reached. It stays stored for the next start.\n"
                                  "You can select another database directory! (Menu: System) ")
                       .arg(QFile::decodeName(directory.c_str()))
                       .toStdString(),
                   BoxKind::Error};
}
}  // namespace

bool holdsAerosolTable(const std::string& directory)
{
    return vldx::files::find(directory + vldx::tables::aerosolFileName()).has_value();
}

void applySearchPath()
{
    // Not joined by ";": a folder's name may hold one.
    vldx::searchpath::setDirectories({vldx::directories::databaseDirectory(), vldx::directories::programDirectory()});
}

void tellUnstored(QWidget* shell, const Status& stored)
{
    if (stored.failed())
        bridge::showDatabaseError(shell, stored, QStringLiteral("The folder could not be stored for the next start:"),
                                  QStringLiteral("It is used until the program ends."));
}

void rebuildCaseListsTelling(QWidget* shell)
{
    Status second;
    if (const Status first = rebuildCaseLists(&second); !first)
        bridge::showDatabaseError(shell, first, {}, {}, {second, ""});
}

void runStartupSettings(QWidget* shell)
{
    vldx::dates::setEpoch(1990);
    // Dates as year.month.day and "." as the decimal point are the runtime's fixed forms.

    const std::string programDirectory = vldx::files::withSlash(vldx::currentdir::get());
    vldx::directories::setProgramDirectory(programDirectory);
    const std::string example = programDirectory + "Example/";

    DirectorySettingsFile settings(programDirectory);
    // A file there that cannot be read is not a first start: the folder it
    // keeps stays stored for the start after, and the user knows why.
    if (!settings.isOpen() && settings.whyNotOpen().code() != StatusCode::NotFound && !settings.recordRefused())
        bridge::showDatabaseError(shell, settings.whyNotOpen(), QStringLiteral("The stored folders could not be read:"),
                                  QStringLiteral("The Example database is used."));
    bool useExample = false;
    // The example serves this run only: the stored folder is left for the next start.
    bool keepStored = false;
    // Told in one box with the rebuild of the indexes, once the database is chosen.
    std::optional<RestoreRecovery> recovered;
    const std::string stored = settings.dbfPath();
    if (stored.empty()) {
        useExample = true;
    } else if (!reachable(stored)) {
        setIoDirectory(settings.ioPath());
        ui::showMessage(nullptr, unreachableNotice(stored));
        useExample = true;
        keepStored = true;
    } else {
        setIoDirectory(settings.ioPath());
        // Before the check: a killed restore may have left the aerosol table aside.
        recovered = recoverInterruptedRestores(stored);
        if (holdsAerosolTable(stored)) {
            vldx::directories::setDatabaseDirectory(stored);
        } else {
            if (recovered) ui::showMessage(shell, interruptedRestoreNotice(recovered, false));
            recovered.reset();
            ui::showMessage(nullptr,
                            Message{"Default Example database is selected..",
                                    "You can select another database directory! (Menu: System) ", BoxKind::Error});
            useExample = true;
        }
    }
    if (useExample) {
        recovered = recoverInterruptedRestores(example);
        // Unstored, the example is chosen again at the next start, as now.
        if (!keepStored) {
            const Status written = settings.setDbfPath(example);
            // A first start whose PATH.DBF could not be given its record;
            // a file missing or unreadable is no write that failed.
            if (settings.recordRefused()) tellUnstored(shell, written);
        }
        vldx::directories::setDatabaseDirectory(example);
    }
    settings.close();
    applySearchPath();
    // Before anything reads through the indexes.
    reindexLeftUndone(shell, vldx::directories::databaseDirectory(), recovered);

    const UpgradeResult upgrade = upgradeCaseTable(vldx::directories::databaseDirectory(), programDirectory);
    if (!upgrade.status)
        bridge::showDatabaseError(shell, upgrade.status, QStringLiteral("The case table could not be upgraded:"),
                                  QFile::decodeName(upgrade.tableFile.c_str()) + QStringLiteral(" is unchanged."));

    for (const StartupRepair* repair : {&caseSaveRepair(), &resultLoadRepair()}) {
        if (!*repair) continue;
        if (const auto told = (*repair)()) ui::showMessage(shell, *told);
    }

    // A damaged index must not keep the user from the shell, where Reindex mends it.
    rebuildCaseListsTelling(shell);
}

}  // namespace vldx::shell
