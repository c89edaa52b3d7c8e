#include "platform/ui/busy_pointer.h"

#include <QWidget>

namespace vldx::ui {

void setBusyPointer(QWidget* window)
{
    if (window) window->setCursor(Qt::WaitCursor);
}

void setNormalPointer(QWidget* window)
{
    if (window) window->setCursor(Qt::ArrowCursor);
}

BusyPointer::BusyPointer(QWidget* window) : window_(window) { setBusyPointer(window_); }
BusyPointer::~BusyPointer() { setNormalPointer(window_); }

}  // namespace vldx::ui
