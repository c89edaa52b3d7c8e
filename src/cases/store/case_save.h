#pragma once
// Saving a case from a case window ("Save Case"): its MAIN record from the
// window's values, its MAINPACK rows from its package list, and its MAINLINK
// rows (link case) or MAINNORM rows (aggregate case) from its own lists.
//
// The window passes its own MAIN server and its own lists in `c`; nothing
// here reads a list of another window. After a save the server stands on the
// written record.

#include "cases/case_state.h"
#include "cases/store/case_message.h"
#include "platform/runtime/status.h"
#include "tables/table_server.h"

#include <optional>

namespace vldx::cases::store {

enum class SaveOutcome {
    Saved,     // the window broadcasts #FIXCASE
    Declined,  // No to the overwrite question: nothing written
    Refused,   // `message` says why: nothing written
    Failed,    // the table layer failed; `status` says why
};

struct SaveResult {
    SaveOutcome outcome = SaveOutcome::Saved;
    std::optional<Message> message;
    Status status;

    bool broadcastFixCase() const { return outcome == SaveOutcome::Saved; }
};

// The messages of a save, exactly as the window shows them.
Message overwriteQuestion();  // edit window, a case of the title exists
Message caseExistsError();    // new-case window, a case of the title exists
Message noTitleError();       // the title is empty or all blanks

// Saves `c` under its title. `ask` is asked only in the edit window, only
// when a case of the title exists, with overwriteQuestion().
SaveResult saveCase(tables::TableServer& main, const CaseState& c, const AskFn& ask);

}  // namespace vldx::cases::store
