#include "cases/store/case_delete.h"

#include <array>
#include <memory>
#include <string>

#include "cases/store/case_rows.h"
#include "platform/runtime/text.h"

namespace vldx::cases::store {

namespace {

constexpr std::array<const char*, 3> kChildren = {"MAINPACK", "MAINNORM", "MAINLINK"};

Status markRows(tables::TableServer& server, const std::string& title)
{
    Status st = forEachCaseRow(server, title, [](tables::TableServer& row) { return row.deleteRecord(); });
    Status closed = server.close();
    return st ? closed : st;
}

}  // namespace

Message deleteQuestion(std::string_view title)
{
    return {"Delete Case", text::cp1252ToUtf8(text::trimRight(title)) + "?", BoxKind::YesNo};
}

DeleteResult deleteCase(tables::TableServer& main, const AskFn& ask)
{
    if (!main.isOpen()) return {DeleteOutcome::Failed, main.status()};
    // On an empty table the blank row at the end is no case; its blank title
    // must not reach the child rows of a case stored with a blank title.
    if (main.eof()) return {DeleteOutcome::NoCase, {}};
    // Every table the delete changes is open in its order before the
    // question, so that a refused index stops it before anything is marked.
    if (const Status& refused = main.indexStatus(); !refused) return {DeleteOutcome::Failed, refused};
    std::array<std::unique_ptr<tables::TableServer>, kChildren.size()> children;
    for (std::size_t i = 0; i < kChildren.size(); ++i) {
        auto opened = tables::openServer(kChildren[i]);
        if (!opened) return {DeleteOutcome::Failed, opened.status()};
        children[i] = std::move(opened.value());
    }
    const std::string title = main.getString("TITLE");
    if (!ask || !ask(deleteQuestion(title))) return {DeleteOutcome::Declined, {}};

    for (auto& child : children) {
        if (Status st = markRows(*child, title); !st) return {DeleteOutcome::Failed, st};
    }
    Status st = main.deleteRecord();
    if (st) st = main.commit();
    if (!st) return {DeleteOutcome::Failed, st};
    return {};
}

}  // namespace vldx::cases::store
