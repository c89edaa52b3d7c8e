#pragma once
// The record unit: a change of one record is one unit across the table file
// and every index attached to it (docs/record-unit.md numbers its rules).
// This is the one place that knows both sides: it reads the table's records,
// drives the table file's writes and each index's changes, and sets right
// what a process that died within a change left. The table file (SharedFile)
// knows nothing of indexes, an index (NtxIndex) nothing of records.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/status.h"
#include "xbase/ntx_index.h"

namespace vldx::xbase {

class SharedFile;

// The reasons an index is refused with, told as what is wrong and what the
// user can do, since the files cannot tell which program or fault made it:
// an index that names `records` ("record 9", "records 5 to 7") past the
// table's `count` records, which a backup of the table may still hold.
std::string namesPastTheTable(const std::string& records, std::uint32_t count);
// An index whose entry of record `recno` is under a key the record does not hold.
std::string keyNotHeld(std::uint32_t recno);

class RecordUnit {
public:
    // Appends in a row that count the records other processes held at the
    // count before as held still, without a look (see keyOthers).
    static constexpr int kTrustedCounts = 31;

    // Who else may change the table's records while one changes, and so the
    // lock the change takes.
    enum class Hold {
        Sole,    // nobody: an exclusive open
        Record,  // other instances and processes: the record's own lock
        File,    // nobody while the caller's file lock keeps every record
    };

    // The unit of `table`, which must outlive it; whoever owns both writes
    // the records a sole user holds (writeHeld) before it goes.
    explicit RecordUnit(SharedFile& table) : table_(table) {}
    RecordUnit(const RecordUnit&) = delete;
    RecordUnit& operator=(const RecordUnit&) = delete;

    // A table instance of this process, which appends, writes and attaches:
    // a record it appended without keys it owes them until its first write
    // that succeeds. An opaque key; none (nullptr) owes nothing.
    using Instance = const void*;
    // The record `by` appended without keys and has not written yet (0:
    // none): its first write comes when `by` moves, changed or not.
    std::uint32_t unwritten(Instance by) const;
    // `by` goes: it owes nothing any more, and the record it owed is one
    // without keys, which the next writer that meets it keys.
    void forget(Instance by) { owed_.erase(by); }
    // `by`'s first write of the record it appended without keys is refused
    // before anything is written (an index of the table is refused): the
    // record, still `blank`, is given up as a failed first write gives it
    // up, marked deleted under its lock, and `why` says so.
    Status refuseFirstWrite(Instance by, const std::string& blank, Hold hold, const Status& why);

    // Writes a changed record and moves its keys in every attached index, as
    // one change: the keys first, the record last, so that after a process
    // died at any write the next open finds all of it or none. A record `by`
    // owes keys has none yet and gets them (`before` is the blank record);
    // so does a record appended without keys that another user writes first.
    // A failure leaves the file's record and the keys as before it, as far as
    // writes still succeed, but for that first write: the record appended
    // for it is left marked deleted (SharedFile::leaveDeleted), and `by`
    // still owes its keys.
    // Unless `hold` is Sole a `before` that is no longer what the file holds
    // (another user changed the record since it was read) is refused with
    // Changed, nothing written; with Record the record's lock is held
    // meanwhile, and one held since its append goes.
    //
    // With `onto`, the change goes onto the record as the file holds it at
    // the write (read under the record's lock): the bytes of `onto->own` come
    // from `after`, every other byte from the file, another user's change
    // since `before` included; it is refused with Changed, nothing written,
    // only when the file's record differs from `before` in `own` or in its
    // deletion flag. `onto->written` is then the record written.
    struct Onto {
        std::vector<std::pair<std::size_t, std::size_t>> own;  // offset and length of each
        std::string written;
    };
    Status write(std::uint32_t recno, const std::string& after, const std::string& before, Instance by, Hold hold,
                 Onto* onto = nullptr);
    // Adds `bytes` after the last whole record in the file (looked at again
    // under the family's append lock unless `hold` is Sole) and gives its
    // number. With `withKeys` its keys come at once, under the record's lock;
    // without, `by` owes them until its first write, and with Record the record's
    // lock is held until then, as other xBase programs hold it. Should this
    // process die before the keys are in, the next writer that meets the
    // record gives them; should they be refused, the record is left marked
    // deleted, and the failure says so.
    // A sole user's records are held and written in batches: by writeHeld(),
    // when the batch is full, before any index change and at the end.
    Result<std::uint32_t> append(const std::string& bytes, Hold hold, bool withKeys = true, Instance by = nullptr);
    // Writes the records a sole user holds, then the count.
    Status writeHeld();
    // Removes every record and empties every attached index. REQUIRES: sole user.
    Status zap();

    // Index files shared by every instance that attached them, by path; null
    // when not attached. Valid until the index is replaced or detached.
    NtxIndex* index(const std::string& path) const;
    // Raised whenever what index() gives may change, so that a caller may keep its answer until then.
    std::uint64_t attachments() const { return attachments_; }
    // Every attach sets the index right with the table first (see settle()).
    // A file already attached by another path (a symlinked folder, another
    // spelling) is shared, not opened twice: each copy would move every key
    // and wait for the other's lock. It stays while any path has users.
    // The index must then hold one entry per record of the table, as far as
    // the count of its entries tells: else it is refused (Corrupt) as one that
    // another program left behind its table. The record `by` owes its keys,
    // if any, is left to it.
    Status attachIndex(const std::string& path, bool readOnly, Instance by = nullptr);
    void detachIndex(const std::string& path);
    // Puts a rebuilt index, open for writing, in place; instances see it at their next move.
    void replaceIndex(const std::string& path, std::shared_ptr<NtxIndex> index);

private:
    // What one index's part of a record change is about.
    enum class Part {
        Change,  // a record's key moves from `from` to `to`
        // A record's first keys: another appender or an open may have given
        // it `from`, its blank key, which goes when there.
        FirstKeys,
        // A change put back after a failure: `from` may not have gone in.
        Undo,
    };
    struct KeyMove {
        NtxIndex* index;
        std::optional<std::string> from;
        std::optional<std::string> to;
        Part part = Part::Change;
    };
    // One index's part of a change of record `recno` (0: none), made in the
    // index `held` holds before the table is written: takes its entry of key
    // `from` out (an error naming the index when a Change finds none), and
    // puts `to` in (none: no key), noting the record and `to` in the index's
    // header. First, when the header names another record whose key the table
    // no longer gives there, that record's entries are made to agree with the
    // table: a process died between the two. The index stays held.
    Status change(NtxIndex::Held& held, std::uint32_t recno, const std::optional<std::string>& from,
                  const std::optional<std::string>& to, Part part);
    // The same in `index` alone, held for it and let go after.
    Status change(NtxIndex& index, std::uint32_t recno, const std::optional<std::string>& from,
                  const std::optional<std::string>& to, Part part);
    // The entry of record `recno` is not under its key: ok when the index
    // holds none of it (its keys are to come), else Corrupt, naming it.
    Status withoutKeys(NtxIndex::Edit& edit, std::uint32_t recno);
    // An append's first keys for record `recno` are in `edit`'s index: every
    // record before it that has none, that this process does not owe and
    // whose lock nobody holds, gets the key the table gives it (rule 11).
    // `index` is `edit`'s; `unchangedSince`: no other writer changed it
    // since this process's last change of it.
    Status keyOthers(NtxIndex::Edit& edit, const NtxIndex& index, const KeyExpression& expression, std::uint32_t recno,
                     bool unchangedSince);
    // Makes `edit`'s index hold record `marked`'s key as the table holds it,
    // and not `left`, the key a change of ours noted for it (null: none).
    Status agreeWithTable(NtxIndex::Edit& edit, const KeyExpression& expression, std::uint32_t marked,
                          const std::string* left);
    // The key `expression` gives the record as the table file holds it; none when it holds no such record.
    Result<std::optional<std::string>> keyInFile(const KeyExpression& expression, std::uint32_t recno);
    // write() once whether the record's first keys come is known.
    Status writeChange(std::uint32_t recno, const std::string& after, const std::string& before, bool newKeys,
                       Hold hold, Onto* onto);
    // The record's bytes into the table file over `before`, which a failure
    // puts back; a record held there brings the held ones to the file.
    Status writeRecord(std::uint32_t recno, const std::string& bytes, const std::string& before);
    // The record's lock for one write, let go however the write ends; a
    // record owed its keys since its append is no longer locked after it.
    class RecordLock {
    public:
        RecordLock(RecordUnit& unit, std::uint32_t recno, bool owing) : unit_(unit), recno_(recno), owing_(owing) {}
        ~RecordLock();
        RecordLock(const RecordLock&) = delete;
        RecordLock& operator=(const RecordLock&) = delete;
        Status take();

    private:
        RecordUnit& unit_;
        std::uint32_t recno_;
        bool owing_;
        bool taken_ = false;
    };
    // A change onto the file's record (see Onto): `now` gets the record as
    // the file holds it, under its lock, and `onto.written` the merge;
    // Changed, nothing written, where `before` no longer is what the file
    // holds in `onto.own` or in the deletion flag.
    Status mergeOnto(std::uint32_t recno, const std::string& after, const std::string& before, Onto& onto,
                     std::string& now);
    // Each index's move for a change from `from` to `to`: only the keys it
    // changes, or with `firstKeys` every index's, the record having none yet.
    std::vector<KeyMove> movesOf(const std::string& from, const std::string& to, bool firstKeys) const;
    // CHANGING, then UNDOING should it fail: `moves` made, then `bytes`
    // written over `before`, the commit point; a failure puts the moves made
    // back (to the keys of a record left half written).
    Status changeRecord(std::uint32_t recno, const std::string& bytes, const std::string& before,
                        const std::vector<KeyMove>& moves);
    // CHANGING: the indexes of a record change, each held from its move
    // until the record is written, and let go in the reverse order.
    class HeldIndexes {
    public:
        HeldIndexes() = default;
        HeldIndexes(const HeldIndexes&) = delete;
        HeldIndexes& operator=(const HeldIndexes&) = delete;
        ~HeldIndexes() { release(); }
        void add(NtxIndex::Held held) { held_.push_back(std::move(held)); }
        std::size_t size() const { return held_.size(); }
        void finished()
        {
            for (NtxIndex::Held& held : held_) held.finished();
        }
        void release()
        {
            while (!held_.empty()) held_.pop_back();
        }

    private:
        std::vector<NtxIndex::Held> held_;
    };
    // Takes each move's index in turn, in the order of `moves` (order_'s),
    // makes its move and keeps it in `held`. Stops at the first failure, which
    // it gives: the moves before it, held.size() of them, were made.
    Status moveKeys(std::uint32_t recno, const std::vector<KeyMove>& moves, HeldIndexes& held);
    // A sole user's append: held, and written in batches.
    Result<std::uint32_t> appendHeld(const std::string& bytes, bool withKeys);
    // Every other append: under the append locks, the mark first, the keys after the count.
    Result<std::uint32_t> appendShared(const std::string& bytes, Hold hold, bool withKeys);
    // UNDOING, with no index held, after a change failed with `failure` when
    // the first `moved` of `moves` were made (all of them: the record's write
    // failed): the moves made go back, to the keys of `record` when given,
    // and a record's first keys, blank, go into every index but one that
    // refused its part, so that a refused change leaves each index as it
    // found it.
    void undoMoves(std::uint32_t recno, const std::vector<KeyMove>& moves, std::size_t moved, const Status& failure,
                   const std::string* record = nullptr);
    // Moves each key back to `record`'s, or else to the one it was moved from.
    void undoKeys(std::uint32_t recno, const std::vector<KeyMove>& moves, const std::string* record = nullptr);
    // Sets `index` right with the table: the record its mark names, then
    // the records it lacks (see checkEntries).
    Status settle(NtxIndex& index, std::uint32_t owed, bool keep);
    // Whether `index` holds one entry for each record of the table and no
    // other, but for records still owed their keys: by this process
    // (`owed`, the record an instance appended and has not written yet, and
    // those whose locks it holds), or by a writer at work elsewhere, which
    // holds the record's lock (or the file's, or the append lock) until
    // they are in. With `repair` the records without keys that nobody owes
    // get them, as a rebuild gives them (rule 11); without, they are let be.
    // With `keep`, what a walk counts is kept for the next opens.
    Status checkEntries(NtxIndex& index, std::uint32_t owed, bool repair, bool keep);
    // Gives each of `recnos` that still has no entry in `index` and that
    // nobody holds the key the table gives it, under the index's lock.
    Status keyRecords(NtxIndex& index, const std::vector<std::uint32_t>& recnos);
    // Every index's keys for a record that has none yet.
    std::vector<KeyMove> keysOf(const std::string& bytes) const;

    // Orders `order_` anew after the attached indexes or their files changed.
    void reorder();

    // Asserts what holds in the unit's state (see the head of
    // record_unit.cpp), and `between` calls that no index is locked;
    // nothing in a build without asserts.
#ifdef NDEBUG
    void checkState(bool) const {}
#else
    void checkState(bool between) const;
#endif
    // Checks the state as a transition begins and as it ends, however it
    // ends; the outermost, between calls, also that no index is locked (a
    // transition within one, such as writeHeld() in a change, may hold some).
    class Transition {
    public:
        explicit Transition(const RecordUnit& unit) : unit_(unit) { unit_.checkState(unit_.transitions_++ == 0); }
        ~Transition() { unit_.checkState(--unit_.transitions_ == 0); }
        Transition(const Transition&) = delete;
        Transition& operator=(const Transition&) = delete;

    private:
        const RecordUnit& unit_;
    };
    mutable int transitions_ = 0;  // under way, nested

    // One per index file, whatever paths reach it.
    struct IndexSlot {
        std::shared_ptr<NtxIndex> index;
        bool writable = false;  // opened for writing, so it can be set right
    };
    struct PathUse {
        IndexSlot* slot;
        int users = 0;
    };
    // Drops `path`, and its slot when no other path reaches it.
    void forget(std::map<std::string, PathUse>::iterator path);

    SharedFile& table_;
    std::list<IndexSlot> indexes_;
    std::map<std::string, PathUse> paths_;
    std::uint64_t attachments_ = 0;
    // The slots by device and inode, in which order every change locks them:
    // every process sees the same order whatever path it reached each file by.
    std::vector<IndexSlot*> order_;
    // The unit's state between calls, kept here alone (record_unit.cpp's
    // head tells each state and the calls that move between them).
    enum class Phase { Clean, Holding, Owing };
    struct State {
        Phase phase = Phase::Clean;
        // HOLDING: the first record held; OWING: the record an instance of
        // this process appended last without keys, while none came yet.
        std::uint32_t record = 0;
        // OWING: the record's lock is held until its first write, as the
        // family's appenders hold theirs.
        bool locked = false;
        // OWING: no key of the record has gone into any index since its
        // append, not even by a write that failed or an attach; while its
        // lock is held, no other writer gives it one either.
        bool keyless = false;
    };
    State state_;
    // OWING as each instance sees it: the record it appended without keys,
    // while its first write is to come (`unwritten`) or after that write
    // failed; either way its next write gives the record its first keys.
    struct Owed {
        std::uint32_t record = 0;
        bool unwritten = false;
    };
    std::map<Instance, Owed> owed_;
    // A copy: the index whose change last counted the records other
    // processes hold, when no other change of this process came after it,
    // and how many counts in a row took that count's records since.
    const NtxIndex* countedWith_ = nullptr;
    int countsTrusted_ = 0;
    // The record this process owes keys; 0: none.
    std::uint32_t owedRecord() const { return state_.phase == Phase::Owing ? state_.record : 0; }
    // HOLDING while the table file holds records of a sole user's, else CLEAN;
    // OWING stays.
    void heldOrClean();
};

}  // namespace vldx::xbase
