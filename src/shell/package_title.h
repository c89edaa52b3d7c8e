#pragma once
// The title of the program's own message boxes: questions and errors that
// belong to no one window.

namespace vldx::shell {

inline constexpr const char* kPackageTitle = "The Vorlandex2 package";

}  // namespace vldx::shell
