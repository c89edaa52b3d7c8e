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
    // Ends the window but while it works: the progress box's Stop ends that.
    void reject() override;
    void setHeldTables(HeldTables held) { held_ = std::move(held); }
    // The restore's mark that the indexes are stale, removed once all are rebuilt.
    void setStaleMark(files::WorkNote* mark) { mark_ = mark; }

    QProgressBar* odcProgressBar;
    QLabel* odcVFileText;
    QPushButton* occOkButton;
    QPushButton* occCancelButton;

private:
    bool running_ = false;
    HeldTables held_;
    files::WorkNote* mark_ = nullptr;
};

// How a rebuild of all index files comes about.
enum class ReindexStart {
    Asked,   // "&Reindex All Files": asked, then the window asks once more
    Forced,  // after a restore: announced, then the window asks; its Cancel leaves the mark for the next start
    AtOnce,  // the caller's box has said that the indexes are rebuilt now: the window works at once
};

// Shows the box the way of starting calls for and the window; the rebuild
// works on the `held` opens of their tables.
void reindexAllFiles(QWidget* shell, ReindexStart start, const HeldTables& held = {}, files::WorkNote* mark = nullptr);

// At the start, or on a change of the database directory: tells in one box
// what a killed restore left in `databaseDir` and what is now (`recovered`,
// settled before), and runs the forced reindex when it left the indexes
// stale.
void reindexLeftUndone(QWidget* shell, const std::string& databaseDir,
                       const std::optional<RestoreRecovery>& recovered = {});

}  // namespace vldx::shell
