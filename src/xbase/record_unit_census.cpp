// The count of an index's entries against its table's records at every
// attach: the one look that finds records another program added, removed or
// renumbered behind the index, which no move would ever meet.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/runtime/files.h"
#include "xbase/record_unit.h"
#include "xbase/shared_file.h"

namespace vldx::xbase {
namespace {

// "record 7", "records 8 to 24", "records 2, 5 and 9 to 12", the first few runs of `recnos` (ascending).
std::string recordsText(const std::vector<std::uint32_t>& recnos)
{
    std::vector<std::string> runs;
    constexpr std::size_t kShown = 3;
    bool more = false;
    for (std::size_t i = 0; i < recnos.size();) {
        std::size_t j = i;
        while (j + 1 < recnos.size() && recnos[j + 1] == recnos[j] + 1) ++j;
        if (runs.size() == kShown) {
            more = true;
            break;
        }
        runs.push_back(std::to_string(recnos[i]) + (j > i ? " to " + std::to_string(recnos[j]) : ""));
        i = j + 1;
    }
    std::string text = recnos.size() == 1 ? "record " : "records ";
    for (std::size_t r = 0; r < runs.size(); ++r) {
        if (r > 0) text += r + 1 == runs.size() && !more ? " and " : ", ";
        text += runs[r];
    }
    return more ? text + " and more" : text;
}

// What an index holds against its table of `count` records.
struct Census {
    std::uint32_t count = 0;
    std::uint32_t entries = 0;
    std::vector<std::uint32_t> missing;  // records without an entry, ascending
    std::vector<std::uint32_t> beyond;   // records named past the count (or 0), ascending
    std::vector<std::uint32_t> twice;    // records named more than once, ascending
};

// The records `index` names and lacks, by a walk of every page. REQUIRES: the census's count is set.
Status takeCensus(NtxIndex::Census& look, Census& census)
{
    std::vector<std::uint8_t> named(std::size_t{census.count} + 1, 0);
    if (Status s = look.visitRecords([&](std::uint32_t recno) {
            ++census.entries;
            if (recno == 0 || recno > census.count)
                census.beyond.push_back(recno);
            else if (named[recno]++ == 1)
                census.twice.push_back(recno);
        });
        !s)
        return s;
    for (std::uint32_t r = 1; r <= census.count; ++r)
        if (named[r] == 0) census.missing.push_back(r);
    for (auto* list : {&census.beyond, &census.twice}) {
        std::sort(list->begin(), list->end());
        list->erase(std::unique(list->begin(), list->end()), list->end());
    }
    return Status::ok();
}

Status disagreement(const NtxIndex& index, const Census& c)
{
    // What is wrong, and what the user can do: which program or fault made
    // it, the files cannot tell.
    const std::string reason = !c.beyond.empty() ? namesPastTheTable(recordsText(c.beyond), c.count)
                                                 : "names " + recordsText(c.twice) + " more than once";
    return Status::error(StatusCode::Corrupt, files::fileNameOf(index.path()), reason);
}

// Records keyed in one change of an index: each change is whole, and a
// table that a program without the index filled needs many.
constexpr std::size_t kKeyedPerChange = 256;

}  // namespace

std::string namesPastTheTable(const std::string& records, std::uint32_t count)
{
    return "names " + records + ", but the table holds " +
           (count == 0 ? "no records" : "only " + std::to_string(count)) +
           ": if records are missing from the table, restore it from a backup before this index is rebuilt";
}

std::string keyNotHeld(std::uint32_t recno)
{
    return "gives record " + std::to_string(recno) + " a key the record does not hold";
}

Status RecordUnit::checkEntries(NtxIndex& index, std::uint32_t owed, bool repair, bool keep)
{
    // Records counted and not keyed yet: those this process owes (an
    // instance's record appended and not written yet, which holds its lock),
    // and any that a writer elsewhere holds while it gives the keys.
    const auto owes = [&](std::uint32_t recno) {
        return recno == owed || recno == owedRecord() || table_.locksRecord(recno) || table_.heldElsewhere(recno);
    };
    // Writers put a record in the file before its keys, so that under the
    // index's lock every record keyed is counted.
    Census census;
    std::vector<std::uint32_t> unkeyed;
    if (Status s = index.countAhead(keep); !s) return s;
    bool agrees = false;
    const Status s = index.census(keep, [&](NtxIndex::Census& look) {
        if (Status r = table_.refreshUnderOtherLock(); !r) return r;
        census.count = table_.recordCount();
        auto entries = look.entryCount();
        if (!entries) return entries.status();
        if (*entries == census.count) {
            agrees = true;
            return Status::ok();
        }
        // Which records lack an entry or have more than one: a walk, only
        // where the counts differ, and the walk decides, whatever count the
        // header kept.
        if (Status r = takeCensus(look, census); !r) return r;
        if (!census.beyond.empty() || !census.twice.empty()) return Status::ok();
        for (const std::uint32_t r : census.missing)
            if (!owes(r)) unkeyed.push_back(r);
        agrees = true;
        return Status::ok();
    });
    if (!s) return s;
    if (!agrees) return disagreement(index, census);
    if (unkeyed.empty() || !repair) return Status::ok();
    return keyRecords(index, unkeyed);
}

Status RecordUnit::keyRecords(NtxIndex& index, const std::vector<std::uint32_t>& recnos)
{
    const KeyExpression& expression = index.expression();
    for (std::size_t first = 0; first < recnos.size(); first += kKeyedPerChange) {
        const std::size_t last = std::min(recnos.size(), first + kKeyedPerChange);
        if (Status s = index.edit([&](NtxIndex::Edit& edit) -> Status {
                for (std::size_t i = first; i < last; ++i) {
                    const std::uint32_t recno = recnos[i];
                    // A writer that took the record meanwhile gives the keys itself.
                    if (table_.locksRecord(recno) || table_.heldElsewhere(recno)) continue;
                    auto key = keyInFile(expression, recno);
                    if (!key) return key.status();
                    if (!*key) continue;
                    // Present when another writer keyed it since the walk.
                    if (Status s = edit.insert({**key, recno}, false); !s) return s;
                }
                return Status::ok();
            });
            !s)
            return s;
    }
    return Status::ok();
}

}  // namespace vldx::xbase
