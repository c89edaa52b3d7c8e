#include "platform/ui/busy_pointer.h"

#include <QCoreApplication>
#include <QWidget>

namespace vldx::ui {

void setBusyPointer(QWidget* window)
{
    if (!window) return;
    window->setCursor(Qt::WaitCursor);
    repaintWindows();
}

void repaintWindows() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

void setNormalPointer(QWidget* window)
{
    if (window) window->setCursor(Qt::ArrowCursor);
}

BusyPointer::BusyPointer(QWidget* window) : window_(window) { setBusyPointer(window_); }
BusyPointer::~BusyPointer() { setNormalPointer(window_); }

}  // namespace vldx::ui
