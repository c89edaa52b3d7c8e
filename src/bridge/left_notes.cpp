/*
 * Finds, writes, ends and finishes the work notes kept beside a table file. takeNotesLeft settles
 * the directory and takes the notes with one prefix. endNote marks a note ended before removing
 * it. finishLeftNotes walks the taken notes, removes those that are ended or finished, and gathers
 * the names of the work finished and the work left.
 */
#include "bridge/left_notes.h"

#include "bridge/database_error.h"
#include "platform/runtime/files.h"
#include "platform/runtime/text.h"
#include "tables/directories.h"
#include "tables/table_server.h"

namespace vldx::bridge {

TableNotes takeNotesLeft(std::string_view tableClass, std::string_view prefix)
{
    TableNotes found{tables::openServer(tableClass), {}, {}};
    found.dir = found.table ? files::directoryOf(found.table.value()->path()) : directories::databaseDirectory();
    found.notes = files::WorkNote::takeLeft(found.dir, prefix);
    return found;
}

std::string keyDeleteNotes(std::string_view tableClass) { return ".keydelete-" + text::lower1252(tableClass) + "-"; }

std::vector<std::string> notePrefixesOf(std::string_view tableClass)
{
    std::vector<std::string> prefixes = {keyDeleteNotes(tableClass)};
    // Only MAIN and PASQUILL add prefixes beyond the key-delete notes that every table class has.
    if (text::sameLetters(tableClass, "MAIN")) {
        prefixes.emplace_back(kCaseSaveNotes);
        prefixes.emplace_back(kCaseDeleteNotes);
    }
    if (text::sameLetters(tableClass, "PASQUILL")) prefixes.emplace_back(kPasquillLoadNotes);
    return prefixes;
}

Result<files::WorkNote> writeNoteBeside(const tables::TableServer& table, std::string_view prefix,
                                        std::string_view text)
{
    return files::WorkNote::write(files::directoryOf(table.path()), prefix, text);
}

namespace {
// Added after the last line of a note whose work has ended.
constexpr std::string_view kEnded = "ended\n";
}  // namespace

Status endNote(files::WorkNote& note)
{
    const Status marked = note.add(kEnded);
    const Status removed = note.remove();
    // Once the mark is added, the note counts as ended even if removal fails. Only a failed mark
    // lets removal's status decide; for example, a failed mark followed by a removed note still
    // gives ok.
    return marked ? Status::ok() : removed;
}

// The ending looked for is "\nend\nended\n": the "end" line that closes the note's own text, then
// the mark endNote adds.
bool noteEnded(std::string_view text) { return text.ends_with(std::string("\nend\n").append(kEnded)); }

LeftNotes finishLeftNotes(std::vector<files::WorkNote>& notes, std::string_view what,
                          const std::function<std::optional<NoteOutcome>(const std::string& text)>& finish)
{
    LeftNotes told;
    for (files::WorkNote& n : notes) {
        if (noteEnded(n.text())) {
            (void)n.remove();
            continue;
        }
        const std::optional<NoteOutcome> outcome = finish(n.text());
        // A note that finish cannot read, or whose work failed, stays on disk so that the next
        // start tries it again. Only success removes it.
        if (!outcome) {
            told.left += "\r\n" + n.path() + ": the note of the " + std::string(what) + " cannot be read";
            continue;
        }
        if (!outcome->status) {
            told.left += "\r\n" + outcome->name + ": " + databaseErrorText(outcome->status);
            continue;
        }
        (void)n.remove();
        if (outcome->told) told.finished += "\r\n" + outcome->name;
    }
    return told;
}

}  // namespace vldx::bridge
