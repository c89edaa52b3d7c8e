#pragma once
// A window ended while one of its boxes is up, as a screen reader or a test
// tool ends it: from within the box's own event loop, with Qt's own boxes and
// dialogs showing instead of the scripted ones. A box the window's end left
// up is noted and closed, so that no test waits on it.

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "platform/ui/child_window.h"
#include "platform/ui/user_dialogs.h"

namespace vldx::testing {

// Presses `button` through the accessibility interface: a click that comes
// while a modal box holds the user's input.
inline void pressThroughAccessibility(QAbstractButton* button)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
    if (accessible && accessible->actionInterface())
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

struct EndedDuringBox {
    QString box;             // the title of the box that was up; "" when none came
    bool boxLeftUp = false;  // the box stayed up after its window ended
    bool windowEnded = false;
};

// Runs `start`, which brings up a box of `window`; while the first modal box
// is up, `end` runs from within its event loop. Returns once `start` does.
inline EndedDuringBox endDuringBox(ui::ChildWindow* window, const std::function<void()>& end,
                                   const std::function<void()>& start)
{
    ui::UserDialogs* scripted = &ui::userDialogs();
    ui::setUserDialogs(nullptr);
    EndedDuringBox out;
    const QPointer<ui::ChildWindow> watched(window);
    bool acted = false;
    // Polls after the end began, bounding a wait on a window that never ends;
    // timers fire in the order they fall due, so a press queued before them
    // comes first however loaded the machine.
    int polls = 0;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!acted) {
            if (!modal) return;
            acted = true;
            out.box = modal->windowTitle();
            end();
            return;
        }
        const bool ended = !watched || watched->isEnded();
        if (!ended && ++polls < 200) return;
        poll.stop();
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            out.boxLeftUp = true;
            dialog->reject();
        }
    });
    poll.start();
    start();
    poll.stop();
    out.windowEnded = !watched || watched->isEnded();
    ui::setUserDialogs(scripted);
    return out;
}

// As above, the window ended by its Cancel pressed through the accessibility interface.
inline EndedDuringBox cancelDuringBox(ui::ChildWindow* window, QAbstractButton* cancel,
                                      const std::function<void()>& start)
{
    return endDuringBox(
        window, [cancel] { pressThroughAccessibility(cancel); }, start);
}

// The box came and went with its window, which is then deleted.
inline void expectEndedWithItsBox(const EndedDuringBox& ended, const QPointer<ui::ChildWindow>& window,
                                  const QString& box)
{
    EXPECT_EQ(ended.box, box);
    EXPECT_TRUE(ended.windowEnded);
    EXPECT_FALSE(ended.boxLeftUp) << "the box stayed after its window ended";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window, nullptr) << "the ended window was kept";
}

}  // namespace vldx::testing
