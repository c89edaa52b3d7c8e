#pragma once
// The status bar's keyboard-state display: "CAPS", "NUM" and "SCRL" while those
// locks are on. The desktop does not tell a program the lock states, so the
// display follows the lock keys as the program sees them pressed, starting
// from all locks off.

#include <QLabel>

namespace vldx::ui {

class KeyboardStateDisplay : public QLabel {
    Q_OBJECT
public:
    explicit KeyboardStateDisplay(QWidget* parent = nullptr);
    ~KeyboardStateDisplay() override;

    bool capsLock() const { return caps_; }
    bool numLock() const { return num_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showState();

    bool caps_ = false;
    bool num_ = false;
    bool scroll_ = false;
};

}  // namespace vldx::ui
