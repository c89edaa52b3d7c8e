#pragma once
// One NTX index file, shared by every table instance of this process that
// attached it. Positions are (key, record number) pairs, not cursors, so that
// an instance's position stays meaningful while other instances change the tree.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/runtime/status.h"
#include "xbase/field.h"
#include "xbase/file_io.h"
#include "xbase/key_expression.h"
#include "xbase/ntx_entry.h"
#include "xbase/share_marks.h"

namespace vldx::xbase {

// A copy of the leaf page that an entry found by a navigation lies in, so that
// a scan steps through its neighbours as through an array. It may be used only
// while NtxIndex::isCurrent() says the index is unchanged since it was taken.
struct NtxLeaf {
    std::uint64_t owner = 0;       // the NtxIndex it was taken from
    std::uint64_t generation = 0;  // that index's page state then
    std::size_t keySize = 0;
    std::string keys;  // size() keys of keySize bytes, as the pages hold them
    std::vector<std::uint32_t> recnos;
    std::size_t at = 0;  // the entry found, or stepped to since
    // Its keys are known to be in order. A single leaf copied at a landing is
    // looked at only when a step first goes through it, so that a seek alone
    // pays nothing for it.
    bool ordered = false;

    std::size_t size() const { return recnos.size(); }
    // Each key after the one before it, an entry never twice; equal keys in any record order.
    bool inOrder() const
    {
        for (std::size_t i = 1; i < recnos.size(); ++i) {
            const int c = key(i - 1).compare(key(i));
            if (c > 0 || (c == 0 && recnos[i - 1] == recnos[i])) return false;
        }
        return true;
    }
    std::string_view key(std::size_t i) const { return {keys.data() + i * keySize, keySize}; }
    bool standsOn(std::uint32_t recno, std::string_view k) const
    {
        return at < size() && recnos[at] == recno && key(at) == k;
    }
};

class NtxIndex {
public:
    // Reads and checks the header; the key expression must parse against the
    // table's fields and give the header's key size. The open is marked for
    // other programs as a shared one (see ShareMarks).
    static Result<std::shared_ptr<NtxIndex>> open(const std::string& path, const std::vector<FieldInfo>& fields,
                                                  bool readOnly, FileAccess& files = systemFiles());
    // Writes a complete index of `entries` (any order) to `path`, through a
    // temporary file renamed into place, so that no reader sees half a file.
    static Status build(const std::string& path, std::string_view keyExpression, const std::vector<FieldInfo>& fields,
                        std::vector<NtxEntry> entries, FileAccess& files = systemFiles());

    ~NtxIndex();

    const std::string& path() const;
    // Device and inode of the file: orders indexes alike whatever path each process reached them by.
    std::pair<std::uint64_t, std::uint64_t> identity() const;
    // This process's marks of its open of the file for other programs.
    ShareMarks& marks();
    const KeyExpression& expression() const;
    std::size_t keySize() const;

    Status insert(const NtxEntry& entry);
    Status remove(const NtxEntry& entry);
    // Both in one change: a process killed during it leaves one entry or the other.
    Status replace(const NtxEntry& from, const NtxEntry& to);

    // One change of the index under its exclusive lock, given to edit() or
    // Held::commit(): the entries and the header's record mark, nothing of
    // the table's records.
    class Edit {
    public:
        // The header's record mark: the record the last change was about (0:
        // none) and the key it left for it (null: none).
        std::uint32_t markedRecord() const;
        const std::string* markedKey() const;
        // Another program changed the index since our last header write.
        bool changedElsewhere() const;
        // The header still holds the mark of this process's last change,
        // whose record reached the table (see Held::finished): it agrees
        // with the table without a look at it.
        bool markFinishedHere() const;
        // Whether the index holds `entry`.
        Result<bool> holds(const NtxEntry& entry);
        // NotFound when the index holds no such entry.
        Status remove(const NtxEntry& entry);
        // `fresh`: the entry is sure not to be there (its record's entry was
        // just taken out), so no look for it.
        Status insert(const NtxEntry& entry, bool fresh);
        // Notes in the header the record the change is about and the key it leaves for it.
        void mark(std::uint32_t recno, const std::optional<std::string>& key);
        // Record `recno`'s entry was just taken out, first in the change, and
        // its new one goes in next (see PageStore::tookOut).
        void tookOut(std::uint32_t recno);
        // Whether the change has put anything in or taken anything out yet.
        bool changesPages() const;
        Status corrupt(const std::string& reason) const;
        // The entries of the tree as the change leaves it so far: the count
        // the header keeps, else a walk of every page, kept from then on.
        Result<std::uint32_t> entries();
        // Every entry's record number, in no set order: a walk of every page,
        // whose count the header keeps from then on.
        Status visitRecords(const std::function<void(std::uint32_t recno)>& visit);
        // The keys the tree holds for record `recno`, by a walk of every page.
        Result<std::vector<std::string>> keysOf(std::uint32_t recno);

    private:
        friend class NtxIndex;
        explicit Edit(NtxIndex& index) : index_(index) {}
        NtxIndex& index_;
    };
    // The index under its exclusive lock, this process's and the file's, from
    // beginEdit() until the Held goes; a change interrupted half way in the
    // file is undone first. A record change holds each of its indexes from
    // its move until the record is written, so that no other process takes
    // the change for one whose writer died.
    class Held {
    public:
        Held(Held&&) noexcept = default;
        Held& operator=(Held&&) = delete;
        ~Held();
        // Why the index could not be held; it then holds nothing.
        const Status& status() const { return status_; }
        NtxIndex& index() const { return *index_; }
        // Runs `change` and writes what it did as one change of the index (see
        // PageStore::commit); nothing of a failed `change` is written. The
        // lock stays until the Held goes. status() when not held.
        template <class Change>
        Status commit(Change&& change)
        {
            using C = std::remove_reference_t<Change>;
            return commitWith([](void* c, Edit& e) { return (*static_cast<C*>(c))(e); },
                              const_cast<void*>(static_cast<const void*>(&change)));
        }

        // The record of the change just committed reached the table.
        void finished();

    private:
        friend class NtxIndex;
        Held(NtxIndex& index, bool movesEntries);
        Status commitWith(Status (*change)(void*, Edit&), void* context);
        NtxIndex* index_;
        std::unique_lock<std::mutex> guard_;
        Status status_;
    };
    // `movesEntries` false for a change that most likely moves no entry (one
    // that only sets the record mark right): where the header keeps no count
    // and another process's walk counted the file as it is, it does not walk
    // the tree ahead for a count of its own.
    Held beginEdit(bool movesEntries = true);
    // One change alone: the index held, `change` committed, the index let go.
    template <class Change>
    Status edit(Change&& change)
    {
        return beginEdit().commit(change);
    }

    // Navigation: nothing (std::nullopt) past either end. With `leaf`, the
    // leaf page of the entry found is copied there (emptied when the entry
    // lies in a branch page or there is none). A step from an entry the tree
    // no longer holds goes on from its place in `leaf`, where that copy holds
    // it in a run of equal keys out of record order.
    Result<std::optional<NtxEntry>> first(NtxLeaf* leaf = nullptr);
    Result<std::optional<NtxEntry>> last(NtxLeaf* leaf = nullptr);
    Result<std::optional<NtxEntry>> next(const NtxEntry& after, NtxLeaf* leaf = nullptr);
    Result<std::optional<NtxEntry>> prev(const NtxEntry& before, NtxLeaf* leaf = nullptr);
    // The first entry whose key, compared over prefix.size() bytes, is not less than `prefix`.
    Result<std::optional<NtxEntry>> lowerBound(std::string_view prefix, NtxLeaf* leaf = nullptr);
    // A look at the whole tree under the shared lock, given to census(),
    // while no change can put an entry in or take one out.
    class Census {
    public:
        // How many entries the index holds: the count this engine's changes
        // keep in the header, else (another program changed the index since,
        // or it was never one of ours) a walk of every page, done once per
        // state of the file, kept beside the index for the next opens (see
        // ntx_count_note.h). The next change of ours counts for itself.
        Result<std::uint32_t> entryCount();
        // Every entry's record number, in no set order.
        Status visitRecords(const std::function<void(std::uint32_t recno)>& visit);

    private:
        friend class NtxIndex;
        Census(NtxIndex& index, bool keep) : index_(index), keep_(keep) {}
        NtxIndex& index_;
        bool keep_;
    };
    // With `keep`, what a walk counts is kept beside the index: a look for
    // an open that may not write leaves nothing in the folder.
    Status census(bool keep, const std::function<Status(Census&)>& look);
    // Where the next census would have to walk the tree, walks it first
    // without the lock, so that no writer waits for the walk, and keeps the
    // count when the file, looked at under the lock before and after, is as
    // it was. Anything else leaves the walk to the census.
    Status countAhead(bool keep);

    // Under the shared lock, with the pages as the file holds them: whether
    // the index holds `entry`, and then what `look` finds while no change of
    // this engine can be half made (its writers hold the lock from their
    // first key to the record's write).
    Result<bool> holdsLocked(const NtxEntry& entry, const std::function<Status()>& look);

    // The entry at about `fraction` of the order (0 the first, 1 the last),
    // and where an entry lies by the same reckoning (see ntx::atFraction): an
    // estimate from the pages on the way down, for a scroll bar that must not
    // count entries. An entry lies where it stands in its run of equal keys,
    // and one the index lacks where (key, recno) would go; past the last
    // entry is 1.
    Result<std::optional<NtxEntry>> atFraction(double fraction, NtxLeaf* leaf = nullptr);
    Result<double> fractionOf(const NtxEntry& entry);
    // True when `leaf` was taken from this index and no change to it, by this
    // process or (as seen within a scan's trust interval) another, came since.
    bool isCurrent(const NtxLeaf& leaf);
    // This process holds the file's lock, shared or exclusive, now.
    bool locked() const;

private:
    struct Impl;
    explicit NtxIndex(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace vldx::xbase
