#pragma once
// A message box as the layers below the windows describe it: its title, its
// text and the kind of box. Only the window layer shows it (ui::showMessage).
// Title and text are UTF-8, as the window layer shows them; table text
// (Windows-1252) is converted when it is put in.

#include <optional>
#include <string>
#include <string_view>

namespace vldx {

enum class BoxKind {
    Plain,        // no icon, OK
    Error,        // error icon, OK
    Warning,      // warning icon, OK
    Question,     // question-mark icon, OK
    YesNo,        // question-mark icon, Yes and No
    Information,  // information icon, OK
};

struct Message {
    std::string title;  // "" leaves the box the window library's own caption
    std::string text;
    BoxKind kind = BoxKind::Error;

    bool operator==(const Message&) const = default;
};

// What a start-up repair of work a killed program left unfinished tells: the
// items it finished and those left for the next start, each list (an item
// per line, every line begun with CR LF) under its head. Nothing when both
// lists are empty.
std::optional<Message> repairReport(std::string title, std::string_view finishedHead, const std::string& finished,
                                    std::string_view leftHead, const std::string& left);

}  // namespace vldx
