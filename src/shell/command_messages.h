#pragma once
// Shows the message a command hands back, in a box owned by `owner`.

#include "shell/commands/message.h"

class QWidget;

namespace vldx::shell {

void showMessage(QWidget* owner, const Message& message);

}  // namespace vldx::shell
