#pragma once
// A UserDialogs for tests: it records every request and answers from a queue
// filled beforehand. An empty queue answers OK to a box, No to a Yes/No box,
// cancel to a file or folder dialog, and accepts a modal dialog.

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

#include "platform/ui/user_dialogs.h"

namespace vldx::ui {

struct DialogRequest {
    enum Kind { Box, Open, Save, Folder, Modal } kind = Box;
    QString title;
    QString text;    // box text; the start directory for file and folder dialogs
    QString detail;  // the pattern or proposed name of a file dialog
    int type = 0;    // box type
    bool hadOwner = false;
    QString objectName;  // of the modal dialog
    QString pattern;     // of a save dialog
};

class ScriptedDialogs : public UserDialogs {
public:
    // Installs itself as userDialogs() for its lifetime.
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    void answerBox(int answer) { boxAnswers_.push_back(answer); }
    void answerPath(const QString& path) { pathAnswers_.push_back(path); }
    // Runs on each modal dialog before it is accepted, as a user working in it would.
    void onModal(std::function<void(QDialog&)> action) { modalAction_ = std::move(action); }
    // Runs on each box, given its text, before it is answered: what happens
    // elsewhere while the user reads it.
    void onBox(std::function<void(const QString&)> action) { boxAction_ = std::move(action); }

    const std::vector<DialogRequest>& requests() const { return requests_; }
    std::vector<DialogRequest> boxes() const;
    void clear() { requests_.clear(); }

protected:
    int showBox(QWidget* owner, const QString& title, const QString& text, int type) override;
    QString showOpenFile(QWidget* owner, const QString& title, const QString& startDir,
                         const QString& pattern) override;
    QString showSaveFile(QWidget* owner, const QString& title, const QString& startDir, const QString& proposed,
                         const QString& pattern) override;
    QString showFolder(QWidget* owner, const QString& title, const QString& startDir) override;
    int showModal(QDialog& dialog) override;

private:
    QString nextPath();

    std::deque<int> boxAnswers_;
    std::deque<QString> pathAnswers_;
    std::vector<DialogRequest> requests_;
    std::function<void(QDialog&)> modalAction_;
    std::function<void(const QString&)> boxAction_;
};

}  // namespace vldx::ui
