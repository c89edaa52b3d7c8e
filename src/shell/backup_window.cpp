#include "shell/backup_window.h"

#include <cmath>

#include <QFile>
#include <QLabel>
#include <QPushButton>

#include "platform/ui/form_builder.h"
#include "platform/ui/table_text.h"
#include "platform/ui/user_dialogs.h"
#include "platform/ui/work_progress.h"
#include "shell/commands/backup_restore.h"
#include "shell/reindex_window.h"
#include "shell/run_globals.h"
#include "shell/set_name_lists.h"
#include "shell/vldx_shell_window.h"
#include "tables/directories.h"

namespace vldx::shell {

QString backupSizes(std::uint64_t done, std::uint64_t total)
{
    constexpr double kKilobyte = 1024.0;
    constexpr double kMegabyte = 1048576.0;
    // Both in the unit of the whole, so that each reads as a share of it.
    const auto inUnit = [&](double unit, const char* name) {
        return QStringLiteral("%1 of %2 %3")
            .arg(static_cast<double>(done) / unit, 0, 'f', 1)
            .arg(static_cast<double>(total) / unit, 0, 'f', 1)
            .arg(QLatin1String(name));
    };
    // A unit from where the whole reads as 1.0 of it, never as 1024.0 of the one below;
    // tested as rounded for showing, so that 999.95 KB is not shown as "1000.0 KB".
    if (std::round(static_cast<double>(total) / kKilobyte * 10) >= 10000) return inUnit(kMegabyte, "MB");
    if (total >= 1000) return inUnit(kKilobyte, "KB");
    return QStringLiteral("%1 of %2 bytes").arg(done).arg(total);
}

BackupWindow::BackupWindow(QWidget* parent) : ui::ChildWindow(parent)
{
    using Texts = BackupWindowTexts;
    setObjectName(QStringLiteral("BACKUPWINDOW"));
    auto* content = new QWidget;
    ui::FormBuilder form(content);
    form.setFormSize(194, 70);
    occOkButton = form.pushButton(QStringLiteral("OKBUTTON"), ui::fromUtf8(Texts::ok), {26, 12, 54, 12});
    occCancelButton = form.pushButton(QStringLiteral("CANCELBUTTON"), ui::fromUtf8(Texts::quit), {106, 12, 54, 12});
    ui::FormBuilder::leavesWindow(occCancelButton);
    odcInfoMess = form.fixedText(QStringLiteral("INFOMESS"), QString(), {13, 30, 173, 31});
    // Empty until a backup runs; a screen reader reads the text as it stands.
    odcInfoMess->setAccessibleName(QString());
    setForm(content);
    setWindowTitle(ui::fromUtf8(Texts::caption));
    connect(occOkButton, &QPushButton::clicked, this, &BackupWindow::okButton);
    connect(occCancelButton, &QPushButton::clicked, this, &BackupWindow::cancelButton);
}

void BackupWindow::pbarProg(const QString& text)
{
    // The texts break their lines with CR LF; a label breaks them at LF alone.
    odcInfoMess->setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    odcInfoMess->repaint();
    ui::repaintWindows();
}

void BackupWindow::okButton()
{
    const QString archive =
        ui::userDialogs().saveFile(this, QString(), QFile::decodeName(ioDirectory().c_str()),
                                   QString::fromStdString(defaultArchiveNameToday()), QStringLiteral("*"));
    if (archive.isEmpty()) return;
    std::optional<Message> failure;
    {
        ui::WorkProgress progress(this, windowTitle(), [](std::uint64_t done, std::uint64_t total) {
            return QStringLiteral("Writing the backup: %1").arg(backupSizes(done, total));
        });
        // The last text tells of success or of the stop.
        failure = makeBackup(
            vldx::directories::databaseDirectory(), QFile::encodeName(archive).toStdString(),
            [this](const std::string& info) { pbarProg(QString::fromStdString(info)); }, &progress);
    }
    if (failure) ui::showMessage(this, *failure);
}

void reportInterruptedRestore(QWidget* owner, const std::string& databaseDir)
{
    reindexLeftUndone(owner, databaseDir, recoverInterruptedRestores(databaseDir));
}

namespace {

// Restores from `archive` and rebuilds the indexes of the tables restored,
// which stay held until then; false when nothing was restored.
bool restoreFrom(VldxShellWindow& shell, const QString& archive, int tableHolders)
{
    RestoreOutcome outcome;
    {
        ui::WorkProgress progress(&shell, QStringLiteral("Restore"), [](std::uint64_t done, std::uint64_t total) {
            return QStringLiteral("Reading the backup: %1").arg(backupSizes(done, total));
        });
        outcome = restoreBackup(QFile::encodeName(archive).toStdString(), vldx::directories::databaseDirectory(),
                                tableHolders, defaultRestoreSystem(), &progress);
    }
    if (outcome.failure) {
        ui::showMessage(&shell, *outcome.failure);
        return false;
    }
    if (outcome.notice) ui::showMessage(&shell, *outcome.notice);
    shell.reindexAll(true, outcome.held(), &outcome.staleMark);
    return true;
}

}  // namespace

void restoreBackupCommand(VldxShellWindow& shell, int tableHolders)
{
    if (const auto refusal = tablesInUseRefusal(tableHolders)) {
        ui::showMessage(&shell, *refusal);
        return;
    }
    reportInterruptedRestore(&shell, vldx::directories::databaseDirectory());
    const QString archive = ui::userDialogs().openFile(&shell, QString(), QFile::decodeName(ioDirectory().c_str()),
                                                       QStringLiteral("*.ZIP"));
    if (archive.isEmpty()) return;
    if (!restoreFrom(shell, archive, tableHolders)) return;
    // The next case window offers the data sets the restored tables hold. A
    // table that cannot be read was reported by the rebuild, and its list
    // stays empty until its index is rebuilt.
    (void)rebuildCaseLists();
}

}  // namespace vldx::shell
