#pragma once
// The busy mouse pointer over a window while a command works inside a handler,
// and the standard arrow again when it ends.

class QWidget;

namespace vldx::ui {

// The busy pointer reaches the screen at once, before the work begins.
void setBusyPointer(QWidget* window);
void setNormalPointer(QWidget* window);

// Lets the windows repaint, and a pointer change reach the screen, while a
// handler works: the events waiting, except the user's input.
void repaintWindows();

// Busy for its lifetime, so that every way out of a handler restores the arrow.
class BusyPointer {
public:
    explicit BusyPointer(QWidget* window);
    ~BusyPointer();
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    QWidget* window_;
};

}  // namespace vldx::ui
