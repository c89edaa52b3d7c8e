#pragma once
// A message box as a command hands it to the window layer: the command shows
// nothing itself. Titles and texts are the system's own, used exactly.

#include <string>

namespace vldx::shell {

// The message-box numbering the system's texts were written with.
enum class BoxType {
  Error = 16,     // error icon, OK
  Question = 32,  // question-mark icon, OK
  YesNo = 36,     // question-mark icon, Yes and No; Yes answers 6
  Warning = 48,   // warning icon, OK
};

struct Message {
  std::string title;  // "" leaves the window layer's standard title
  std::string text;
  BoxType type = BoxType::Error;

  bool operator==(const Message&) const = default;
};

}  // namespace vldx::shell
