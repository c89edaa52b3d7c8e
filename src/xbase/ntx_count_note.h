#pragma once
// The entries an index held when a walk counted them, kept beside the index
// for the next opens of every process: after another program's change no
// count of ours in the header holds, and without this each open would walk
// the whole tree again. A note holds only for the state of the file it was
// made for: the same file (its inode, which a share's server gives every
// client alike; the device number is each client's own), header page, size
// and times. The header alone would not do, since another program's 16-bit
// counter comes round after 65,536 changes; its writes also move the file's
// times, where those tell one change from the next: on a file system that
// keeps whole seconds (FAT's and exFAT's 2 s) a program killed between two
// page writes within one tick leaves size, times and header as they were,
// so no state is told there and no note is kept or read. No program of the
// DBFNTX family writes there, and a note that is not whole is no note.

#include <cstdint>
#include <optional>
#include <string>

#include "xbase/file_io.h"
#include "xbase/ntx_header.h"

namespace vldx::xbase::ntx {

struct IndexState {
    std::uint64_t inode = 0;
    FileStamp stamp;
    std::uint64_t headerCheck = 0;
    bool operator==(const IndexState&) const = default;
};

// A check of the header page's bytes, for IndexState.
std::uint64_t headerCheck(const PageBytes& header);
// The state of the index file `inode` with `stamp` and `header`; none where
// the times go by whole seconds, in which two changes may leave one stamp.
// Such times are told from the stamp itself, at no cost: both times of it
// fall on a whole second, as all do on such a file system and as few do
// elsewhere (those few cost a walk, never a wrong count).
std::optional<IndexState> indexState(std::uint64_t inode, const FileStamp& stamp, const PageBytes& header);
// ".<name>.count" beside the index at `index`.
std::string countNotePath(const std::string& index);
// The entries noted for the index at `index` in state `now`; none when no
// whole note was made for that state.
std::optional<std::uint32_t> notedEntries(FileAccess& files, const std::string& index, const IndexState& now);
// Notes `entries` for the index in `state`. A note is only a saving: one that
// cannot be written is left out.
void noteEntries(FileAccess& files, const std::string& index, const IndexState& state, std::uint32_t entries);

}  // namespace vldx::xbase::ntx
