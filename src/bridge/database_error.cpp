#include "bridge/database_error.h"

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

constexpr std::string_view kReindexAdvice =
    "The index file is damaged: run Reindex All Files (menu: System) to rebuild it.";

}  // namespace

std::string databaseErrorText(const Status& status, std::string_view lead, std::string_view tail, ErrorLayout layout)
{
    const std::string said = status.toString();
    const std::string_view advice = isDamagedIndex(status) ? kReindexAdvice : std::string_view();
    if (layout == ErrorLayout::Line) {
        std::string line = std::string(lead) + said + std::string(tail);
        if (!advice.empty()) line += "\n" + std::string(advice);
        return line;
    }
    std::string box;
    for (const std::string_view part : {lead, std::string_view(said), advice, tail}) {
        if (part.empty()) continue;
        if (!box.empty()) box += '\n';
        box += part;
    }
    return box;
}

Message databaseErrorMessage(const Status& status, std::string_view lead, std::string_view tail, ErrorLayout layout,
                             BoxKind kind)
{
    return Message{std::string(kDatabaseErrorTitle), databaseErrorText(status, lead, tail, layout), kind};
}

}  // namespace vldx::bridge
