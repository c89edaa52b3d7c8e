#pragma once
// What one Table instance holds beside the shared file state: its own
// descriptor (for its open-mode and file locks), one record buffer written back
// when the position moves, the position itself, its orders and its filter.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "xbase/file_io.h"
#include "xbase/shared_table.h"
#include "xbase/table.h"

namespace vldx::xbase {

// A place in the selected order: the record and, in an index order, its key.
struct Place {
    std::uint32_t recno = 0;
    std::string key;
};

struct Table::Impl {
    Table* self = nullptr;
    std::string path;
    OpenOptions options;
    UniqueFd fd;
    std::shared_ptr<SharedTable> shared;

    std::string record;  // the current record, deletion flag first
    std::string before;  // while dirty: the record as last read or written, for moving index keys
    bool dirty = false;
    // A change refused because another user changed the record first; the
    // buffer keeps the refused values until the record is read again.
    Status refused;
    Place place;  // recno is recCount() + 1 at end of file
    bool eof = true;
    bool bof = true;
    bool found = false;

    // The leaf page around the place in the selected order, as last read.
    NtxLeaf leaf;

    std::vector<std::string> orders;  // index paths, attachment order
    int order = 0;
    Filter filter;
    std::vector<std::pair<std::string, int>> aliases;  // upper-case alias, field position
    bool fileLocked = false;
    // The records whose locks lockRecord() took, each until its write lets it go.
    std::vector<std::uint32_t> lockedRecords;
    Status status;

    // Every call's status passes here, so that a refusal of an index is
    // kept wherever it is met (SharedTable::indexRefusal()).
    Status note(Status s)
    {
        if (shared && refusesIndex(s)) shared->refuseIndex(s);
        status = s;
        return status;
    }
    bool closed() const { return !shared; }
    SharedFile& file() const { return shared->file(); }
    RecordUnit& unit() const { return shared->unit(); }
    Status closedStatus() const { return Status::error(StatusCode::InvalidArgument, path, "the table is closed"); }
    const DbfHeader& header() const { return file().header(); }
    // A plain pointer, so that a step changes no reference count; valid until
    // the index is replaced or detached.
    NtxIndex* currentIndex() const
    {
        if (order <= 0) return nullptr;
        // Asked at every step of a walk: the look-up by path is kept until an attachment changes.
        const RecordUnit& u = unit();
        if (lookedUp.unit != &u || lookedUp.attachments != u.attachments() || lookedUp.order != order ||
            lookedUp.orders != orders.size())
            lookedUp = {&u, u.attachments(), order, orders.size(), orderIndex(order)};
        return lookedUp.index;
    }
    // The index of attached order `n` (from 1); nullptr for none.
    NtxIndex* orderIndex(int n) const
    {
        if (closed() || n < 1 || n > static_cast<int>(orders.size())) return nullptr;
        return unit().index(orders[static_cast<std::size_t>(n) - 1]);
    }
    struct LookedUp {
        const RecordUnit* unit = nullptr;
        std::uint64_t attachments = 0;
        int order = 0;
        std::size_t orders = 0;
        NtxIndex* index = nullptr;
    };
    mutable LookedUp lookedUp;

    // Call before changing the buffer: keeps what the file holds for the keys.
    void touch()
    {
        if (!dirty) before = record;
        dirty = true;
    }
    // Writes the buffer back when it changed; with `onto`, onto the file's
    // record (see RecordUnit::write), the buffer then holding what was written.
    Status flush(RecordUnit::Onto* onto = nullptr);
    // The buffer, given up for what the file holds, takes the file's deletion
    // flag where the rest is alike: a refused first write marks its appended
    // record deleted.
    void showDeletion();
    // Reads record `recno` into the buffer; beyond the file it reads blank.
    Status load(std::uint32_t recno);
    // The buffer's record is one that moves and seeks may stop on.
    bool visible() const;
    void standAtEnd();
    void standOn(Place place);
    // A move or seek whose read failed: stands at end of file (and at the
    // beginning for a move backwards) so that every walk ends, keeping `why`.
    Status failMove(Status why, bool backward);
    // The key of the buffer in the selected order; "" in record order.
    std::string currentKey() const;
    // Stops other work on a closed instance or on one that cannot write.
    Status checkWritable() const;
    // Stops a change, as checkWritable() does, and also while an index of
    // the table is refused: the change would leave it further behind.
    Status checkChange() const;
    // Stops a read in an index order while an index of the table is refused.
    Status checkOrder() const;
    // Who else may change records while this instance changes one.
    RecordUnit::Hold hold() const
    {
        if (!options.shared) return RecordUnit::Hold::Sole;
        return fileLocked ? RecordUnit::Hold::File : RecordUnit::Hold::Record;
    }

    // Navigation steps of the selected order; nothing past either end.
    Result<std::optional<Place>> edge(bool forward);
    Result<std::optional<Place>> step(const Place& from, bool forward);
    // The step within the leaf copy, when it holds `from`, its neighbour and is current.
    std::optional<Place> leafStep(NtxIndex& index, const Place& from, bool forward);
    // Where in the leaf copy that step goes, when it can be taken there.
    std::optional<std::size_t> leafNeighbour(NtxIndex& index, const Place& from, bool forward);
    // The leaf copy's position moved to `to`; the records a scan reaches later are asked for.
    void leafMoved(std::size_t to, bool forward);
    // An index-order step from the current record within the leaf copy, done in
    // place, the common step of a scan: the status when it stands on a visible
    // record or a read failed; nothing when the general step must go on (from
    // the record it stands on, which it may have moved to).
    std::optional<Status> scanStep(bool forward);
    // Whether the record loaded for entry `at` of `index` holds the entry's key.
    bool holdsKey(const NtxIndex& index, const Place& at) const { return index.expression().matches(record, at.key); }
    // After entry `at` named a record past the table's end, or one that does
    // not hold its key: looked at again under the index's shared lock, under
    // which no change of this engine is half made. Whether it stands (the
    // record, loaded again, holds its key now); false, to be passed over,
    // when the entry went meanwhile or another program holds the record's
    // lock while it changes it; Corrupt, naming the index, when the index is
    // behind its table.
    Result<bool> confirmEntry(NtxIndex& index, const Place& at);
    // Asks the page cache for the records `from` to `to` - 1 entries away in the leaf copy.
    void prefetchAhead(bool forward, std::size_t from, std::size_t to) const;
    // A step through the index landed on `entry`, its leaf copied: the records after it are asked for.
    Result<std::optional<Place>> landed(Result<std::optional<NtxEntry>> entry, bool forward);
    // From `start` on in direction `forward`, the first place whose record is
    // visible, left loaded in the buffer. `landAgain`, where given, is the
    // look-up that gave `start`: an entry met that the tree no longer holds
    // was moved by another program since, which may have put the place
    // sought where a step on from it never comes, so the look-up is made
    // again, once, instead.
    using LookUp = std::function<Result<std::optional<Place>>()>;
    Result<std::optional<Place>> firstVisible(std::optional<Place> start, bool forward,
                                              const LookUp& landAgain = nullptr);
    Status top(bool forward);
};

}  // namespace vldx::xbase
