#pragma once
// Deleting the case the case browser stands on: its MAIN record and every
// MAINPACK, MAINNORM and MAINLINK row of exactly its title are marked
// deleted, after a question. The rows are shared by every MAIN record of the
// title (another program may leave two): they go with the last of them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cases/store/case_message.h"
#include "cases/store/case_save_note.h"
#include "platform/runtime/status.h"
#include "tables/table_server.h"

namespace vldx::cases::store {

enum class DeleteOutcome {
    Deleted,   // the browser broadcasts #FIXCASE
    Declined,  // No to the question: nothing marked
    NoCase,    // the browser stands on no case: nothing asked, nothing marked
    Refused,   // nothing asked, nothing marked: `refusal` says why
    Failed,    // `status` says why; `marked` the rows already marked, which stay so
};

struct DeleteResult {
    DeleteOutcome outcome = DeleteOutcome::Deleted;
    Status status;
    // After a failure: the child tables in which rows of the case were
    // marked deleted (all of them, or in the table that failed some) while
    // its MAIN record stays. Empty when nothing was marked.
    std::vector<std::string> marked = {};
    // Saves of other programs that were cut short, finished before the
    // delete (see finishInterruptedSaves()): the box to show first.
    std::optional<Message> finished = {};
    // The box of a delete refused before its question, shown after that one.
    std::optional<Message> refusal = {};

    bool broadcastFixCase() const { return outcome == DeleteOutcome::Deleted; }
};

// "Delete Case", the title without trailing blanks and "?".
Message deleteQuestion(std::string_view title);

// What a failed delete left of the case, for the box of its failure: "" when
// nothing was marked.
std::string markedRowsText(const DeleteResult& result);

// Deletes the current case of the browser's MAIN server after asking `ask`
// deleteQuestion(). Afterwards the server stands on the deleted record, for
// the browser to move on from. An index of the four
// tables that their open refused (TableServer::indexStatus()) fails the
// delete before the question, with that index's status. After a Yes the
// MAIN record is locked and must still be what the server read: else the
// delete fails with Changed before any row is marked, since the rows go by
// the title read (another user's case of that title included). Another
// program's save of the case under way fails it with InUse, naming the case,
// before any row is marked; one that was cut short is finished first, so
// that the next start does not write it back.
DeleteResult deleteCase(tables::TableServer& main, const AskFn& ask);

// What the start mends: deletes of cases that a killed program left with
// part of their rows marked. Each is finished when its MAIN record is still
// the one it deleted; gives what to tell the user, if anything.
std::optional<Message> finishInterruptedDeletes();

// All the start mends of the cases: the saves, then the deletes, that killed
// programs left, told in one box; `own` as for finishInterruptedSaves().
std::optional<Message> finishInterruptedCaseWork(CutShortSave* own = nullptr);

}  // namespace vldx::cases::store
