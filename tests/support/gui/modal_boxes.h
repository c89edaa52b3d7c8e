#pragma once
// The program's boxes as a user meets them: Qt's own boxes, each run in its
// own modal loop, noted, and answered from within that loop by its first
// button; and a click that reaches the window as the window system brings
// it, so that whatever a box started by the press does to the rest of the
// click is what a user meets.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

#include "platform/ui/user_dialogs.h"

namespace vldx::testing {

class ModalBoxes : public ui::QtUserDialogs {
public:
    ModalBoxes() : previous_(&ui::userDialogs()) { ui::setUserDialogs(this); }
    ~ModalBoxes() override { ui::setUserDialogs(previous_); }
    ModalBoxes(const ModalBoxes&) = delete;
    ModalBoxes& operator=(const ModalBoxes&) = delete;

    // The texts of the boxes shown, in order.
    QStringList texts;
    // Runs once, within the next box's loop, before it is answered.
    std::function<void()> whileNextUp;

protected:
    int showBox(QWidget* owner, const QString& title, const QString& text, int type) override
    {
        texts << text;
        answerOnceUp();
        return QtUserDialogs::showBox(owner, title, text, type);
    }

private:
    // From within the box's loop; should the box not be up yet, a later turn
    // of the loop looks again, so that no box stays unanswered.
    void answerOnceUp()
    {
        QTimer::singleShot(0, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return answerOnceUp();
            if (const auto act = std::exchange(whileNextUp, nullptr)) act();
            box->buttons().value(0)->click();
        });
    }

    ui::UserDialogs* previous_;
};

// A click on `button` through its window: the press, and the release as the
// hand lifts from the mouse, which comes while a box the press brought is
// still up.
inline void clickThroughWindow(QAbstractButton* button, ModalBoxes& boxes)
{
    QWidget* top = button->window();
    QWindow* window = top->windowHandle();
    const QPoint at = button->mapTo(top, button->rect().center());
    if (top->childAt(at) != button) {
        ADD_FAILURE() << button->objectName().toStdString() << " cannot be clicked where it shows";
        return;
    }
    bool released = false;
    boxes.whileNextUp = [&] {
        QTest::mouseRelease(window, Qt::LeftButton, {}, at);
        released = true;
    };
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    boxes.whileNextUp = nullptr;
    if (!released) QTest::mouseRelease(window, Qt::LeftButton, {}, at);
}

}  // namespace vldx::testing
