#pragma once
// The message boxes of the case store: what a case window shows for a
// refusal or asks before it goes on. The store decides the texts; the window
// only shows them.

#include <functional>
#include <string>

namespace vldx::cases::store {

// The window library's box types, by their numbers.
enum class BoxType {
    Error = 16,     // OK button, error icon
    Question = 36,  // Yes and No buttons, question icon
};

struct CaseMessage {
    BoxType type = BoxType::Error;
    std::string title;  // "" takes the window library's own caption
    std::string text;

    bool operator==(const CaseMessage&) const = default;
};

// Shows a question box and answers true for Yes. The window passes one that
// opens the box; tests pass one that answers.
using AskFn = std::function<bool(const CaseMessage&)>;

}  // namespace vldx::cases::store
