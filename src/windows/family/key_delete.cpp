#include "windows/family/key_delete.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "bridge/left_notes.h"
#include "platform/runtime/files.h"
#include "platform/runtime/text.h"
#include "platform/runtime/work_note.h"

namespace vldx::windows {

namespace {

// The note of a delete under way: the records it marks and the key they
// carry, the key fields' values as stored, one after the other. The key is
// the last line, since a value may hold any character.
constexpr std::string_view kNoteHead = "Vorlandex2 key delete 1\nrecords\t";
constexpr std::string_view kNoteKey = "\nkey\t";
constexpr std::string_view kNoteEnd = "\nend\n";

std::string noteText(const std::vector<std::uint32_t>& records, const std::string& key)
{
    std::string text(kNoteHead);
    for (std::size_t i = 0; i < records.size(); ++i) text += (i ? " " : "") + std::to_string(records[i]);
    return text + std::string(kNoteKey) + key + std::string(kNoteEnd);
}

struct DeleteNote {
    std::vector<std::uint32_t> records;
    std::string key;
};

std::optional<DeleteNote> readNote(const std::string& text)
{
    if (!text.starts_with(kNoteHead) || !text.ends_with(kNoteEnd)) return std::nullopt;
    const std::size_t keyAt = text.find(kNoteKey, kNoteHead.size());
    if (keyAt == std::string::npos || keyAt + kNoteKey.size() + kNoteEnd.size() > text.size()) return std::nullopt;
    DeleteNote note;
    const std::string list = text.substr(kNoteHead.size(), keyAt - kNoteHead.size());
    for (std::size_t at = 0; at < list.size();) {
        const std::size_t end = std::min(list.find(' ', at), list.size());
        const std::string digits = list.substr(at, end - at);
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        note.records.push_back(static_cast<std::uint32_t>(std::stoul(digits)));
        at = end + 1;
    }
    const std::size_t from = keyAt + kNoteKey.size();
    note.key = text.substr(from, text.size() - kNoteEnd.size() - from);
    if (note.records.empty()) return std::nullopt;
    return note;
}

std::string keyOf(const tables::TableServer& server, const std::vector<std::string>& keyFields)
{
    std::string key;
    for (const std::string& f : keyFields) key += server.getString(f);
    return key;
}

// The key as the user knows it: each value without its padding, as the
// delete's question showed them.
std::string shownKey(const tables::TableServer& server, const std::vector<std::string>& keyFields,
                     const std::string& key)
{
    std::string shown;
    std::size_t at = 0;
    for (const std::string& f : keyFields) {
        const std::size_t width = server.getString(f).size();
        if (!shown.empty()) shown += "/";
        shown += text::unpadded(key.substr(std::min(at, key.size()), width));
        at += width;
    }
    return text::cp1252ToUtf8(shown);
}

KeyDelete ended(KeyDelete::Outcome outcome, const Status& status, std::size_t marked, std::size_t records)
{
    KeyDelete done;
    done.outcome = outcome;
    done.status = status;
    done.marked = marked;
    done.records = records;
    return done;
}

}  // namespace

KeyDelete deleteKeyRecords(tables::TableServer& server, const std::string& tableClass,
                           const std::vector<std::string>& keyFields)
{
    const std::uint32_t current = server.recNo();
    const std::string key = keyOf(server, keyFields);
    std::vector<std::uint32_t> marks;
    const Status walked = server.walk([&] {
        if (keyOf(server, keyFields) == key) marks.push_back(server.recNo());
        return true;
    });
    // Marking only the records read would leave the rest of the key's records behind.
    if (!walked) return ended(KeyDelete::Outcome::ReadFailed, walked, 0, 0);
    // Another program deleted them since they were shown: gone, as asked.
    if (marks.empty()) return {};
    const auto noneMarked = [&](const Status& why) {
        server.unlockRecord();
        (void)server.goTo(current);
        return ended(KeyDelete::Outcome::NoneMarked, why, 0, marks.size());
    };
    // Every record's lock before the first mark: a record of the key in
    // another user's hands leaves the key's records whole, not split.
    for (const std::uint32_t recno : marks) {
        Status st = server.goTo(recno);
        if (st.isOk()) st = server.lockRecord();
        if (st.failed()) return noneMarked(st);
    }
    // Noted before the first mark: a delete killed on the way is finished at
    // the next start, never left as a key in part. A failure is told
    // instead, and its note ends: the user may go on with the records left.
    auto noted = bridge::writeNoteBeside(server, bridge::keyDeleteNotes(tableClass), noteText(marks, key));
    if (!noted) return noneMarked(noted.status());
    const struct NoteEnd {
        files::WorkNote& note;
        ~NoteEnd() { (void)bridge::endNote(note); }
    } noteEnd{noted.value()};
    for (std::size_t done = 0; done < marks.size(); ++done) {
        Status st = server.goTo(marks[done]);
        if (st.isOk()) st = server.deleteRecord();
        if (st.isOk()) st = server.commit();
        if (st.failed()) {
            // The locks of the records not reached go with the delete.
            server.unlockRecord();
            return ended(KeyDelete::Outcome::MarkFailed, st, done, marks.size());
        }
    }
    // The records are marked; only where the delete stands afterwards is in doubt.
    KeyDelete marked = ended(KeyDelete::Outcome::Marked, Status::ok(), marks.size(), marks.size());
    marked.standing = server.goTo(marks.back());
    return marked;
}

namespace {

// Marks the records of `note` that still carry its key.
Status finishDelete(tables::TableServer& server, const DeleteNote& note, const std::vector<std::string>& keyFields,
                    bool* marked)
{
    for (const std::uint32_t recno : note.records) {
        if (recno > server.recCount()) continue;
        if (Status st = server.goTo(recno); !st) return st;
        if (server.isDeleted() || keyOf(server, keyFields) != note.key) continue;
        Status st = server.deleteRecord();
        if (st) st = server.commit();
        if (!st) return st;
        *marked = true;
    }
    return Status::ok();
}

}  // namespace

bridge::LeftNotes finishInterruptedKeyDeletes(const std::string& tableClass, const std::vector<std::string>& keyFields)
{
    // Only notes no running program holds: a delete under way elsewhere is its own to finish.
    bridge::TableNotes left = bridge::takeNotesLeft(tableClass, bridge::keyDeleteNotes(tableClass));
    const auto& opened = left.table;
    return bridge::finishLeftNotes(
        left.notes, "delete", [&](const std::string& text) -> std::optional<bridge::NoteOutcome> {
            const std::optional<DeleteNote> note = readNote(text);
            if (!note) return std::nullopt;
            if (!opened) return bridge::NoteOutcome{text::cp1252ToUtf8(text::trimRight(note->key)), opened.status()};
            bridge::NoteOutcome outcome{shownKey(*opened.value(), keyFields, note->key), Status::ok(), false};
            outcome.status = finishDelete(*opened.value(), *note, keyFields, &outcome.told);
            return outcome;
        });
}

}  // namespace vldx::windows
