#pragma once
// The start's finishing of work that killed programs left, as their notes
// beside a table tell it: each note is read and its work finished, and only
// then does the note go, so that work left again is tried at the next start.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/status.h"
#include "platform/runtime/work_note.h"

namespace vldx::tables {
class TableServer;
}

namespace vldx::bridge {

// The notes of work on a table stand beside its file, so that they go where
// the table goes; a note found is held from other programs (WorkNote::takeLeft).
// `table` is the table opened, or why it did not open: its notes are then
// looked for in the database directory.
struct TableNotes {
    Result<std::unique_ptr<tables::TableServer>> table;
    std::string dir;
    std::vector<files::WorkNote> notes;
};
TableNotes takeNotesLeft(std::string_view tableClass, std::string_view prefix);

// How the notes of each kind of work begin. A start finishes the notes of any
// program, so they are spelled alike under every locale.
inline constexpr std::string_view kCaseSaveNotes = ".casesave-";      // beside MAIN
inline constexpr std::string_view kCaseDeleteNotes = ".casedelete-";  // beside MAIN
inline constexpr std::string_view kPasquillLoadNotes = ".pasqload-";  // beside PASQUILL
// Beside the table of `tableClass`: ".keydelete-link-".
std::string keyDeleteNotes(std::string_view tableClass);
// Of every kind of work whose notes stand beside the table of `tableClass`.
std::vector<std::string> notePrefixesOf(std::string_view tableClass);

Result<files::WorkNote> writeNoteBeside(const tables::TableServer& table, std::string_view prefix,
                                        std::string_view text);

// The work of `note` has ended, done in full or told as failed: the note,
// whose text ends in "end", is marked so and goes. A mark that stays where
// the note could not be removed keeps the next start from finishing work
// the user was told of. Fails only when the note could be neither marked
// nor removed.
Status endNote(files::WorkNote& note);
// Whether `text` is that of a note endNote() marked.
bool noteEnded(std::string_view text);

// One note's work as `finish` carried it out: the name the user knows it by,
// how it ended, and whether it changed anything to tell of.
struct NoteOutcome {
    std::string name;
    Status status;
    bool told = true;
};

// The names of the work now finished and of the work left (with why), each
// "\r\n" and the name, as repairReport() lists them.
struct LeftNotes {
    std::string finished;
    std::string left;
};

// Finishes the work of each of `notes` through `finish`, which gives nothing
// for a note it cannot read; such a note is named by its path as "the note of
// the `what` cannot be read". A note whose work has ended (endNote()) only goes.
LeftNotes finishLeftNotes(std::vector<files::WorkNote>& notes, std::string_view what,
                          const std::function<std::optional<NoteOutcome>(const std::string& text)>& finish);

}  // namespace vldx::bridge
