#include "bridge/database_error.h"

#include <array>

#include "platform/runtime/files.h"

namespace vldx::bridge {

namespace {

bool isIndexFile(const Status& status) { return files::hasExtension(status.file(), ".ntx"); }

// Reindex All Files is in the shell's menu only, which shows while no window is.
constexpr std::string_view kReindexAdvice =
    "The index file is damaged or does not match its table: close the table "
    "and case windows, then run Reindex All Files (menu: System) to rebuild it.";
constexpr std::string_view kReplaceAdvice = "Close the table and case windows, then run Reindex All Files (menu: "
                                            "System) to replace it with this program's own index.";

// A file another user holds past the wait is sound: only the wait was too short.
constexpr std::string_view kBusyAdvice = "The file is in use by another user, try again.";

// The way out: a damaged index is rebuilt from its table by Reindex, another
// program's kind replaced by this one's; a file in use is tried again.
std::string_view adviceFor(const Status& status)
{
    if (status.code() == StatusCode::InUse) return kBusyAdvice;
    if (!isIndexFile(status)) return {};
    if (status.code() == StatusCode::Corrupt) return kReindexAdvice;
    if (status.code() == StatusCode::Unsupported) return kReplaceAdvice;
    return {};
}

// "<file>: <reason>". A record changed since it was read may have been
// changed in this user's other window as well as by another user, and the
// table's name is all the user needs of its path.
std::string statusText(const Status& status)
{
    if (status.code() != StatusCode::Changed) return status.toString();
    return files::fileNameOf(status.file()) + ": changed since it was read, by another window or user";
}

}  // namespace

std::string databaseErrorText(const Status& status, std::string_view lead, std::string_view tail, ErrorLayout layout,
                              const SecondFailure& second)
{
    // Reindex All Files mends every index: an advice comes once, after the
    // first failure that calls for it.
    const std::string_view firstAdvice = adviceFor(status);
    const std::string_view secondAdvice = adviceFor(second.status);
    const std::string said = statusText(status);
    const std::string secondSaid = second.status.failed() ? std::string(second.lead) + statusText(second.status) : "";
    // A line's `lead` and `tail` enclose the status in one sentence.
    const bool line = layout == ErrorLayout::Line;
    const std::string sentence = line ? std::string(lead) + said + std::string(tail) : said;
    const std::array<std::string_view, 6> parts = {line ? std::string_view() : lead,
                                                   sentence,
                                                   firstAdvice,
                                                   secondSaid,
                                                   secondAdvice != firstAdvice ? secondAdvice : std::string_view(),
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
