#include "platform/ui/user_dialogs.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

#include "platform/runtime/current_directory.h"
#include "platform/ui/child_window.h"

namespace vldx::ui {

namespace {
// A dialog given no start directory starts in the application's current
// directory; the process's own working directory is never changed.
QString startIn(const QString& startDir)
{
    return startDir.isEmpty() ? QString::fromStdString(vldx::currentdir::get()) : startDir;
}

// A dialog of a child window goes with it: its handler is told by the
// ModalScope it waits under.
int execWithWindow(QDialog& dialog)
{
    if (ChildWindow* window = childWindowOf(dialog.parentWidget()))
        QObject::connect(window, &ChildWindow::closed, &dialog, &QDialog::reject);
    return dialog.exec();
}

// A Yes/No box answers No when refused, any other OK.
int refusedAnswer(int type) { return (type & 0x0F) == 4 ? AnswerNo : AnswerOk; }

// What `show` answers, or `refused` when the window of `owner` ended before
// or while it was up.
template <class T, class Show>
T whileUp(const QWidget* owner, T refused, const Show& show)
{
    const ModalScope scope(owner);
    if (scope.windowEnded()) return refused;
    T answer = show();
    return scope.windowEnded() ? refused : answer;
}
}  // namespace

int UserDialogs::messageBox(QWidget* owner, const QString& title, const QString& text, int type)
{
    // Our texts break their lines with CR LF; a box breaks them at the LF,
    // where a CR would stay in its text as a character of its own.
    const QString shown = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return whileUp(owner, refusedAnswer(type), [&] { return showBox(owner, title, shown, type); });
}

QString UserDialogs::openFile(QWidget* owner, const QString& title, const QString& startDir, const QString& pattern)
{
    return whileUp(owner, QString(), [&] { return showOpenFile(owner, title, startDir, pattern); });
}

QString UserDialogs::saveFile(QWidget* owner, const QString& title, const QString& startDir, const QString& proposed,
                              const QString& pattern)
{
    return whileUp(owner, QString(), [&] { return showSaveFile(owner, title, startDir, proposed, pattern); });
}

QString UserDialogs::folder(QWidget* owner, const QString& title, const QString& startDir)
{
    return whileUp(owner, QString(), [&] { return showFolder(owner, title, startDir); });
}

int UserDialogs::runModal(QDialog& dialog)
{
    return whileUp(dialog.parentWidget(), static_cast<int>(QDialog::Rejected), [&] { return showModal(dialog); });
}

int QtUserDialogs::showBox(QWidget* owner, const QString& title, const QString& text, int type)
{
    QMessageBox box(owner);
    // The window library's own caption is the program's name: left empty, a
    // screen reader would name the box by its whole text instead.
    box.setWindowTitle(title.isEmpty() ? QCoreApplication::applicationName() : title);
    box.setText(text);
    switch (type & 0xF0) {
    case ErrorBox:
        box.setIcon(QMessageBox::Critical);
        break;
    case QuestionBox:
        box.setIcon(QMessageBox::Question);
        break;
    case WarningBox:
        box.setIcon(QMessageBox::Warning);
        break;
    case InformationBox:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    // The low bits choose the buttons: 4 is Yes and No.
    if ((type & 0x0F) == 4) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        return execWithWindow(box) == QMessageBox::Yes ? AnswerYes : AnswerNo;
    }
    box.setStandardButtons(QMessageBox::Ok);
    execWithWindow(box);
    return AnswerOk;
}

QString fileFilter(const QString& pattern)
{
    const QString all = QStringLiteral("All Files (*)");
    return pattern.isEmpty() || pattern == QLatin1String("*") ? all : pattern + QStringLiteral(";;") + all;
}

QString QtUserDialogs::showOpenFile(QWidget* owner, const QString& title, const QString& startDir,
                                    const QString& pattern)
{
    QFileDialog dialog(owner, title, startIn(startDir), fileFilter(pattern));
    dialog.setFileMode(QFileDialog::ExistingFile);
    return execWithWindow(dialog) == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

QString QtUserDialogs::showSaveFile(QWidget* owner, const QString& title, const QString& startDir,
                                    const QString& proposed, const QString& pattern)
{
    QString start = proposed;
    if (!proposed.startsWith(QLatin1Char('/'))) start = startIn(startDir) + QLatin1Char('/') + proposed;
    QFileDialog dialog(owner, title, start, fileFilter(pattern));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    return execWithWindow(dialog) == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

QString QtUserDialogs::showFolder(QWidget* owner, const QString& title, const QString& startDir)
{
    QFileDialog dialog(owner, title, startIn(startDir));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    return execWithWindow(dialog) == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

int QtUserDialogs::showModal(QDialog& dialog) { return execWithWindow(dialog); }

namespace {
QtUserDialogs& defaultDialogs()
{
    static QtUserDialogs dialogs;
    return dialogs;
}
UserDialogs* current = nullptr;
}  // namespace

UserDialogs& userDialogs() { return current ? *current : defaultDialogs(); }
void setUserDialogs(UserDialogs* replacement) { current = replacement; }

int showMessage(QWidget* owner, const Message& message)
{
    int type = 0;
    switch (message.kind) {
    case BoxKind::Plain:
        type = 0;
        break;
    case BoxKind::Error:
        type = ErrorBox;
        break;
    case BoxKind::Warning:
        type = WarningBox;
        break;
    case BoxKind::Question:
        type = QuestionBox;
        break;
    case BoxKind::YesNo:
        type = YesNoQuestionBox;
        break;
    case BoxKind::Information:
        type = InformationBox;
        break;
    }
    return userDialogs().messageBox(owner, QString::fromStdString(message.title), QString::fromStdString(message.text),
                                    type);
}

}  // namespace vldx::ui
