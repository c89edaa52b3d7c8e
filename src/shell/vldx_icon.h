#pragma once
// The program's small icon: 32 by 32 pixels in the sixteen predefined colours.

#include <QIcon>

namespace vldx::shell {

QIcon vldxIcon();

}  // namespace vldx::shell
