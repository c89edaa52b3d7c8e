#include "cases/windows/register_case_windows.h"

#include "shell/window_classes.h"

namespace vldx::cases {

void registerCaseWindows(shell::WindowClasses& /*classes*/) {}

}  // namespace vldx::cases
