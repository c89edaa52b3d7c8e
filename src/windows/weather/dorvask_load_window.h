#pragma once
// "Load file from DORVASK": the dialog in which the user names the new Pasquill
// data set for a chosen result listing of the dispersion program. OK loads it
// (pasquill_loader.h) and reports the outcome; a refused load leaves the dialog
// open with the name as typed. The shell shows it in its frame without
// registering it, so it answers no broadcast.

#include <QPointer>
#include <QString>

#include "platform/ui/child_window.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace vldx::shell {
class VldxShellWindow;
}

namespace vldx::windows::weather {

class DorvaskLoadWindow : public ui::ChildWindow {
    Q_OBJECT
public:
    // `owner` relays the broadcast of a load; it outlives the dialog.
    explicit DorvaskLoadWindow(shell::VldxShellWindow& owner);

    // The listing to load, as the file dialog gave it; returns the dialog to show.
    DorvaskLoadWindow* setup(const QString& fileName);
    const QString& cFileName() const { return cFileName_; }
    QString cPasqName() const;
    void setCPasqName(const QString& value);

    void okButton();
    void cancelButton();

    QProgressBar* odcLoadProgressBar;
    QPushButton* occOkButton;
    QPushButton* occCancelButton;
    QLabel* odcVLoadFileText;
    QLabel* odcFixedText1;
    QLineEdit* odcCPasqName;

private:
    QPointer<shell::VldxShellWindow> owner_;
    QString cFileName_;
};

// Opens the dialog on `fileName` in the shell's frame: the shell's loader of
// dispersion-program results.
void openDorvaskLoadWindow(shell::VldxShellWindow& shell, const QString& fileName);

}  // namespace vldx::windows::weather
