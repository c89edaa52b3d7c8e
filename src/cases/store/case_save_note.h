#pragma once
// A save of a case is one unit for the user. Before its first write the save
// puts a note beside MAIN.DBF that holds everything it writes; the note goes
// after its last write. A program killed in between leaves the note, and the
// next start writes the case again from it to the end: the case as saved.
// Writing it again changes nothing that was already written, so it may stop
// and start any number of times. The tables stay plain tables: nothing of the
// note is ever in them. A record an append left blank when the program was
// killed before it was filled is marked deleted first. A note whose program still runs (another analyst's
// save under way) is left alone; see files::WorkNote.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/message.h"
#include "platform/runtime/status.h"
#include "platform/runtime/work_note.h"
#include "tables/table_server.h"

namespace vldx::cases::store {

// What a save writes: the MAIN record's fields in order, then the case's rows
// of each child table.
struct CaseWrites {
    struct Field {
        std::string name;
        bool number = false;
        std::string text;  // when not a number
        double value = 0;  // when a number

        bool operator==(const Field&) const = default;
    };
    struct Rows {
        std::string className;  // "MAINPACK"
        std::string field;      // the element field: "PACKAGE"
        std::vector<std::string> elements;
        std::optional<std::vector<std::string>> distances;  // MAINNORM's DISTKM, parallel
        // Rows of the other case type left under the title of a case the
        // save makes, which go: no change of the user's to tell of.
        bool leftovers = false;

        bool operator==(const Rows&) const = default;
    };
    std::string title;  // stored form
    std::vector<Field> main;
    std::vector<Rows> children;

    bool operator==(const CaseWrites&) const = default;
};

// Writes the case: on a new MAIN record (`append`) or on the one `main`
// stands on, then the child rows. With `onto` the MAIN fields of `writes`
// go onto that record as the file holds it at the write, the others keeping
// what another user wrote meanwhile (see xbase::Table::commitOnto()).
// `written`, when given, gets how many tables were written in full: MAIN
// first, then the child tables in order; `appended` the number of the record
// an append made, 0 without one.
Status writeCase(tables::TableServer& main, const CaseWrites& writes, bool append, bool onto = false,
                 std::size_t* written = nullptr, std::uint32_t* appended = nullptr);

// The record count of each table a save writes, before its first write:
// a record past it that is wholly blank may be one the save appended.
using RecordCounts = std::vector<std::pair<std::string, std::uint32_t>>;

// The note of a save about to write `writes` through `main`, put before the
// first write; the caller ends it with endSave() once the save has ended.
// None, and the status naming it, where a table lacks a field of `writes`.
Result<files::WorkNote> noteSave(const tables::TableServer& main, const CaseWrites& writes);

// InUse, naming the case, while a note beside MAIN other than `own` (none:
// nullptr) is of a save of the case `title` that another program is making.
// Stopped, naming the note, where no running program holds such a note: a
// save of the case cut short that could not be finished. Ok otherwise.
Status anotherSaveOf(const tables::TableServer& main, const std::string& title, const files::WorkNote* own);

// The lock of a case's MAIN record, taken with lockRecord() by a delete
// before it looks for notes of saves of the case, and by a save, its note in
// place, before its last look at the case and its first write: of a save and
// a delete of one case, one meets the other before either writes. It goes
// however the work ends.
class MainLock {
public:
    explicit MainLock(tables::TableServer& main) : main_(main) {}
    ~MainLock() { main_.unlockRecord(); }
    MainLock(const MainLock&) = delete;
    MainLock& operator=(const MainLock&) = delete;

private:
    tables::TableServer& main_;
};

// InUse, naming the case `title` of `main` as `doing` ("saved", "changed")
// by another user.
Status caseInUse(const tables::TableServer& main, const std::string& title, std::string_view doing);

// The save of `note` has ended, written in full or told as failed: the note
// is marked so, never to be written again, and goes. Fails only when the note
// could be neither marked nor removed.
Status endSave(files::WorkNote& note);

// The note's text and back; nothing for a text that is not a whole note.
std::string noteText(const CaseWrites& writes, const RecordCounts& counts);
std::optional<CaseWrites> readNote(const std::string& text, RecordCounts* counts);

// A save of the case `title` (stored form) that a killed program cut short
// and that cannot be finished yet, and why not; `why` is ok while there is
// none.
struct CutShortSave {
    std::string title;
    Status why;
};

// At the start: finishes the saves that programs no longer running left
// unfinished in the folder of MAIN.DBF. Tells which cases were finished, and
// which could not be (their notes stay for the next start); nothing when
// there were none. Before a command on the case `own->title`, a save of that
// case that cannot be finished is left out of the box and put in `own`, for
// the command's refusal to tell (cutShortRefusal()).
std::optional<Message> finishInterruptedSaves(CutShortSave* own = nullptr);

// The one box of a `command` ("save", "delete") refused for `cut`: the
// earlier save cut short, what keeps it from being finished, and the way out,
// doing `again` ("press Save Case again") once it is put right.
Message cutShortRefusal(const CutShortSave& cut, std::string_view command, std::string_view again);

}  // namespace vldx::cases::store
