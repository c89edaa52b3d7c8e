#pragma once
// The dialog in which all index files are rebuilt: it asks once more, and its
// OK button does the work with a progress bar per index.

#include <QDialog>

#include <optional>
#include <string>

#include "shell/commands/backup_restore.h"
#include "shell/commands/reindex.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace vldx::shell {

class ReindexWindow : public QDialog {
    Q_OBJECT
public:
    explicit ReindexWindow(QWidget* owner);

    void okButton();
    void cancelButton() { reject(); }
    // After a restore the old indexes no longer fit: neither Cancel nor the close box end it.
    void setCancellable(bool on);
    void reject() override;
    void setHeldTables(HeldTables held) { held_ = std::move(held); }
    // The restore's mark that the indexes are stale, removed once all are rebuilt.
    void setStaleMark(files::WorkNote* mark) { mark_ = mark; }

    QProgressBar* odcProgressBar;
    QLabel* odcVFileText;
    QPushButton* occOkButton;
    QPushButton* occCancelButton;

private:
    bool cancellable_ = true;
    bool running_ = false;
    HeldTables held_;
    files::WorkNote* mark_ = nullptr;
};

// "&Reindex All Files": asks (or, `forced` after a restore, announces, unless
// not `announced` as the caller has told it) and opens the window. The
// rebuild works on the `held` opens of their tables.
void reindexAllFiles(QWidget* shell, bool forced, const HeldTables& held = {}, files::WorkNote* mark = nullptr,
                     bool announced = true);

// At the start, or on a change of the database directory: tells in one box
// what a killed restore left in `databaseDir` and what is now (`recovered`,
// settled before), and runs the forced reindex when it left the indexes
// stale.
void reindexLeftUndone(QWidget* shell, const std::string& databaseDir,
                       const std::optional<RestoreRecovery>& recovered = {});

}  // namespace vldx::shell
