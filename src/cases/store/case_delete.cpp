#include "cases/store/case_delete.h"

#include <array>
#include <memory>
#include <string>
#include <utility>

#include "bridge/left_notes.h"
#include "cases/store/case_rows.h"
#include "cases/store/case_save_note.h"
#include "platform/runtime/files.h"
#include "platform/runtime/work_note.h"
#include "shell/package_title.h"

namespace vldx::cases::store {

namespace {

constexpr std::array<const char*, 3> kChildren = {"MAINPACK", "MAINNORM", "MAINLINK"};

// The note of a delete under way: the MAIN record and the title it deletes.
constexpr std::string_view kNotePrefix = bridge::kCaseDeleteNotes;
constexpr std::string_view kNoteHead = "Vorlandex2 case delete 1\nrecord\t";
constexpr std::string_view kNoteTitle = "\ntitle\t";
constexpr std::string_view kNoteEnd = "\nend\n";

std::string noteText(std::uint32_t recno, const std::string& title)
{
    return std::string(kNoteHead) + std::to_string(recno) + std::string(kNoteTitle) + title + std::string(kNoteEnd);
}

struct DeleteNote {
    std::uint32_t recno = 0;
    std::string title;  // the last line: a title holds any character
};

std::optional<DeleteNote> readNote(const std::string& text)
{
    if (!text.starts_with(kNoteHead) || !text.ends_with(kNoteEnd)) return std::nullopt;
    const std::size_t titleAt = text.find(kNoteTitle, kNoteHead.size());
    if (titleAt == std::string::npos || titleAt + kNoteTitle.size() + kNoteEnd.size() > text.size())
        return std::nullopt;
    const std::string digits = text.substr(kNoteHead.size(), titleAt - kNoteHead.size());
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const std::size_t from = titleAt + kNoteTitle.size();
    DeleteNote note{static_cast<std::uint32_t>(std::stoul(digits)),
                    text.substr(from, text.size() - kNoteEnd.size() - from)};
    if (note.recno == 0) return std::nullopt;
    return note;
}

// How far the marks in one child table came.
struct Marks {
    Status status;
    bool some = false;  // rows of the case are marked in the file
};

// Marks the current record deleted and writes the mark at once.
Status markRecord(tables::TableServer& server)
{
    Status st = server.deleteRecord();
    if (st) st = server.commit();
    return st;
}

Marks markRows(tables::TableServer& server, const std::string& title)
{
    // Each mark is written at once, so that a failure knows what reached the file.
    int marked = 0;
    Status st = forEachCaseRow(server, title, [&marked](tables::TableServer& row) {
        Status s = markRecord(row);
        if (s) ++marked;
        return s;
    });
    if (Status closed = server.close(); st) st = closed;
    return {st, marked > 0};
}

// Whether MAIN holds a visible record of `title` besides the one `main`
// stands on, as another program may leave it.
Result<bool> anotherRecordOf(const tables::TableServer& main, const std::string& title)
{
    bool another = false;
    const std::uint32_t own = main.recNo();
    const Status st = readCaseRows("MAIN", title, [&](const tables::TableServer& row) {
        if (row.recNo() != own) another = true;
    });
    if (!st) return st;
    return another;
}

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
    if (Status st = main.lockRecord(); !st)
        return {DeleteOutcome::Failed, st.code() == StatusCode::InUse ? caseInUse(main, title, "changed") : st};
    const MainLock locked(main);
    // Looked for under the lock, which a later save of the case needs for
    // its MAIN record: an earlier one would go on writing rows that outlive
    // the case.
    if (Status st = anotherSaveOf(main, title, nullptr); !st) return {DeleteOutcome::Failed, st};
    // The rows are those of every MAIN record of the title: while another
    // stays, they are its case's, and only this record goes.
    auto twin = anotherRecordOf(main, title);
    if (!twin) return {DeleteOutcome::Failed, twin.status()};
    if (twin.value()) {
        if (Status st = markRecord(main); !st) return {DeleteOutcome::Failed, st};
        return {};
    }
    // Noted before the first mark: a delete killed on the way is finished at
    // the next start, never left as a case with part of its rows. A failure
    // is told instead, and its note ends, never to be finished later.
    auto noted = bridge::writeNoteBeside(main, kNotePrefix, noteText(main.recNo(), title));
    if (!noted) return {DeleteOutcome::Failed, noted.status()};
    const struct NoteEnd {
        files::WorkNote& note;
        ~NoteEnd() { (void)bridge::endNote(note); }
    } noteEnd{noted.value()};
    DeleteResult result;
    for (std::size_t i = 0; i < kChildren.size(); ++i) {
        const Marks marks = markRows(*children[i], title);
        if (marks.some) result.marked.emplace_back(kChildren[i]);
        if (!marks.status) return {DeleteOutcome::Failed, marks.status, std::move(result.marked)};
    }
    if (Status st = markRecord(main); !st) return {DeleteOutcome::Failed, st, std::move(result.marked)};
    return {};
}

// Marks the rows and the MAIN record that the delete of `note` left, while
// its record is still the case it deleted; `done` when it marked it.
Status finishDelete(tables::TableServer& main, const DeleteNote& note, bool* done)
{
    *done = false;
    if (note.recno > main.recCount()) return Status::ok();
    if (Status st = main.goTo(note.recno); !st) return st;
    if (main.isDeleted() || main.getString("TITLE") != note.title) return Status::ok();
    if (Status st = main.lockRecord(); !st) return st;
    const MainLock locked(main);
    if (Status st = anotherSaveOf(main, note.title, nullptr); !st) return st;
    for (const char* child : kChildren) {
        auto opened = tables::openServer(child);
        if (!opened) return opened.status();
        if (const Marks marks = markRows(*opened.value(), note.title); !marks.status) return marks.status;
    }
    const Status st = markRecord(main);
    *done = st.isOk();
    return st;
}

}  // namespace

Message deleteQuestion(std::string_view title) { return {"Delete Case", caseName(title) + "?", BoxKind::YesNo}; }

DeleteResult deleteCase(tables::TableServer& main, const AskFn& ask)
{
    // Another program's save cut short would be written again at the next
    // start, bringing the case back: it is finished first, as that start would.
    std::optional<Message> finished;
    CutShortSave cut;
    if (main.isOpen() && !main.eof()) {
        cut.title = main.getString("TITLE");
        finished = finishInterruptedSaves(&cut);
    }
    // One of this case that cannot be finished yet would bring it back: the
    // delete is refused in one box, before its question.
    DeleteResult r = cut.why ? deleteNow(main, ask) : DeleteResult{DeleteOutcome::Refused, {}};
    if (!cut.why) r.refusal = cutShortRefusal(cut, "delete", "delete the case again");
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

std::optional<Message> finishInterruptedDeletes()
{
    bridge::TableNotes left = bridge::takeNotesLeft("MAIN", kNotePrefix);
    if (left.notes.empty()) return std::nullopt;
    const auto& opened = left.table;
    const bridge::LeftNotes told = bridge::finishLeftNotes(
        left.notes, "delete", [&](const std::string& text) -> std::optional<bridge::NoteOutcome> {
            const std::optional<DeleteNote> note = readNote(text);
            if (!note) return std::nullopt;
            bridge::NoteOutcome outcome{caseName(note->title), opened.status(), false};
            if (opened) outcome.status = finishDelete(*opened.value(), *note, &outcome.told);
            return outcome;
        });
    return repairReport(
        shell::kPackageTitle, "The deleting of these cases was cut short; they are now deleted in full:", told.finished,
        "These cases were not deleted completely; the next start tries again to finish them:", told.left);
}

std::optional<Message> finishInterruptedCaseWork(CutShortSave* own)
{
    std::optional<Message> told = finishInterruptedSaves(own);
    if (std::optional<Message> deletes = finishInterruptedDeletes()) {
        if (!told) return deletes;
        told->text += "\r\n\r\n" + deletes->text;
    }
    return told;
}

}  // namespace vldx::cases::store
