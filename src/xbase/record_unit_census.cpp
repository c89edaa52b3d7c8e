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
};

// The records `index` names and lacks. REQUIRES: the census's count is set.
Status takeCensus(NtxIndex::Census& look, Census& census)
{
    std::vector<bool> named(std::size_t{census.count} + 1, false);
    if (Status s = look.visitRecords([&](std::uint32_t recno) {
            if (recno == 0 || recno > census.count)
                census.beyond.push_back(recno);
            else
                named[recno] = true;
        });
        !s)
        return s;
    for (std::uint32_t r = 1; r <= census.count; ++r)
        if (!named[r]) census.missing.push_back(r);
    std::sort(census.beyond.begin(), census.beyond.end());
    census.beyond.erase(std::unique(census.beyond.begin(), census.beyond.end()), census.beyond.end());
    return Status::ok();
}

Status disagreement(const NtxIndex& index, const Census& c)
{
    const std::string table = "the table's " + std::to_string(c.count) + " record" + (c.count == 1 ? "" : "s");
    const std::string behind = "the table was changed by a program that does not keep this index";
    std::string reason;
    if (!c.beyond.empty())
        reason =
            "names " + recordsText(c.beyond) + ", past " + table + ": records were lost from the table, or " + behind;
    else if (!c.missing.empty())
        reason = "has no entry for " + recordsText(c.missing) + " of " + table + ": " + behind;
    else
        reason = "holds " + std::to_string(c.entries) + " entries for " + table + ": " + behind;
    return Status::error(StatusCode::Corrupt, files::fileNameOf(index.path()), reason);
}

}  // namespace

Status RecordUnit::checkEntries(NtxIndex& index, std::uint32_t owed)
{
    // Records counted and not keyed yet: one still owed by this process, and
    // any of an append under way elsewhere, which holds the record's lock.
    const auto owedKeys = [&](std::uint32_t recno) {
        return recno == owed || recno == unkeyed_ || table_.recordLockedElsewhere(recno);
    };
    // Appenders write the count first and the keys after, so that under the
    // index's lock every record keyed is counted; an append that came between
    // the looks, or a cache of the table not yet fresh, is met again at a
    // second try, while an index behind its table disagrees every time.
    Census census;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (Status s = table_.refreshBetweenAppends(); !s) return s;
        bool agrees = false;
        census = Census{};
        const Status s = index.census([&](NtxIndex::Census& look) {
            if (Status r = table_.refresh(); !r) return r;
            census.count = table_.recordCount();
            auto entries = look.entryCount();
            if (!entries) return entries.status();
            census.entries = *entries;
            agrees = census.entries == census.count;
            if (agrees || census.entries > census.count) return Status::ok();
            // Which records lack an entry: a walk, only where the counts differ.
            if (Status r = takeCensus(look, census); !r) return r;
            agrees = census.beyond.empty() && std::all_of(census.missing.begin(), census.missing.end(), owedKeys);
            return Status::ok();
        });
        if (!s) return s;
        if (agrees) return Status::ok();
    }
    if (census.missing.empty() && census.beyond.empty())
        if (Status s = index.census([&](NtxIndex::Census& look) { return takeCensus(look, census); }); !s) return s;
    return disagreement(index, census);
}

}  // namespace vldx::xbase
