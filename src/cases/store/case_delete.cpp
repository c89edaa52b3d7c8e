#include "cases/store/case_delete.h"

#include <array>
#include <memory>
#include <string>
#include <utility>

#include "cases/store/case_rows.h"
#include "cases/store/case_save_note.h"
#include "platform/runtime/text.h"

namespace vldx::cases::store {

namespace {

constexpr std::array<const char*, 3> kChildren = {"MAINPACK", "MAINNORM", "MAINLINK"};

// How far the marks in one child table came.
struct Marks {
    Status status;
    bool some = false;  // rows of the case are marked in the file
};

Marks markRows(tables::TableServer& server, const std::string& title)
{
    // Each mark is written at once, so that a failure knows what reached the file.
    int marked = 0;
    Status st = forEachCaseRow(server, title, [&marked](tables::TableServer& row) {
        Status s = row.deleteRecord();
        if (s) s = row.commit();
        if (s) ++marked;
        return s;
    });
    if (Status closed = server.close(); st) st = closed;
    return {st, marked > 0};
}

// The MAIN record's lock, taken for the whole delete, goes however it ends.
class MainLock {
public:
    explicit MainLock(tables::TableServer& main) : main_(main) {}
    ~MainLock() { main_.unlockRecord(); }
    MainLock(const MainLock&) = delete;
    MainLock& operator=(const MainLock&) = delete;

private:
    tables::TableServer& main_;
};

DeleteResult deleteNow(tables::TableServer& main, const AskFn& ask)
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

    // Taken after the question, so that no other user waits on a box; from
    // here on no other user changes or deletes the case read.
    if (Status st = main.lockRecord(); !st) return {DeleteOutcome::Failed, st};
    const MainLock locked(main);
    // Looked for under the lock, which a later save of the case needs for
    // its MAIN record: an earlier one would go on writing rows that outlive
    // the case.
    if (Status st = anotherSaveOf(main, title, nullptr); !st) return {DeleteOutcome::Failed, st};
    DeleteResult result;
    for (std::size_t i = 0; i < kChildren.size(); ++i) {
        const Marks marks = markRows(*children[i], title);
        if (marks.some) result.marked.emplace_back(kChildren[i]);
        if (!marks.status) return {DeleteOutcome::Failed, marks.status, std::move(result.marked)};
    }
    Status st = main.deleteRecord();
    if (st) st = main.commit();
    if (!st) return {DeleteOutcome::Failed, st, std::move(result.marked)};
    return {};
}

}  // namespace

Message deleteQuestion(std::string_view title)
{
    return {"Delete Case", text::cp1252ToUtf8(text::trimRight(title)) + "?", BoxKind::YesNo};
}

DeleteResult deleteCase(tables::TableServer& main, const AskFn& ask)
{
    // Another program's save cut short would be written again at the next
    // start, bringing the case back: it is finished first, as that start would.
    std::optional<Message> finished;
    if (main.isOpen() && !main.eof()) finished = finishInterruptedSaves();
    DeleteResult r = deleteNow(main, ask);
    r.finished = std::move(finished);
    return r;
}

std::string markedRowsText(const DeleteResult& result)
{
    if (result.marked.empty()) return {};
    std::string tables;
    for (const std::string& t : result.marked) tables += (tables.empty() ? "" : ", ") + t;
    return "The case keeps its MAIN record, but rows of it were marked deleted in " + tables +
           ": delete the case again to remove the rest.";
}

}  // namespace vldx::cases::store
