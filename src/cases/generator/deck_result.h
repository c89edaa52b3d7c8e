#pragma once
// What one run of the generator produces: the deck lines, or the lines up to
// a stop, with the message boxes the window shows, in the order of the run.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/message.h"
#include "platform/runtime/text.h"

namespace vldx::cases::generator {

// A message box of the run. Names from the tables are put in converted from
// their encoding, as a Message holds them.
struct Notice : Message {
    // Raised while the deck is written, once every check has passed, so the
    // lines before it stand; otherwise during the checks, before any line.
    bool whileWriting = false;
    // The Pasquill fallback's warning: once it is closed the window shows the
    // percentages the fallback set.
    bool fallback = false;

    bool operator==(const Notice&) const = default;
};

// A notice of `kind` whose title and text are in the tables' encoding.
inline Notice tableNotice(BoxKind kind, std::string_view title, std::string_view body, bool whileWriting = false)
{
    Notice notice;
    notice.title = text::cp1252ToUtf8(title);
    notice.text = text::cp1252ToUtf8(body);
    notice.kind = kind;
    notice.whileWriting = whileWriting;
    return notice;
}

struct DeckResult {
    // The whole deck; after a stop while writing, the lines written before it;
    // after a stop during the checks, nothing.
    std::vector<std::string> lines;
    // Warnings in the order they arose, then the stop's message when there is one.
    std::vector<Notice> notices;
    bool stopped = false;
    // The six percentages the window must show after the Pasquill fallback.
    std::optional<std::array<double, 6>> fallbackPercent;

    bool stoppedWhileWriting() const { return stopped && !notices.empty() && notices.back().whileWriting; }
    const Notice* stop() const { return stopped ? &notices.back() : nullptr; }
};

}  // namespace vldx::cases::generator
