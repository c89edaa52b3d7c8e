#include "windows/weather/pasquill_loader.h"

#include <cctype>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "bridge/database_error.h"
#include "bridge/left_notes.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/status.h"
#include "platform/runtime/text.h"
#include "platform/runtime/work_note.h"
#include "tables/registry.h"
#include "tables/table_server.h"
#include "windows/weather/pasquill_loader_scan.h"

namespace vldx::windows::weather {

const std::string_view LoaderTexts::databaseTitle = bridge::kDatabaseErrorTitle;

namespace {

constexpr int kNameWidth = 12;  // PASQNAME
constexpr char kCategories[] = "ABCDEF";

// The note of a load under way: the set's name and the records PASQUILL had
// before it, so that what a killed load appended can be told from the rest.
constexpr std::string_view kLoadNote = bridge::kPasquillLoadNotes;
constexpr std::string_view kNoteFirstLine = "Vorlandex2 Pasquill load 1";

std::string noteText(const std::string& name, std::uint32_t records)
{
    return std::string(kNoteFirstLine) + "\nname\t" + name + "\nrecords\t" + std::to_string(records) + "\nend\n";
}

struct LoadNote {
    std::string name;
    std::uint32_t records = 0;
};

std::optional<LoadNote> readNote(const std::string& text)
{
    const std::string head = std::string(kNoteFirstLine) + "\nname\t";
    if (!text.starts_with(head) || !text.ends_with("\nend\n")) return std::nullopt;
    const std::size_t nameEnd = text.find('\n', head.size());
    const std::string recordsHead = "\nrecords\t";
    if (nameEnd == std::string::npos || text.compare(nameEnd, recordsHead.size(), recordsHead) != 0)
        return std::nullopt;
    LoadNote note{text.substr(head.size(), nameEnd - head.size()), 0};
    const std::string digits = text.substr(nameEnd + recordsHead.size(),
                                           text.size() - nameEnd - recordsHead.size() - std::string("\nend\n").size());
    if (note.name.size() != kNameWidth || digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    note.records = static_cast<std::uint32_t>(std::stoul(digits));
    return note;
}

LoadOutcome refusal(std::string text, std::string_view title = LoaderTexts::title)
{
    return {0, {std::string(title), std::move(text), BoxKind::Error}, false, false};
}

LoadOutcome databaseError(std::string_view file, std::string_view what, const Status& why)
{
    return {0,
            bridge::databaseErrorMessage(
                why, "The File: " + std::string(file) + " can NOT be " + std::string(what) + "! (", ")"),
            false, false};
}

// Whether a record the run shows carries the name, its padding aside;
// records marked deleted are hidden, so their names count as free.
Result<bool> nameTaken(tables::TableServer& pasquill, const std::string& name)
{
    const std::string wanted = text::unpadded(name);
    bool taken = false;
    const Status read = pasquill.walk([&] {
        taken = text::unpadded(pasquill.getString("PASQNAME")) == wanted;
        return !taken;
    });
    if (!read) return read;
    return taken;
}

// Whether a load killed on the way, whose records the next start takes out
// by its name, was loading `name`: a set loaded under it now would go too.
bool nameOfLoadCutShort(const tables::TableServer& pasquill, const std::string& name)
{
    bool cut = false;
    for (files::WorkNote& left : files::WorkNote::takeLeft(files::directoryOf(pasquill.path()), kLoadNote)) {
        const std::optional<LoadNote> note = readNote(left.text());
        cut = cut || (note && note->name == name);
        left.release();  // the start's to finish
    }
    return cut;
}

// Why the set cannot take `name`: a record carries it, a load cut short was
// loading it, or PASQUILL cannot be read.
std::optional<LoadOutcome> nameRefusal(tables::TableServer& pasquill, const std::string& name)
{
    auto taken = nameTaken(pasquill, name);
    if (!taken) return databaseError("PASQUILL", "read", taken.status());
    const std::string told = "Name: " + text::cp1252ToUtf8(text::trimRight(name));
    if (*taken) return refusal(told + " already exist! Choose another name!");
    if (nameOfLoadCutShort(pasquill, name)) return refusal(told + std::string(LoaderTexts::cutShort));
    return std::nullopt;
}

// PASQTEMP held by another instance, or failing for a reason of its own.
LoadOutcome pasqTempFailure(const Status& why)
{
    if (why.code() == StatusCode::InUse)
        return refusal(std::string(LoaderTexts::pasqTempInUse), LoaderTexts::databaseTitle);
    return databaseError("PASQTEMP", "emptied", why);
}

// The listing's lines as PASQTEMP holds them after its import, each told to
// `progress` as one of twice the lines; Stopped when it stopped them.
Result<std::vector<std::string>> readThroughPasqTemp(tables::TableServer& pasqTemp, const std::string& listingPath,
                                                     Progress* progress)
{
    if (Status s = pasqTemp.importLines(listingPath); !s) return s;
    const std::uint64_t total = std::uint64_t{pasqTemp.recCount()} * 2;
    std::uint64_t read = 0;
    std::function<bool()> told;
    if (progress) told = [&] { return progress->advance(++read, total); };
    return tables::fieldLines(pasqTemp, "TEXTFLD", told);
}

Status stoppedStatus() { return Status::error(StatusCode::Stopped, "PASQUILL", "stopped before it was complete"); }

Status appendRecord(tables::TableServer& pasquill, const std::string& name, char category, const ResultBlock& block,
                    const std::string& areaLine, std::vector<std::uint32_t>& added)
{
    if (Status s = pasquill.append(); !s) return s;
    added.push_back(pasquill.recNo());
    const int k = category - 'A' + 1;
    const std::pair<std::string_view, std::string> values[] = {
        {"PASQNAME", name},           {"PASQKAT", std::string(1, category)},   {"RELHEIGH", block.releaseHeight},
        {"AREADA", areaOf(areaLine)}, {"DFLEV", concentrationOf(areaLine, k)},
    };
    for (const auto& [symbol, value] : values)
        if (Status s = pasquill.putString(symbol, value); !s) return s;
    return pasquill.putNumber("NAREAS", static_cast<double>(block.areaLines.size()));
}

// All records of all blocks, committed; on a failure or a stop `added` names
// the records appended so far. `progress` hears them as the second half of
// twice the `lines`.
Status appendBlocks(tables::TableServer& pasquill, const std::string& name, const std::vector<ResultBlock>& blocks,
                    std::vector<std::uint32_t>& added, Progress* progress, std::uint64_t lines)
{
    std::uint64_t records = 0;
    for (const ResultBlock& block : blocks) records += block.areaLines.size() * (sizeof kCategories - 1);
    for (const ResultBlock& block : blocks)
        for (const std::string& line : block.areaLines)
            for (const char* c = kCategories; *c; ++c) {
                if (Status s = appendRecord(pasquill, name, *c, block, line, added); !s) return s;
                if (progress && !progress->advance(lines + added.size() * lines / records, 2 * lines))
                    return stoppedStatus();
            }
    return pasquill.commit();
}

LoadOutcome stoppedLoad()
{
    return {
        0, {std::string(LoaderTexts::title), std::string(LoaderTexts::stopped), BoxKind::Information}, false, false};
}

// Marks the records of a failed or stopped load deleted; the first failure
// when some stay visible.
Status withdraw(tables::TableServer& pasquill, const std::vector<std::uint32_t>& added)
{
    Status first;
    for (std::uint32_t recno : added) {
        Status s = pasquill.goTo(recno);
        if (s) s = pasquill.deleteRecord();
        if (!s && first) first = s;
    }
    if (Status s = pasquill.commit(); !s && first) first = s;
    return first;
}

std::string loadedText(std::uint32_t count)
{
    std::string digits = std::to_string(count);
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), ' ');
    return digits + " Records loaded!";
}

}  // namespace

LoadOutcome loadDispersionResult(const std::string& listingPath, std::string_view setName, Progress* progress)
{
    const std::string name = text::padRight(setName, kNameWidth);
    if (text::trim(name).empty()) return refusal(std::string(LoaderTexts::noName));
    // The case windows pick a set by its name as stored; one typed with
    // leading blanks could never be chosen there.
    if (name.front() == ' ') return refusal(std::string(LoaderTexts::leadingBlank));

    // Its records are added through the index, which must fit the table.
    auto openedPasquill = tables::openServer("PASQUILL");
    if (!openedPasquill) return databaseError("PASQUILL", "opened", openedPasquill.status());
    auto& pasquill = openedPasquill.value();
    if (auto refused = nameRefusal(*pasquill, name)) return *refused;

    // Every check counts: an emptying that did not happen would leave the
    // last listing's lines in front of the new ones. The listing goes in
    // through the same open, so that another analyst's load cannot put its
    // lines in front of these meanwhile.
    bool emptied = false;
    std::string pasqTempPath;
    Result<std::vector<std::string>> lines = std::vector<std::string>{};
    const auto refill = [&](tables::TableServer& pasqTemp) {
        pasqTempPath = pasqTemp.path();
        lines = readThroughPasqTemp(pasqTemp, listingPath, progress);
        return lines ? Status::ok() : lines.status();
    };
    const Status loaded = tables::emptyTable("PASQTEMP", refill, &emptied);
    if (!emptied) return pasqTempFailure(loaded);
    if (!lines && lines.status().code() == StatusCode::Stopped) return stoppedLoad();
    // A full disk under PASQTEMP is no fault of the listing, which the user
    // would otherwise look over in vain.
    if (!loaded && loaded.file() == pasqTempPath) return databaseError("PASQTEMP", "filled", loaded);
    if (!loaded) return refusal("Loading of file: " + text::trimRight(listingPath) + "failed! Check the file!");

    const std::vector<ResultBlock> blocks = scanListing(*lines);
    const tables::FieldSpec& nareas = *tables::findFieldSpec("DBPARAM_NAREAS");
    const std::string at = "File: " + listingPath + ", line ";
    // The case generator reads all records of a set and category as one list
    // of NAREAS areas: a set of two blocks could never be used.
    if (blocks.size() > 1)
        return refusal(at + std::to_string(blocks[1].firstAreaLine) + ": the listing holds " +
                       std::to_string(blocks.size()) +
                       " result blocks; a data set takes the areas of one. Load each block from a file of its own.");
    for (const ResultBlock& block : blocks) {
        if (static_cast<double>(block.areaLines.size()) > *nareas.rangeMax)
            return refusal(at + std::to_string(block.firstAreaLine) + ": the result block holds " +
                           std::to_string(block.areaLines.size()) + " area lines. " +
                           text::cp1252ToUtf8(nareas.rangeMessage));
        // Stars in RELHEIGH would be a height no one could read back.
        if (block.releaseHeight.find('*') != std::string::npos)
            return refusal(at + std::to_string(block.releaseHeightLine) + ": the release height " +
                           numbers::shortest(releaseHeight((*lines)[block.releaseHeightLine - 1])) +
                           " m does not fit the " + std::to_string(kReleaseHeightWidth) +
                           " characters of the field RELHEIGH.");
    }
    if (blocks.empty()) return refusal(std::string(LoaderTexts::noRecords));

    // Another analyst may have loaded a set of this name since it was found
    // free, while the listing went in. Held until the close, the lock keeps
    // their load out from the check on, so that no set holds two listings.
    if (Status s = pasquill->lockFile(true); !s) return databaseError("PASQUILL", "locked", s);
    if (auto refused = nameRefusal(*pasquill, name)) return *refused;

    // Noted before the first append: a load killed on the way is taken out
    // at the next start, never left as a set in part.
    auto note = bridge::writeNoteBeside(*pasquill, kLoadNote, noteText(name, pasquill->recCount()));
    if (!note) return databaseError("PASQUILL", "written", note.status());
    std::vector<std::uint32_t> added;
    if (Status s = appendBlocks(*pasquill, name, blocks, added, progress, lines->size()); !s) {
        const Status withdrawn = withdraw(*pasquill, added);
        if (withdrawn) (void)bridge::endNote(note.value());
        // A stop whose records stay visible is told as the failure it became.
        if (s.code() == StatusCode::Stopped && withdrawn) return stoppedLoad();
        LoadOutcome failed = databaseError("PASQUILL", "written", s.code() == StatusCode::Stopped ? withdrawn : s);
        failed.broadcastPasquill = !withdrawn;
        return failed;
    }
    if (Status s = pasquill->close(); !s) {
        LoadOutcome failed = databaseError("PASQUILL", "written", s);
        failed.broadcastPasquill = true;  // what reached the file is not known
        return failed;
    }
    (void)bridge::endNote(note.value());
    const auto count = static_cast<std::uint32_t>(added.size());
    return {count, {std::string(LoaderTexts::title), loadedText(count), BoxKind::Plain}, true, true};
}

namespace {

// Whether a note in `dir` besides the `taken` ones belongs to a load still
// running elsewhere, which may own a blank record it has just appended.
bool anotherLoadRuns(const std::string& dir, std::size_t taken)
{
    std::size_t notes = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        // A placed note: its writer's process id follows the prefix.
        const std::string name = it->path().filename().string();
        if (name.starts_with(kLoadNote) && name.size() > kLoadNote.size() &&
            std::isdigit(static_cast<unsigned char>(name[kLoadNote.size()])))
            ++notes;
    }
    return ec || notes > taken;
}

// Marks deleted the records of PASQUILL that carry `name`, as a killed load
// appended them, and past the first `records` the blank ones an append
// killed before its fields left, unless `blanksOwned`. The name was free when
// the load began, so its records are all the load's; another program's pack
// may have moved them before the first `records`.
Status withdrawLeft(tables::TableServer& pasquill, const LoadNote& note, bool blanksOwned)
{
    for (std::uint32_t recno = 1; recno <= pasquill.recCount(); ++recno) {
        if (Status s = pasquill.goTo(recno); !s) return s;
        if (pasquill.isDeleted()) continue;
        const bool leftBlank = recno > note.records && !blanksOwned && pasquill.isBlank();
        if (pasquill.getString("PASQNAME") != note.name && !leftBlank) continue;
        Status s = pasquill.deleteRecord();
        if (s) s = pasquill.commit();
        if (!s) return s;
    }
    return Status::ok();
}

}  // namespace

std::optional<Message> withdrawInterruptedLoads()
{
    bridge::TableNotes left = bridge::takeNotesLeft("PASQUILL", kLoadNote);
    if (left.notes.empty()) return std::nullopt;
    const auto& opened = left.table;
    const bool othersRun = anotherLoadRuns(left.dir, left.notes.size());
    const bridge::LeftNotes told =
        bridge::finishLeftNotes(left.notes, "load", [&](const std::string& text) -> std::optional<bridge::NoteOutcome> {
            const std::optional<LoadNote> note = readNote(text);
            if (!note) return std::nullopt;
            bridge::NoteOutcome outcome{text::cp1252ToUtf8(text::trimRight(note->name)), opened.status()};
            if (opened) outcome.status = withdrawLeft(*opened.value(), *note, othersRun);
            return outcome;
        });
    return repairReport(std::string(LoaderTexts::title),
                        "The loading of these Pasquill data sets was cut short; what they had loaded is taken out "
                        "again, load them once more:",
                        told.finished,
                        "These Pasquill data sets were loaded in part and are not yet taken out; the next start tries "
                        "again:",
                        told.left);
}

}  // namespace vldx::windows::weather
