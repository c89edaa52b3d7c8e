#pragma once
// Writing a whole NTX file from a set of entries: a balanced tree built bottom-up.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/progress.h"
#include "platform/runtime/status.h"
#include "xbase/file_io.h"
#include "xbase/key_expression.h"
#include "xbase/ntx_entry.h"

namespace vldx::xbase::ntx {

// Entries as fixed-width rows in one buffer: the key, then the record number
// big-endian, so that comparing two rows' bytes orders them as the tree does.
class EntryRows {
public:
    explicit EntryRows(std::size_t keySize) : keySize_(keySize) {}
    void reserve(std::size_t count) { bytes_.reserve(count * width()); }
    // Adds an entry for `recno` whose keySize() key bytes the caller writes at the place returned.
    char* add(std::uint32_t recno);

    std::size_t size() const { return bytes_.size() / width(); }
    std::size_t keySize() const { return keySize_; }
    std::size_t width() const { return keySize_ + 4; }
    const char* row(std::size_t i) const { return bytes_.data() + i * width(); }
    std::string_view key(std::size_t i) const { return {row(i), keySize_}; }
    std::uint32_t recno(std::size_t i) const;

private:
    std::size_t keySize_;
    std::string bytes_;
};

// Writes the index beside `path` and renames it into place, replacing a file of
// that name in any letter case. Every page but the root holds at least about
// half the maximum keys. The header's write and the sync before the rename go
// through `files`. `progress`, when given, hears `before` plus the entries
// written of `before` plus rows.size(), and may stop the writing: the file of
// that name then stays as it was, nothing is left beside it, and the status
// is Stopped.
Status writeIndexFile(const std::string& path, const KeyExpression& expression, const EntryRows& rows,
                      FileAccess& files, Progress* progress = nullptr, std::uint64_t before = 0);
// The same from entries, whose keys must all be expression.keySize() bytes.
Status writeIndexFile(const std::string& path, const KeyExpression& expression, const std::vector<NtxEntry>& entries,
                      FileAccess& files);

}  // namespace vldx::xbase::ntx
