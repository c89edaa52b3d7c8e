#pragma once
// One NTX index file, shared by every table instance of this process that
// attached it. Positions are (key, record number) pairs, not cursors, so that
// an instance's position stays meaningful while other instances change the tree.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/status.h"
#include "xbase/field.h"
#include "xbase/file_io.h"
#include "xbase/key_expression.h"
#include "xbase/ntx_entry.h"

namespace vldx::xbase {

// A copy of the leaf page that an entry found by a navigation lies in, so that
// a scan steps through its neighbours as through an array. It may be used only
// while NtxIndex::isCurrent() says the index is unchanged since it was taken.
struct NtxLeaf {
    std::uint64_t owner = 0;       // the NtxIndex it was taken from
    std::uint64_t generation = 0;  // that index's page state then
    std::size_t keySize = 0;
    std::string keys;  // size() keys of keySize bytes, in order
    std::vector<std::uint32_t> recnos;
    std::size_t at = 0;  // the entry found, or stepped to since

    std::size_t size() const { return recnos.size(); }
    std::string_view key(std::size_t i) const { return {keys.data() + i * keySize, keySize}; }
    bool standsOn(std::uint32_t recno, std::string_view k) const
    {
        return at < size() && recnos[at] == recno && key(at) == k;
    }
};

class NtxIndex {
public:
    // Reads and checks the header; the key expression must parse against the
    // table's fields and give the header's key size.
    static Result<std::shared_ptr<NtxIndex>> open(const std::string& path, const std::vector<FieldInfo>& fields,
                                                  bool readOnly, FileAccess& files = systemFiles());
    // Writes a complete index of `entries` (any order) to `path`, through a
    // temporary file renamed into place, so that no reader sees half a file.
    static Status build(const std::string& path, std::string_view keyExpression, const std::vector<FieldInfo>& fields,
                        std::vector<NtxEntry> entries, FileAccess& files = systemFiles());

    ~NtxIndex();

    const std::string& path() const;
    const KeyExpression& expression() const;
    std::size_t keySize() const;

    Status insert(const NtxEntry& entry);
    Status remove(const NtxEntry& entry);
    // Both in one change: a process killed during it leaves one entry or the other.
    Status replace(const NtxEntry& from, const NtxEntry& to);

    // The bytes of a record as the table file holds it; none when it holds no such record.
    using RecordOf = std::function<Result<std::optional<std::string>>(std::uint32_t recno)>;
    // The index's part of a change of record `recno` (0: none), made before
    // the table is written: takes its entry of key `from` out (an error
    // naming the index when a Change finds none),
    // and puts `to` in (none: no key), noting the record and `to` in the
    // header. First, when the header names another record whose key the
    // table no longer gives there, that record's entries are made to agree
    // with the table: a process died between the two. `then`, the rest of
    // the record change, runs while the index is still locked, so that no
    // other process takes the change for one whose writer died.
    enum class Part {
        Change,  // as above
        // A record's first keys: `from`, its blank key, can be there only when
        // another process gave it, so it is not looked for while no one else
        // changed the index.
        FirstKeys,
        // A record's first keys once the table file shows it: another process
        // may have given it `from`, its blank key, which goes when there.
        FirstKeysInFile,
        // A record another process appended gets the key the table holds for
        // it now (`to` is not used); the header keeps the record it names.
        Settle,
        // A change put back after a failure: `from` may not have gone in.
        Undo,
    };
    Status change(std::uint32_t recno, const std::optional<std::string>& from, const std::optional<std::string>& to,
                  const RecordOf& recordOf, Part part = Part::Change, const std::function<Status()>& then = {});

    // Navigation: nothing (std::nullopt) past either end. With `leaf`, the
    // leaf page of the entry found is copied there (emptied when the entry
    // lies in a branch page or there is none).
    Result<std::optional<NtxEntry>> first(NtxLeaf* leaf = nullptr);
    Result<std::optional<NtxEntry>> last(NtxLeaf* leaf = nullptr);
    Result<std::optional<NtxEntry>> next(const NtxEntry& after, NtxLeaf* leaf = nullptr);
    Result<std::optional<NtxEntry>> prev(const NtxEntry& before, NtxLeaf* leaf = nullptr);
    // The first entry whose key, compared over prefix.size() bytes, is not less than `prefix`.
    Result<std::optional<NtxEntry>> lowerBound(std::string_view prefix, NtxLeaf* leaf = nullptr);
    // True when `leaf` was taken from this index and no change to it, by this
    // process or (as seen within a scan's trust interval) another, came since.
    bool isCurrent(const NtxLeaf& leaf);

private:
    struct Impl;
    explicit NtxIndex(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace vldx::xbase
