#include "cases/store/case_delete.h"

#include <string>

#include "cases/store/case_rows.h"
#include "platform/runtime/text.h"

namespace vldx::cases::store {

namespace {

Status markRows(const char* className, const std::string& title)
{
    auto opened = tables::openServer(className);
    if (!opened) return opened.status();
    tables::TableServer& server = *opened.value();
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
    const std::string title = main.getString("TITLE");
    if (!ask || !ask(deleteQuestion(title))) return {DeleteOutcome::Declined, {}};

    for (const char* child : {"MAINPACK", "MAINNORM", "MAINLINK"}) {
        if (Status st = markRows(child, title); !st) return {DeleteOutcome::Failed, st};
    }
    Status st = main.deleteRecord();
    if (st) st = main.commit();
    if (!st) return {DeleteOutcome::Failed, st};
    return {};
}

}  // namespace vldx::cases::store
