#include "platform/ui/busy_pointer.h"

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

#include "platform/ui/child_window.h"

namespace vldx::ui {

namespace {

QWidget* frameOf(QWidget* window) { return window ? window->window() : nullptr; }

// Qt shows a widget's pointer once the mouse has entered it, and works it out
// again from the widget it last saw under the mouse; the mouse's moves wait
// while a handler works. So the frame's native window takes the pointer at
// once, and the frame itself carries it for whatever Qt works out meanwhile
// (a child window of the shell resets its own pointer on its way).
void showPointer(QWidget* frame, const QCursor& pointer)
{
    frame->setCursor(pointer);
    if (QWindow* screen = frame->windowHandle()) screen->setCursor(pointer);
}

}  // namespace

void setBusyPointer(QWidget* window)
{
    QWidget* frame = frameOf(window);
    if (!frame) return;
    showPointer(frame, Qt::WaitCursor);
    repaintWindows();
}

void repaintWindows()
{
    // A window that ends in here is deleted once the handler is done, not under it.
    const DeletionHold hold;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void setNormalPointer(QWidget* window)
{
    QWidget* frame = frameOf(window);
    if (!frame) return;
    frame->unsetCursor();
    // From the mouse's next move on, each widget shows its own pointer again.
    if (QWindow* screen = frame->windowHandle()) screen->unsetCursor();
}

BusyPointer::BusyPointer(QWidget* window) : frame_(frameOf(window))
{
    if (!frame_) return;
    hadPointer_ = frame_->testAttribute(Qt::WA_SetCursor);
    before_ = frame_->cursor();
    setBusyPointer(frame_);
}

BusyPointer::~BusyPointer()
{
    if (!frame_) return;
    setNormalPointer(frame_);
    if (hadPointer_) showPointer(frame_, before_);
}

void BusyPointer::renew()
{
    if (frame_) showPointer(frame_, Qt::WaitCursor);
}

}  // namespace vldx::ui
