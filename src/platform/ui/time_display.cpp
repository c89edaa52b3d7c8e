/*
 * A status-bar label showing the local time as HH:mm:ss, refreshed by a one-second timer that the
 * label owns.
 */
#include "platform/ui/time_display.h"

#include <QTime>
#include <QTimer>

namespace vldx::ui {

TimeDisplay::TimeDisplay(QWidget* parent) : QLabel(parent), timer_(new QTimer(this))
{
    setObjectName(QStringLiteral("TIME"));
    setAccessibleName(QStringLiteral("Time"));
    connect(timer_, &QTimer::timeout, this, &TimeDisplay::tick);
    timer_->start(1000);
    // Filled at once, so the label is not blank for the first second before the timer fires.
    tick();
}

void TimeDisplay::tick() { setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))); }

}  // namespace vldx::ui
