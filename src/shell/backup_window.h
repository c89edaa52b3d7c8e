#pragma once
// "&Make a Backup": a registered child window whose OK button asks for an
// archive name and writes the database's tables into it, showing each file as
// it is compressed. It stays open for further backups until "Quit".
// "Re&Store Backup" (restoreBackupCommand) extracts a chosen archive into the
// database directory and then has every index rebuilt.

#include <QString>
#include <cstdint>
#include <string>

#include "platform/ui/child_window.h"

class QLabel;
class QPushButton;

namespace vldx::shell {

class VldxShellWindow;

class BackupWindow : public ui::ChildWindow {
    Q_OBJECT
public:
    explicit BackupWindow(QWidget* parent = nullptr);

    // It opens the tables only while it writes an archive.
    bool holdsTables() const override { return false; }

    void okButton();
    void cancelButton() { endWindow(); }
    void pbarProg(const QString& name);

    QPushButton* occOkButton;
    QPushButton* occCancelButton;
    QLabel* odcInfoMess;
};

// How much of a backup is written or read: "1.5 of 12.0 MB", a backup under
// a megabyte in KB and one under a kilobyte in bytes, so that a small one
// never reads "0.0 of 0.0".
QString backupSizes(std::uint64_t done, std::uint64_t total);

// `tableHolders`: windows of the shell's registry that hold tables now.
void restoreBackupCommand(VldxShellWindow& shell, int tableHolders);

// Settles what a killed restore left in `databaseDir` and tells of it in
// one box, with the forced reindex where it left the indexes stale; nothing
// when there is nothing to tell.
void reportInterruptedRestore(QWidget* owner, const std::string& databaseDir);

}  // namespace vldx::shell
