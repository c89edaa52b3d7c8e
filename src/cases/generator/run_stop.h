#pragma once
// Internal to the generator: a failed check or a failed write unwinds the run
// to generateDeck(), which turns it into the stop of its result. Table servers
// are owned by the steps that opened them, so unwinding closes them all.

#include <string>
#include <utility>

#include "cases/generator/deck_result.h"

namespace vldx::cases::generator {

struct RunStop {
    Notice notice;
};

// A refusal in an error box with the window library's caption.
[[noreturn]] inline void stopRun(std::string text)
{
    throw RunStop{Notice{NoticeKind::Error, "", std::move(text), false}};
}
[[noreturn]] inline void stopRun(std::string title, std::string text)
{
    throw RunStop{Notice{NoticeKind::Error, std::move(title), std::move(text), false}};
}

}  // namespace vldx::cases::generator
