#include "shell/application.h"

#include <QEvent>

#include "tables/user_action.h"

namespace vldx::shell {

bool Application::notify(QObject* receiver, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (!event->isInputEvent() && type != QEvent::Shortcut && type != QEvent::Close)
        return QApplication::notify(receiver, event);
    // A box's own event loop runs inside the action that opened it: its
    // events are waits of that action still, which the outermost scope keeps.
    const tables::UserAction action;
    return QApplication::notify(receiver, event);
}

}  // namespace vldx::shell
