#pragma once
// The status bar's time display, the local time to the second.

#include <QLabel>

class QTimer;

namespace vldx::ui {

class TimeDisplay : public QLabel {
    Q_OBJECT
public:
    explicit TimeDisplay(QWidget* parent = nullptr);

private:
    void tick();
    QTimer* timer_;
};

}  // namespace vldx::ui
