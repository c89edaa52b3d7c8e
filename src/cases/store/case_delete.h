#pragma once
// Deleting the case the case browser stands on: its MAIN record and every
// MAINPACK, MAINNORM and MAINLINK row of exactly its title are marked
// deleted, after a question.

#include <string_view>

#include "cases/store/case_message.h"
#include "platform/runtime/status.h"
#include "tables/table_server.h"

namespace vldx::cases::store {

enum class DeleteOutcome {
    Deleted,   // the browser broadcasts #FIXCASE
    Declined,  // No to the question: nothing marked
    NoCase,    // the browser stands on no case: nothing asked, nothing marked
    Failed,    // `status` says why; rows already marked stay marked
};

struct DeleteResult {
    DeleteOutcome outcome = DeleteOutcome::Deleted;
    Status status;

    bool broadcastFixCase() const { return outcome == DeleteOutcome::Deleted; }
};

// "Delete Case", the title without trailing blanks and "?".
Message deleteQuestion(std::string_view title);

// Deletes the current case of the browser's MAIN server after asking `ask`
// deleteQuestion(). Afterwards the server stands on the deleted record, for
// the browser to move to the one that took its place. An index of the four
// tables that their open refused (TableServer::indexStatus()) fails the
// delete before the question, with that index's status.
DeleteResult deleteCase(tables::TableServer& main, const AskFn& ask);

}  // namespace vldx::cases::store
