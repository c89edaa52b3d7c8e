#pragma once
// "&Perform Calculation": the user picks an input deck in the input/output
// directory, the engine runs on it while a small window waits (its Stop button
// ends the engine), and the engine's output is kept under the name the user
// confirms in a save dialog, which comes again while the output cannot be
// written where the user chose.

#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

namespace vldx::shell {

class CalculationRun;

class EngineBusyDialog : public QDialog {
    Q_OBJECT
public:
    EngineBusyDialog(QWidget* owner, CalculationRun& run);

    void stopButton();
    // Escape and the close box would leave the command waiting on an engine
    // that nobody can stop any more: only Stop, or the engine's end, closes it.
    void reject() override;
    // A request to end the program while the engine runs (the desktop session
    // ends, or the shell has closed) is the user leaving: the shell, if still
    // up, asks its question, and a Yes stops the engine as Stop does. Waited
    // for instead, the engine would keep the program on, unseen.
    bool eventFilter(QObject* watched, QEvent* event) override;

    QLabel* odcText;
    QPushButton* occStopButton;

private:
    void poll();

    CalculationRun& run_;
    QTimer* timer_;
};

void performCalculation(QWidget* shell);

}  // namespace vldx::shell
