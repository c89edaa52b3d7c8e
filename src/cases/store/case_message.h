#pragma once
// The message boxes of the case store: what a case window shows for a
// refusal or asks before it goes on. The store decides the texts; the window
// only shows them.

#include <functional>

#include "platform/runtime/message.h"

namespace vldx::cases::store {

// Shows a question box and answers true for Yes. The window passes one that
// opens the box; tests pass one that answers.
using AskFn = std::function<bool(const Message&)>;

}  // namespace vldx::cases::store
