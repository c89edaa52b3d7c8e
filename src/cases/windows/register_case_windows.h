#pragma once

namespace vldx::shell {
class WindowClasses;
}

namespace vldx::cases {

// The case browser and its windows.
void registerCaseWindows(shell::WindowClasses& classes);

}  // namespace vldx::cases
