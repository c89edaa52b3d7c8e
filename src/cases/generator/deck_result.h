#pragma once
// What one run of the generator produces: the deck lines, or the lines up to
// a stop, with the message boxes the window shows, in the order of the run.

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vldx::cases::generator {

enum class NoticeKind {
    Warning,  // exclamation icon; the run goes on
    Error,    // error icon; the run has stopped
};

struct Notice {
    NoticeKind kind = NoticeKind::Error;
    std::string title;  // "" takes the window library's own caption
    std::string text;
    // Raised while the deck is written, that is after CASETEMP was emptied;
    // otherwise during the checks, before CASETEMP is touched.
    bool whileWriting = false;

    bool operator==(const Notice&) const = default;
};

struct DeckResult {
    // The whole deck; after a stop while writing, the lines written before it;
    // after a stop during the checks, nothing.
    std::vector<std::string> lines;
    // Warnings in the order they arose, then the stop's message when there is one.
    std::vector<Notice> notices;
    bool stopped = false;
    // The six percentages the window must show after the Pasquill fallback.
    std::optional<std::array<double, 6>> fallbackPercent;

    bool stoppedWhileWriting() const
    {
        return stopped && !notices.empty() && notices.back().whileWriting;
    }
    const Notice* stop() const { return stopped ? &notices.back() : nullptr; }
};

}  // namespace vldx::cases::generator
