/*
 * Shows in a label which of Caps Lock, Num Lock and Scroll Lock are on. It watches every event of
 * the application and flips its own record of a lock on each press of that lock's key; the shown
 * code never reads the keyboard's real lock state.
 */
#include "platform/ui/keyboard_state_display.h"

#include <QApplication>
#include <QKeyEvent>

namespace vldx::ui {

KeyboardStateDisplay::KeyboardStateDisplay(QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("KEYBOARDSTATE"));
    setAccessibleName(QStringLiteral("Keyboard state"));
    // Wide enough for all three words at once, so the label keeps its width as they come and go.
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("CAPS NUM SCRL ")));
    qApp->installEventFilter(this);
    showState();
}

// The application-wide filter is removed here so the application no longer calls into this label
// once it is destroyed.
KeyboardStateDisplay::~KeyboardStateDisplay() { qApp->removeEventFilter(this); }

bool KeyboardStateDisplay::eventFilter(QObject* watched, QEvent* event)
{
    // Every key press reaches the filter once per receiving object; count only
    // the press that reaches a window.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A held lock key repeats its press, and each repeat would flip the lock again.
        if (!key->isAutoRepeat()) {
            if (key->key() == Qt::Key_CapsLock) caps_ = !caps_;
            if (key->key() == Qt::Key_NumLock) num_ = !num_;
            if (key->key() == Qt::Key_ScrollLock) scroll_ = !scroll_;
            showState();
        }
    }
    // The base filter lets the event go on, so watching a key never consumes it.
    return QLabel::eventFilter(watched, event);
}

void KeyboardStateDisplay::showState()
{
    QStringList on;
    if (caps_) on << QStringLiteral("CAPS");
    if (num_) on << QStringLiteral("NUM");
    if (scroll_) on << QStringLiteral("SCRL");
    setText(on.join(QLatin1Char(' ')));
}

}  // namespace vldx::ui
