#pragma once
// Saving a case from a case window ("Save Case"): its MAIN record from the
// window's values, its MAINPACK rows from its package list, and its MAINLINK
// rows (link case) or MAINNORM rows (aggregate case) from its own lists. A
// save that makes the case (a new one, a copy) also removes rows of the
// other type left under its title; a saved case keeps those of its former
// type.
//
// The window passes its own MAIN server and its own lists in `c`; nothing
// here reads a list of another window. After a save the server stands on the
// written record.

#include "cases/case_state.h"
#include "cases/store/case_message.h"
#include "platform/runtime/status.h"
#include "tables/table_server.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
    // Of a save that failed after a table was written, or was refused with
    // Changed: the tables it wrote in full, and those it left unwritten or
    // written in part, in the order it writes them. Both empty when any other
    // failure left every table as it was.
    std::vector<std::string> savedTables;
    std::vector<std::string> unsavedTables;
    // Saves and deletes of other programs that were cut short, finished
    // before this one (see finishInterruptedCaseWork()): the box to show first.
    std::optional<Message> finished = {};

    bool broadcastFixCase() const { return outcome == SaveOutcome::Saved; }
};

// The messages of a save, exactly as the window shows them.
Message overwriteQuestion();  // edit window, a case of the title exists
Message caseExistsError();    // new-case window, a case of the title exists
Message noTitleError();       // the title is empty or all blanks

// A case as stored: every field of its MAIN record and its rows of each
// child table, as the files hold them. Empty when there is no such case.
struct StoredCase {
    std::vector<std::string> main;
    std::vector<std::vector<std::string>> rows;  // MAINPACK, MAINLINK, MAINNORM

    bool operator==(const StoredCase&) const = default;
};

// What an edit window knows of the stored case it shows, so that a save
// neither writes over another user's change unseen nor loses it once told.
struct CaseBaseline {
    std::string title;  // stored form, as the record holds it
    // The MAIN record of the case: of two records of one title, as another
    // program may leave them, the one the window shows and a save writes
    // over. 0 for the first record of the title.
    std::uint32_t record = 0;
    StoredCase stored;  // as the window last read or wrote it, or as last told
    CaseState shown;    // the window's values then: what differs, the user changed
    // Told of another user's change: the next save writes only what the user
    // changed onto the case as it is then.
    bool merge = false;
    // The window's last save stopped part way on a case it made (a new case,
    // or a copy under a new title): the case of `title` is the window's own,
    // and the next save finishes it without asking about it or refusing it.
    bool unfinished = false;
    // The window's last save wrote the case but could not read it back:
    // `stored` is not what it wrote, and the next save takes the case as it
    // finds it for that.
    bool unread = false;
    // The record a failed save of the window appended and could not write:
    // the next save marks it deleted while it is still blank, or the case
    // browser would list it as a case without a title.
    std::uint32_t blank = 0;
};

// The baseline of a window that shows `shown`, a case stored under its title,
// as the tables hold it now; `main` stands on the record the window shows.
Result<CaseBaseline> baselineOf(tables::TableServer& main, const CaseState& shown);

// Saves `c` under its title, in capitals; while that is the title of the
// baseline's case, under the title as that case stores it. An index of a
// table it writes that the table's open refused (TableServer::indexStatus())
// fails it with that index's status before anything is written, as a field
// such a table lacks does. `ask` is asked only in the edit window, only
// when a case of the title exists, with overwriteQuestion(). With a
// `baseline` of that case, a case that another user or window changed since
// is refused with Changed, nothing written, and the baseline takes the case as
// it is now; the next save then writes only what differs from
// `baseline->shown`, onto the case as it is then, and is refused again only
// when another change since touched what it writes. A save renews the baseline;
// one that failed after its first write renews what it holds as stored, so
// that the next save finishes the case rather than refuse this save's own
// writes as another user's change; a case that cannot be read back then is
// taken as the next save finds it, and a save through is Saved all the same.
// A new-case window may pass a baseline too, for that; its save, once
// through, leaves it empty. Saves of other programs that were cut short are
// finished first, as the next start would finish them over this one.
//
// Two programs never write a case at once: a save is refused with InUse,
// naming the case, while another program's save of it is under way, and a
// case made or deleted by another user since the title was looked up is
// asked or refused afresh. A save of the case that a killed program cut
// short and that cannot be finished yet refuses it before anything is asked
// or written, its message saying what keeps that save from being finished.
SaveResult saveCase(tables::TableServer& main, const CaseState& c, const AskFn& ask, CaseBaseline* baseline = nullptr);

// Marks deleted the record a failed save of the window appended and could
// not write, while it is still blank: at the window's next save, and as the
// window closes. Where it cannot be, the failure is returned and it is tried
// again at the next call.
Status dropUnwritten(tables::TableServer& main, CaseBaseline& baseline);

}  // namespace vldx::cases::store
