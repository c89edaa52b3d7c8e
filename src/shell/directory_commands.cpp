/*
 * Runs the System menu's two directory commands. Each asks for a folder with the user dialogs,
 * turns the choice into the file system's bytes with a final slash, refuses one longer than
 * PATH.DBF can hold, and stores it there. The database command first refuses while tables are
 * held. It then settles killed restores in the candidate folder and requires the aerosol table
 * before it switches the directory, the search path and the case lists.
 */
#include "shell/directory_commands.h"

#include <optional>
#include <string>

#include <QFile>
#include <QString>

#include "platform/ui/user_dialogs.h"
#include "shell/commands/backup_restore.h"
#include "shell/directory_settings_file.h"
#include "shell/run_globals.h"
#include "shell/set_name_lists.h"
#include "shell/startup_settings.h"
#include "tables/directories.h"

namespace vldx::shell {

namespace {
// The chosen folder as the file system's bytes, with its final "/".
std::string chosenDirectory(const QString& folder)
{
    std::string dir = QFile::encodeName(folder).toStdString();
    // "/data" becomes "/data/", so that file names can be joined straight onto it.
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

// A path PATH.DBF cannot hold is refused now: kept for this run only, it
// would be gone at the next start without a word.
bool fitsSettings(QWidget* shell, const QString& title, const std::string& dir)
{
    const int most = DirectorySettingsFile::maxPathLength();
    // The added slash counts: with a limit of 60, "/data/" plus 54 more bytes fits, one byte more
    // is refused; when maxPathLength gives 0, every choice is refused.
    if (static_cast<int>(dir.size()) <= most) return true;
    const QString text =
        QStringLiteral("The path %1 is %2 bytes long; PATH.DBF holds at most %3. Choose a folder with a shorter path!")
            .arg(QFile::decodeName(dir.c_str()))
            .arg(dir.size())
            .arg(most);
    ui::showMessage(shell, Message{title.toStdString(), text.toStdString(), BoxKind::Error});
    return false;
}

// The folder the user chooses in the dialog `title`, which opens at `stored`;
// nothing when the user chose none or PATH.DBF cannot hold it (told).
std::optional<std::string> chooseDirectory(QWidget* shell, const QString& title, const std::string& stored)
{
    const QString folder = ui::userDialogs().folder(shell, title, QFile::decodeName(stored.c_str()));
    // A blank result counts as a cancel.
    if (folder.trimmed().isEmpty()) return std::nullopt;
    std::string dir = chosenDirectory(folder);
    if (!fitsSettings(shell, title, dir)) return std::nullopt;
    return dir;
}

}  // namespace

bool changeDatabaseDirectory(QWidget* shell, int tableHolders, std::optional<RestoreRecovery>* recovered)
{
    if (const auto refusal = tablesInUseRefusal(tableHolders)) {
        ui::showMessage(shell, *refusal);
        return false;
    }
    DirectorySettingsFile settings(vldx::directories::programDirectory());
    const std::optional<std::string> chosen =
        chooseDirectory(shell, QStringLiteral("Data Directory"), settings.dbfPath());
    if (!chosen) return false;
    const std::string& candidate = *chosen;
    // Recovery runs before the aerosol check, so a killed restore's leftovers are settled even in
    // a folder that is then refused.
    const std::optional<RestoreRecovery> found = recoverInterruptedRestores(candidate);
    if (!holdsAerosolTable(candidate)) {
        if (found) ui::showMessage(shell, interruptedRestoreNotice(found, false));
        ui::showMessage(shell,
                        Message{"Databases are Missing!", "Enter a valid directory for Databases!", BoxKind::Error});
        return false;
    }
    vldx::directories::setDatabaseDirectory(candidate);
    applySearchPath();
    // Storing comes after the switch, so a failed write leaves the change in effect for this run
    // only; its status goes to tellUnstored.
    const Status stored = settings.setDbfPath(candidate);
    settings.close();
    tellUnstored(shell, stored);
    // Handed on only once the directory is taken; a refused folder's recovery was already shown
    // above and is not handed on.
    if (recovered) *recovered = found;
    rebuildCaseListsTelling(shell);
    return true;
}

bool changeIoDirectory(QWidget* shell)
{
    DirectorySettingsFile settings(vldx::directories::programDirectory());
    const std::optional<std::string> chosen =
        chooseDirectory(shell, QStringLiteral("Default Input/Output Directory"), settings.ioPath());
    if (!chosen) return false;
    const std::string& dir = *chosen;
    const Status stored = settings.setIoPath(dir);
    // The directory is set for this run even when storing it failed.
    setIoDirectory(dir);
    tellUnstored(shell, stored);
    return true;
}

}  // namespace vldx::shell
