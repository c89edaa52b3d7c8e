/*
 * Each show method appends a DialogRequest for the call, then answers it. Boxes take their answer
 * from boxAnswers_ after boxAction_ runs. File and folder dialogs take theirs from pathAnswers_
 * through nextPath. Modal dialogs run modalAction_ and report Accepted. Construction installs this
 * object as the user dialogs and destruction removes it.
 */
#include "platform/ui/scripted_dialogs.h"

#include <QDialog>

namespace vldx::ui {

ScriptedDialogs::ScriptedDialogs() { setUserDialogs(this); }
ScriptedDialogs::~ScriptedDialogs() { setUserDialogs(nullptr); }

std::vector<DialogRequest> ScriptedDialogs::boxes() const
{
    std::vector<DialogRequest> result;
    for (const auto& r : requests_)
        if (r.kind == DialogRequest::Box) result.push_back(r);
    return result;
}

int ScriptedDialogs::showBox(QWidget* owner, const QString& title, const QString& text, int type)
{
    requests_.push_back({DialogRequest::Box, title, text, {}, type, owner != nullptr, {}, {}});
    // The action runs before the queue is read, so it can still queue the answer for this very
    // box.
    if (boxAction_) boxAction_(text);
    if (!boxAnswers_.empty()) {
        const int answer = boxAnswers_.front();
        boxAnswers_.pop_front();
        return answer;
    }
    // Only a type whose low four bits equal 4, the Yes/No box, defaults to No; every other type
    // gets OK.
    return (type & 0x0F) == 4 ? AnswerNo : AnswerOk;
}

QString ScriptedDialogs::nextPath()
{
    // An empty string is the cancel answer.
    if (pathAnswers_.empty()) return {};
    QString path = pathAnswers_.front();
    pathAnswers_.pop_front();
    return path;
}

QString ScriptedDialogs::showOpenFile(QWidget* owner, const QString& title, const QString& startDir,
                                      const QString& pattern)
{
    requests_.push_back({DialogRequest::Open, title, startDir, pattern, 0, owner != nullptr, {}, {}});
    return nextPath();
}

QString ScriptedDialogs::showSaveFile(QWidget* owner, const QString& title, const QString& startDir,
                                      const QString& proposed, const QString& pattern)
{
    // A save dialog puts the proposed name in detail and its pattern in a field of its own.
    requests_.push_back({DialogRequest::Save, title, startDir, proposed, 0, owner != nullptr, {}, pattern});
    return nextPath();
}

QString ScriptedDialogs::showFolder(QWidget* owner, const QString& title, const QString& startDir)
{
    requests_.push_back({DialogRequest::Folder, title, startDir, {}, 0, owner != nullptr, {}, {}});
    return nextPath();
}

int ScriptedDialogs::showModal(QDialog& dialog)
{
    // The dialog is logged by title and object name, with a parent widget counting as an owner; it
    // is never executed.
    requests_.push_back({DialogRequest::Modal,
                         dialog.windowTitle(),
                         {},
                         {},
                         0,
                         dialog.parentWidget() != nullptr,
                         dialog.objectName(),
                         {}});
    if (modalAction_) modalAction_(dialog);
    return QDialog::Accepted;
}

}  // namespace vldx::ui
