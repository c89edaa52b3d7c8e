/*
 * Puts a command's message in a user dialog box, turning its texts into Qt strings and giving it a
 * default title when it has none.
 */
#include "shell/command_messages.h"

#include <QString>

#include "platform/ui/table_text.h"
#include "platform/ui/user_dialogs.h"

namespace vldx::shell {

void showMessage(QWidget* owner, const Message& message)
{
  // An empty title falls back to the package name, so the box never has a blank caption.
  const QString title = message.title.empty() ? QStringLiteral("The Vorlandex2 package")
                                              : QString::fromStdString(message.title);
  // The message kind reaches the box as its integer value.
  ui::userDialogs().messageBox(owner, title, QString::fromStdString(message.text), static_cast<int>(message.type));
}

}  // namespace vldx::shell
