#pragma once
// The busy mouse pointer over a window while a command works inside a handler,
// and the standard arrow again when it ends.

#include <QCursor>
#include <QPointer>
#include <QWidget>

namespace vldx::ui {

// The busy pointer reaches the screen at once, before the work begins, over
// the whole frame that holds `window` (a child window of the shell: the shell
// frame), since a modal box or the handler itself keeps all of it from input.
void setBusyPointer(QWidget* window);
void setNormalPointer(QWidget* window);

// Lets the windows repaint, and a pointer change reach the screen, while a
// handler works: the events waiting, except the user's input.
void repaintWindows();

// Busy for its lifetime, so that every way out of a handler restores the
// pointer the frame had before (the busy one of an outer handler, too).
class BusyPointer {
public:
    explicit BusyPointer(QWidget* window);
    ~BusyPointer();
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

    // Shows it again where Qt has put the windows' own pointers back, as it
    // does when a modal box comes up over them.
    void renew();

private:
    QPointer<QWidget> frame_;
    bool hadPointer_ = false;  // the frame's own, before
    QCursor before_;
};

}  // namespace vldx::ui
