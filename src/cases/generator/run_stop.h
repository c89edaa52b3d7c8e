#pragma once
// Internal to the generator: a failed check or a failed write unwinds the run
// to generateDeck(), which turns it into the stop of its result. Table servers
// are owned by the steps that opened them, so unwinding closes them all.

#include <string_view>
#include <utility>

#include "cases/generator/deck_result.h"

namespace vldx::cases::generator {

struct RunStop {
    Notice notice;
    // Refuses the deck whole wherever the run meets it, as a check before
    // writing does: nothing reaches CASETEMP.
    bool refusesDeck = false;
};

// A refusal in an error box with the window library's caption.
[[noreturn]] inline void stopRun(std::string_view text) { throw RunStop{tableNotice(BoxKind::Error, "", text)}; }
[[noreturn]] inline void stopRun(std::string_view title, std::string_view text)
{
    throw RunStop{tableNotice(BoxKind::Error, title, text)};
}
[[noreturn]] inline void stopRun(Notice notice) { throw RunStop{std::move(notice)}; }
// A refusal met while writing that would have been a check's: the deck is refused whole.
[[noreturn]] inline void refuseDeck(std::string_view text)
{
    throw RunStop{tableNotice(BoxKind::Error, "", text), true};
}

}  // namespace vldx::cases::generator
