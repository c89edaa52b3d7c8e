#pragma once
// The undo journal of one change of an NTX file: the header and every page the
// change overwrites as they were before it, and the file's size then. It is
// written beside the index before the first of those pages changes and removed
// when the change is complete; while the header carries the change mark, the
// next user of the file plays it back, so that a process that died half way
// through a change leaves the index as it was before that change.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/status.h"
#include "xbase/file_io.h"
#include "xbase/ntx_header.h"

namespace vldx::xbase::ntx {

struct Journal {
    PageBytes header{};
    std::uint64_t fileSize = 0;
    std::uint64_t endSize = 0;  // after the change, pages added included
    std::vector<std::pair<std::uint32_t, PageBytes>> pages;
    // What the change leaves: its root and free list, and checks per part of
    // every page it writes, those it adds included. A page that is neither
    // as it was nor as written but for the part a write was cut in is
    // another program's, changed so often since that its counter came round
    // to ours. Unknown in journals written before they were kept.
    bool afterKnown = false;
    std::uint32_t root = 0;
    std::uint32_t freeList = 0;
    std::vector<std::pair<std::uint32_t, PartChecks>> written;
};

// ".<index file name>.undo" beside the index.
std::string journalPath(const std::string& indexPath);
// Writes over whatever the file held before, through `fd` kept open between
// changes (making the file anew when another user removed it meanwhile).
Status writeJournal(FileAccess& files, UniqueFd& fd, const std::string& path, const Journal& journal);
// NotFound when there is none; Corrupt when it was cut short or is damaged.
// Bytes after the journal's end, left by a longer one before it, do not count.
Result<Journal> readJournal(FileAccess& files, const std::string& path);
void removeJournal(FileAccess& files, const std::string& path);

// Takes the index's write lock through a descriptor of its own and, when the
// header still carries the change mark, puts back what the journal holds. Only
// over the very index the mark was written to: when another program changed
// it since, or the journal is not that change's, nothing is written and the
// index is named as one to rebuild.
Status undoInterruptedChange(FileAccess& files, const std::string& indexPath);

}  // namespace vldx::xbase::ntx
