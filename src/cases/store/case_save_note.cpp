#include "cases/store/case_save_note.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "bridge/database_error.h"
#include "bridge/left_notes.h"
#include "cases/store/case_rows.h"
#include "platform/runtime/files.h"
#include "shell/package_title.h"

namespace vldx::cases::store {
namespace {

constexpr std::string_view kNotePrefix = bridge::kCaseSaveNotes;
constexpr std::string_view kFirstLine = "Vorlandex2 case save 1";

// One value per tab-separated column: tabs, line ends and backslashes escaped.
std::string escaped(std::string_view value)
{
    std::string out;
    for (const char c : value) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::vector<std::string> columns(std::string_view line)
{
    std::vector<std::string> out(1);
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\t') {
            out.emplace_back();
        } else if (c == '\\' && i + 1 < line.size()) {
            const char next = line[++i];
            out.back() += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
        } else {
            out.back() += c;
        }
    }
    return out;
}

std::string numberText(double value)
{
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

bool readNumber(const std::string& text, double& value)
{
    const auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), value);
    return err == std::errc() && end == text.data() + text.size();
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Calls `visit` with the name and text of each note in `dir` but `ours`
// whose save has not ended, until it returns true; whether one did.
bool anyOtherSave(const std::string& dir, const std::set<std::string>& ours,
                  const std::function<bool(const std::string& name, const std::string& text)>& visit)
{
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(kNotePrefix) || ours.count(name)) continue;
        const std::string text = readFile(it->path().string());
        // An ended save writes nothing more.
        if (!bridge::noteEnded(text) && visit(name, text)) return true;
    }
    return false;
}

// Whether a save still running in another program may own the blank record
// `recno` of `table`: one whose note counts fewer records there.
bool anotherSaveMayOwn(const std::string& dir, const std::string& table, std::uint32_t recno,
                       const std::set<std::string>& ours)
{
    return anyOtherSave(dir, ours, [&](const std::string&, const std::string& text) {
        RecordCounts counts;
        if (!readNote(text, &counts)) return true;
        for (const auto& [name, records] : counts)
            if (name == table && records < recno) return true;
        return false;
    });
}

// Marks deleted each record past the first `records` of `server` that is
// wholly blank, as an append leaves it before its fields are written.
Status deleteBlankRecords(tables::TableServer& server, std::uint32_t records, const std::string& dir,
                          const std::set<std::string>& ours)
{
    for (std::uint32_t recno = records + 1; recno <= server.recCount(); ++recno) {
        if (Status st = server.goTo(recno); !st) return st;
        if (server.isDeleted()) continue;
        if (!server.isBlank()) continue;
        if (anotherSaveMayOwn(dir, server.description().className, recno, ours))
            return Status::error(StatusCode::InUse, server.path(), "another user is saving a case");
        Status st = server.deleteRecord();
        if (st) st = server.commit();
        if (!st) return st;
    }
    return Status::ok();
}

// Whether every table `writes` goes to opens and has each field it writes,
// so that a save refused stops before its first write; `counts`, when given,
// gets the record count of each, MAIN first.
Status checkWrites(const tables::TableServer& main, const CaseWrites& writes, RecordCounts* counts)
{
    // A field the file lacks (a case table of the older layout, restored or
    // chosen since the start upgraded the tables, or left so by an upgrade
    // that failed) would fail the save after its first write.
    for (const CaseWrites::Field& f : writes.main)
        if (!main.isBound(f.name)) return main.unbound(f.name);
    if (counts) *counts = {{main.description().className, main.recCount()}};
    // Opened in order as the writes open them: a refused index stops it too.
    for (const CaseWrites::Rows& rows : writes.children) {
        auto child = tables::openServer(rows.className);
        if (!child) return child.status();
        const tables::TableServer& table = *child.value();
        for (const std::string& field : {std::string("TITLE"), rows.field, std::string(rows.distances ? "DISTKM" : "")})
            if (!field.empty() && !table.isBound(field)) return table.unbound(field);
        if (counts) counts->emplace_back(rows.className, table.recCount());
    }
    return Status::ok();
}

// Writes the case of a note again, over its MAIN record when there is one,
// after the blank records its appends may have left are gone. Refused before
// its first write as a save is, its note staying for a later finish.
Status finishSave(tables::TableServer& main, const CaseWrites& writes, const RecordCounts& counts,
                  const std::string& dir, const std::set<std::string>& ours)
{
    if (Status st = checkWrites(main, writes, nullptr); !st) return st;
    for (const auto& [table, records] : counts) {
        Status st;
        if (table == main.description().className) {
            st = deleteBlankRecords(main, records, dir, ours);
        } else {
            auto child = tables::openServer(table);
            st = child ? deleteBlankRecords(*child.value(), records, dir, ours) : child.status();
            if (child && st) st = child.value()->close();
        }
        if (!st) return st;
    }
    auto found = findCaseRow(main, writes.title, "", "");
    if (!found) return found.status();
    return writeCase(main, writes, !found.value());
}

// "earlier save of the case <title> was cut short and cannot be finished yet".
std::string cutShortText(const std::string& title)
{
    return "earlier save of the case " + caseName(title) + " was cut short and cannot be finished yet";
}

}  // namespace

std::string noteText(const CaseWrites& writes, const RecordCounts& counts)
{
    std::string text = std::string(kFirstLine) + "\n";
    text += "title\t" + escaped(writes.title) + "\n";
    for (const auto& [table, records] : counts)
        text += "records\t" + escaped(table) + "\t" + std::to_string(records) + "\n";
    for (const CaseWrites::Field& f : writes.main) {
        text += f.number ? "number\t" + escaped(f.name) + "\t" + numberText(f.value)
                         : "text\t" + escaped(f.name) + "\t" + escaped(f.text);
        text += "\n";
    }
    for (const CaseWrites::Rows& rows : writes.children) {
        text += "rows\t" + escaped(rows.className) + "\t" + escaped(rows.field) + (rows.distances ? "\tdistances" : "");
        text += "\n";
        for (std::size_t i = 0; i < rows.elements.size(); ++i) {
            text += "row\t" + escaped(rows.elements[i]);
            if (rows.distances) text += "\t" + escaped(i < rows.distances->size() ? (*rows.distances)[i] : "");
            text += "\n";
        }
    }
    return text + "end\n";
}

std::optional<CaseWrites> readNote(const std::string& text, RecordCounts* counts)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) return std::nullopt;
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    if (lines.size() < 4 || lines.front() != kFirstLine || lines.back() != "end") return std::nullopt;
    CaseWrites writes;
    bool titled = false;
    counts->clear();
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        const std::vector<std::string> c = columns(lines[i]);
        const std::string& kind = c[0];
        if (kind == "title" && c.size() == 2) {
            writes.title = c[1];
            titled = true;
        } else if (kind == "records" && c.size() == 3) {
            double n = 0;
            if (!readNumber(c[2], n) || n < 0 || n > UINT32_MAX) return std::nullopt;
            counts->emplace_back(c[1], static_cast<std::uint32_t>(n));
        } else if (kind == "text" && c.size() == 3) {
            writes.main.push_back({c[1], false, c[2], 0});
        } else if (kind == "number" && c.size() == 3) {
            CaseWrites::Field f{c[1], true, "", 0};
            if (!readNumber(c[2], f.value)) return std::nullopt;
            writes.main.push_back(f);
        } else if (kind == "rows" && (c.size() == 3 || (c.size() == 4 && c[3] == "distances"))) {
            writes.children.push_back({c[1], c[2], {}, std::nullopt});
            if (c.size() == 4) writes.children.back().distances.emplace();
        } else if (kind == "row" && !writes.children.empty() &&
                   c.size() == (writes.children.back().distances ? 3u : 2u)) {
            CaseWrites::Rows& rows = writes.children.back();
            rows.elements.push_back(c[1]);
            if (rows.distances) rows.distances->push_back(c[2]);
        } else {
            return std::nullopt;
        }
    }
    if (!titled || isBlankTitle(writes.title)) return std::nullopt;
    return writes;
}

Result<files::WorkNote> noteSave(const tables::TableServer& main, const CaseWrites& writes)
{
    RecordCounts counts;
    if (Status st = checkWrites(main, writes, &counts); !st) return st;
    return bridge::writeNoteBeside(main, kNotePrefix, noteText(writes, counts));
}

Status anotherSaveOf(const tables::TableServer& main, const std::string& title, const files::WorkNote* own)
{
    const std::string dir = files::directoryOf(main.path());
    std::set<std::string> ours;
    if (own) ours.insert(files::fileNameOf(own->path()));
    // A note that no running program holds was left by one killed: no other
    // user is saving the case then.
    std::set<std::string> left;
    for (const files::WorkNote& note : files::WorkNote::takeLeft(dir, kNotePrefix))
        left.insert(files::fileNameOf(note.path()));
    std::string cutShort;
    const bool another = anyOtherSave(dir, ours, [&](const std::string& name, const std::string& text) {
        // A note still being written is not in place yet: its
        // save looks for this one once it is.
        RecordCounts counts;
        const std::optional<CaseWrites> writes = readNote(text, &counts);
        if (!writes || writes->title != title) return false;
        if (!left.count(name)) return true;
        cutShort = name;
        return false;
    });
    if (another) return caseInUse(main, title, "saved");
    if (!cutShort.empty())
        return Status::error(StatusCode::Stopped, files::join(dir, cutShort), "an " + cutShortText(title));
    return Status::ok();
}

Message cutShortRefusal(const CutShortSave& cut, std::string_view command, std::string_view again)
{
    return bridge::databaseErrorMessage(
        cut.why, "An " + cutShortText(cut.title) + ", so this " + std::string(command) + " is refused:",
        "Once that is put right, " + std::string(again) + ": the earlier save is finished first.",
        bridge::ErrorLayout::Box);
}

Status caseInUse(const tables::TableServer& main, const std::string& title, std::string_view doing)
{
    return Status::error(StatusCode::InUse, main.path(),
                         "the case " + caseName(title) + " is being " + std::string(doing) + " by another user");
}

Status endSave(files::WorkNote& note)
{
    // Marked first: a note that stays, its removal failed, is never written
    // again over a later save of the case.
    return bridge::endNote(note);
}

std::optional<Message> finishInterruptedSaves(CutShortSave* own)
{
    // A note is finished only once every index it writes fits its table; until
    // then it stays, and the message names the index.
    bridge::TableNotes left = bridge::takeNotesLeft("MAIN", kNotePrefix);
    if (left.notes.empty()) return std::nullopt;
    const auto& opened = left.table;
    const std::string& dir = left.dir;
    std::vector<files::WorkNote>& notes = left.notes;
    std::set<std::string> ours;
    for (const files::WorkNote& note : notes) ours.insert(files::fileNameOf(note.path()));

    std::string finished, unfinished;
    for (files::WorkNote& note : notes) {
        if (bridge::noteEnded(note.text())) {
            (void)note.remove();
            continue;
        }
        RecordCounts counts;
        const std::optional<CaseWrites> writes = readNote(note.text(), &counts);
        if (!writes) {
            unfinished += "\r\n" + note.path() + ": the note of the save cannot be read";
            continue;
        }
        const std::string title = caseName(writes->title);
        const Status st = opened ? finishSave(*opened.value(), *writes, counts, dir, ours) : opened.status();
        if (!st && own && writes->title == own->title) {
            if (own->why) own->why = st;
            continue;
        }
        if (!st) {
            // A damaged index gets its advice: the note waits for Reindex All Files.
            unfinished += "\r\n" + title + ": " + bridge::databaseErrorText(st);
            continue;
        }
        (void)endSave(note);
        finished += "\r\n" + title;
    }
    return repairReport(
        shell::kPackageTitle, "The saving of these cases was cut short; they are now saved in full:", finished,
        "These cases were not saved completely; the next start tries again to finish them:", unfinished);
}

}  // namespace vldx::cases::store
