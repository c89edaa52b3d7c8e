/*
 * Runs the calculation engine on a deck the user picks: performCalculation starts a
 * CalculationRun, shows EngineBusyDialog only while the run is unfinished, waits for it, then
 * offers to save its output. The dialog holds the same run by reference. A 200 ms timer polls the
 * run and closes the dialog once it has finished, and Stop stops the run first. While the dialog
 * lives it filters the application's Quit events, so ending the program is either refused by the
 * shell or stops the engine.
 */
#include "shell/calculation_command.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "platform/ui/busy_pointer.h"
#include "platform/ui/form_builder.h"
#include "platform/ui/user_dialogs.h"
#include "shell/commands/calculation_run.h"
#include "shell/run_globals.h"
#include "tables/directories.h"

namespace vldx::shell {

EngineBusyDialog::EngineBusyDialog(QWidget* owner, CalculationRun& run)
    : QDialog(owner), run_(run), timer_(new QTimer(this))
{
    setObjectName(QStringLiteral("ENGINEBUSYDIALOG"));
    setModal(true);
    ui::FormBuilder form(this);
    form.setFormSize(160, 50);
    odcText = form.fixedText(QStringLiteral("ENGINETEXT"), QStringLiteral("The calculation engine is running..."),
                             {6, 8, 148, 12}, Qt::AlignHCenter);
    occStopButton = form.pushButton(QStringLiteral("STOPBUTTON"), QStringLiteral("Stop"), {53, 28, 53, 13});
    setWindowTitle(QStringLiteral("Perform Calculation"));
    connect(occStopButton, &QPushButton::clicked, this, &EngineBusyDialog::stopButton);
    connect(timer_, &QTimer::timeout, this, &EngineBusyDialog::poll);
    timer_->start(200);
    QCoreApplication::instance()->installEventFilter(this);
}

bool EngineBusyDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Quit || watched != QCoreApplication::instance() || run_.finished())
        return QDialog::eventFilter(watched, event);
    QWidget* shell = parentWidget();
    // A visible shell that refuses to close keeps the program running: the Quit is swallowed and
    // the engine runs on.
    if (shell && shell->isVisible() && !shell->close()) {
        event->ignore();
        return true;
    }
    // Otherwise the engine is stopped and the Quit passes on to end the loop.
    stopButton();
    return false;
}

void EngineBusyDialog::poll()
{
    if (run_.finished()) accept();
}

void EngineBusyDialog::stopButton()
{
    run_.stop();
    accept();
}

void EngineBusyDialog::reject()
{
    if (run_.finished()) accept();
}

void performCalculation(QWidget* shell)
{
    ui::setNormalPointer(shell);
    const QString deck =
        ui::userDialogs().openFile(shell, QString(), QFile::decodeName(ioDirectory().c_str()), QStringLiteral("*.INP"));
    if (deck.isEmpty()) return;
    CalculationRun run(vldx::directories::programDirectory());
    if (const auto failure = run.start(QFile::encodeName(deck).toStdString())) {
        ui::showMessage(shell, *failure);
        return;
    }
    // A run that has already finished when started needs no waiting window.
    if (!run.finished()) {
        EngineBusyDialog busy(shell, run);
        ui::userDialogs().runModal(busy);
    }
    // Waits in every case, including after Stop, before the outcome is read.
    run.wait();
    const CalculationRun::Outcome outcome = run.outcome();
    if (outcome.failure) {
        ui::showMessage(shell, *outcome.failure);
        return;
    }
    // A save that fails (a folder gone, full or closed to writing) asks
    // again: the output is still there, and only a new run would make it again.
    QString proposed = QFile::decodeName(outcome.proposedOutput.c_str());
    for (;;) {
        const QString target = ui::userDialogs().saveFile(shell, QString(), QString(), proposed, QStringLiteral("*"));
        if (target.isEmpty()) return;
        const auto failure = run.saveOutput(QFile::encodeName(target).toStdString());
        if (!failure) return;
        ui::showMessage(shell, *failure);
        // If the output is gone, asking again cannot help; otherwise the failed target becomes the
        // next proposal.
        if (!run.outputThere()) return;
        proposed = target;
    }
}

}  // namespace vldx::shell
