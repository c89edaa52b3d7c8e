/*
 * Builds the start-up repair warning from whichever lists are non-empty, each under its head, with
 * a blank line between the two.
 */
#include "platform/runtime/message.h"

namespace vldx {

std::optional<Message> repairReport(std::string title, std::string_view finishedHead, const std::string& finished,
                                    std::string_view leftHead, const std::string& left)
{
    if (finished.empty() && left.empty()) return std::nullopt;
    std::string text;
    if (!finished.empty()) text = std::string(finishedHead) + finished;
    // The separator is added only after a finished part, so a report with only leftover items
    // starts directly with leftHead.
    if (!left.empty()) text += (text.empty() ? "" : "\r\n\r\n") + std::string(leftHead) + left;
    return Message{std::move(title), std::move(text), BoxKind::Warning};
}

}  // namespace vldx
