#include "bridge/database_error.h"

#include <array>

#include "platform/runtime/text.h"

namespace vldx::bridge {

namespace {

// A damaged index file, which Reindex rebuilds from its table.
bool isDamagedIndex(const Status& status)
{
    if (status.code() != StatusCode::Corrupt) return false;
    const std::string file = text::upper1252(status.file());
    return file.size() >= 4 && file.compare(file.size() - 4, 4, ".NTX") == 0;
}

// Reindex All Files is in the shell's menu only, which shows while no window is.
constexpr std::string_view kReindexAdvice =
    "The index file is damaged or does not match its table: close the table "
    "and case windows, then run Reindex All Files (menu: System) to rebuild it.";

}  // namespace

std::string databaseErrorText(const Status& status, std::string_view lead, std::string_view tail, ErrorLayout layout,
                              const SecondFailure& second)
{
    // Reindex All Files mends every index: the advice comes once, after the
    // first failure that calls for it.
    const bool firstDamaged = isDamagedIndex(status);
    const bool secondDamaged = isDamagedIndex(second.status);
    const std::string said = status.toString();
    const std::string secondSaid = second.status.failed() ? std::string(second.lead) + second.status.toString() : "";
    // A line's `lead` and `tail` enclose the status in one sentence.
    const bool line = layout == ErrorLayout::Line;
    const std::string sentence = line ? std::string(lead) + said + std::string(tail) : said;
    const std::array<std::string_view, 6> parts = {line ? std::string_view() : lead,
                                                   sentence,
                                                   firstDamaged ? kReindexAdvice : std::string_view(),
                                                   secondSaid,
                                                   secondDamaged && !firstDamaged ? kReindexAdvice : std::string_view(),
                                                   line ? std::string_view() : tail};
    std::string text;
    for (const std::string_view part : parts) {
        if (part.empty()) continue;
        if (!text.empty()) text += '\n';
        text += part;
    }
    return text;
}

Message databaseErrorMessage(const Status& status, std::string_view lead, std::string_view tail, ErrorLayout layout,
                             BoxKind kind, const SecondFailure& second)
{
    return Message{std::string(kDatabaseErrorTitle), databaseErrorText(status, lead, tail, layout, second), kind};
}

}  // namespace vldx::bridge
