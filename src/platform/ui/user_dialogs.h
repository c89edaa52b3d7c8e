#pragma once
// Every message box, file dialog, folder dialog and modal dialog of the program
// goes through UserDialogs, so that tests can answer them without a screen.

#include <QString>

#include "platform/runtime/message.h"

class QDialog;
class QWidget;

namespace vldx::ui {

// Message-box types in the numbering the program's boxes are written in.
enum BoxType : int {
    ErrorBox = 16,          // error icon, OK
    QuestionBox = 32,       // question icon, OK
    YesNoQuestionBox = 36,  // question icon, Yes and No
    WarningBox = 48,        // warning icon, OK
    InformationBox = 64,    // information icon, OK
};

// Answers of a message box.
enum BoxAnswer : int { AnswerOk = 1, AnswerYes = 6, AnswerNo = 7 };

class UserDialogs {
public:
    virtual ~UserDialogs() = default;

    // Each call waits on the box or dialog under a ModalScope of its owner: a
    // box of a child window that has ended is not shown, and one whose window
    // ends while it is up closes; either answers as refused (No, OK, "" or
    // rejected), so that the handler that asked stops.

    // A modal box with `title`, `text` and one of the BoxType values; returns a BoxAnswer.
    int messageBox(QWidget* owner, const QString& title, const QString& text, int type);
    // Full path of the chosen file, or "" when cancelled. `pattern` is a file
    // pattern such as "*.INP", or "*" for every file (a name without a dot too).
    QString openFile(QWidget* owner, const QString& title, const QString& startDir, const QString& pattern);
    // `proposed` is a file name or a full path shown as the first choice;
    // `pattern` is offered beside every file, as with openFile.
    QString saveFile(QWidget* owner, const QString& title, const QString& startDir, const QString& proposed,
                     const QString& pattern);
    // Full path of the chosen folder (no final separator), or "" when cancelled.
    QString folder(QWidget* owner, const QString& title, const QString& startDir);
    // Runs a modal dialog of the program, owned by its parent; returns its result code.
    int runModal(QDialog& dialog);

protected:
    // What each kind of dialogs shows, as the calls above describe it.
    virtual int showBox(QWidget* owner, const QString& title, const QString& text, int type) = 0;
    virtual QString showOpenFile(QWidget* owner, const QString& title, const QString& startDir,
                                 const QString& pattern) = 0;
    virtual QString showSaveFile(QWidget* owner, const QString& title, const QString& startDir, const QString& proposed,
                                 const QString& pattern) = 0;
    virtual QString showFolder(QWidget* owner, const QString& title, const QString& startDir) = 0;
    virtual int showModal(QDialog& dialog) = 0;
};

// Shows the real Qt dialogs; each closes when the child window it belongs to ends.
class QtUserDialogs : public UserDialogs {
protected:
    int showBox(QWidget* owner, const QString& title, const QString& text, int type) override;
    QString showOpenFile(QWidget* owner, const QString& title, const QString& startDir,
                         const QString& pattern) override;
    QString showSaveFile(QWidget* owner, const QString& title, const QString& startDir, const QString& proposed,
                         const QString& pattern) override;
    QString showFolder(QWidget* owner, const QString& title, const QString& startDir) override;
    int showModal(QDialog& dialog) override;
};

// The filter list of a file dialog for `pattern`: the pattern, then every
// file; "*" alone gives every file only.
QString fileFilter(const QString& pattern);

// The process-wide instance; a QtUserDialogs unless replaced.
UserDialogs& userDialogs();
// Replaces it (not owned; must outlive its use). nullptr restores the default.
void setUserDialogs(UserDialogs* replacement);

// The box of `message`, owned by `owner`, through userDialogs(); returns its BoxAnswer.
int showMessage(QWidget* owner, const Message& message);

}  // namespace vldx::ui
