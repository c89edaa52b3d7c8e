#include "platform/ui/user_dialogs.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

#include "platform/runtime/current_directory.h"

namespace vldx::ui {

namespace {
// A dialog given no start directory starts in the application's current
// directory; the process's own working directory is never changed.
QString startIn(const QString& startDir)
{
    return startDir.isEmpty() ? QString::fromStdString(vldx::currentdir::get()) : startDir;
}
}  // namespace

int QtUserDialogs::messageBox(QWidget* owner, const QString& title, const QString& text, int type)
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
        return box.exec() == QMessageBox::Yes ? AnswerYes : AnswerNo;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return AnswerOk;
}

QString fileFilter(const QString& pattern)
{
    const QString all = QStringLiteral("All Files (*)");
    return pattern.isEmpty() || pattern == QLatin1String("*") ? all : pattern + QStringLiteral(";;") + all;
}

QString QtUserDialogs::openFile(QWidget* owner, const QString& title, const QString& startDir, const QString& pattern)
{
    return QFileDialog::getOpenFileName(owner, title, startIn(startDir), fileFilter(pattern));
}

QString QtUserDialogs::saveFile(QWidget* owner, const QString& title, const QString& startDir, const QString& proposed,
                                const QString& pattern)
{
    QString start = proposed;
    if (!proposed.startsWith(QLatin1Char('/'))) start = startIn(startDir) + QLatin1Char('/') + proposed;
    return QFileDialog::getSaveFileName(owner, title, start, fileFilter(pattern));
}

QString QtUserDialogs::folder(QWidget* owner, const QString& title, const QString& startDir)
{
    return QFileDialog::getExistingDirectory(owner, title, startIn(startDir));
}

int QtUserDialogs::runModal(QDialog& dialog) { return dialog.exec(); }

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
