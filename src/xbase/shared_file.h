#pragma once
// The table file that every instance of it in this process shares: one
// descriptor for reading and writing, the header, the record count as last
// seen. Instances keep their own descriptors for their open-mode locks; this
// one carries the process's locks. It knows nothing of indexes.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <time.h>
#include <vector>

#include "platform/runtime/status.h"
#include "xbase/dbf_header.h"
#include "xbase/file_io.h"
#include "xbase/file_locks.h"
#include "xbase/share_marks.h"
#include "xbase/torn_mark.h"

namespace vldx::xbase {

class SharedFile {
public:
    // The file at `path`, its reads and changes going through `files`; load() opens it.
    SharedFile(std::string path, FileAccess& files) : path_(std::move(path)), files_(&files) {}
    // Opens again for the process the file that `instanceFd` has open, marks
    // the process's open of it for other programs, exclusive for an exclusive
    // open, and reads its header.
    Status load(int instanceFd, bool exclusive);
    ~SharedFile();
    SharedFile(const SharedFile&) = delete;
    SharedFile& operator=(const SharedFile&) = delete;

    const std::string& path() const { return path_; }
    // The file was renamed by the sole instance that has it open.
    void moved(const std::string& path) { path_ = path; }
    const DbfHeader& header() const { return header_; }
    bool writable() const { return writable_; }
    // The process's marks of its open for other programs.
    ShareMarks& marks() { return marks_; }
    // The way to the table's files, its indexes and their journals included.
    FileAccess& files() const { return *files_; }
    // The records as last seen: every whole record in the file, whatever the
    // header counts, as the DBFNTX family counts them in shared use.
    // refresh() looks again.
    std::uint32_t recordCount() const { return count_; }
    // Looks at the file's size, and at the header when it changed; costs one fstat otherwise.
    Status refresh();

    // REQUIRES: 1 <= recno <= recordCount(); `out` holds recordLength bytes.
    Status read(std::uint32_t recno, char* out);
    // Records first..first+count-1 in one go, read from the file rather than
    // the mapping, so that a pass over a large table does not take its whole
    // size in memory. REQUIRES: first + count - 1 <= recordCount().
    Status readRecords(std::uint32_t first, std::uint32_t count, char* out);
    bool isPending(std::uint32_t recno) const { return recno >= pendingFirst_ && recno <= count_ && !pending_.empty(); }
    // A hint that record `recno` will be read soon; does nothing beyond the mapping.
    void prefetch(std::uint32_t recno) const
    {
        if (recno < 1 || recno > count_) return;
        const std::uint64_t offset = header_.recordOffset(recno);
        if (!map_.reaches(offset + header_.recordLength)) return;
        // Every cache line the record touches, the last one included.
        constexpr std::uintptr_t kLine = 64;
        const char* at = map_.data() + offset;
        const char* end = at + header_.recordLength;
        for (const char* line = at - reinterpret_cast<std::uintptr_t>(at) % kLine; line < end; line += kLine)
            __builtin_prefetch(line);
        // A function of prefetches alone looks free of effects to the optimiser,
        // which then drops every call to it.
        asm volatile("" : : "r"(at));
    }
    // Removes every record. REQUIRES: sole user.
    Status zap();
    // One lock of the file held for one scope, waited for up to the usual patience.
    class ByteLock {
    public:
        ByteLock(const SharedFile& file, const LockSpan& lock, LockMode mode = LockMode::Write);
        ~ByteLock();
        ByteLock(const ByteLock&) = delete;
        ByteLock& operator=(const ByteLock&) = delete;
        Status status() const;

    private:
        const SharedFile& file_;
        LockSpan lock_;
        int err_ = 0;
    };
    // Record `recno`'s lock, the one other xBase programs take for it, held
    // by this process until unlockRecord(); one held already is not taken twice.
    Status lockRecord(std::uint32_t recno);
    void unlockRecord(std::uint32_t recno);
    // Changed when `before` is no longer what the file holds for record `recno`.
    Status checkUnchanged(std::uint32_t recno, const std::string& before);
    // Appends `bytes` after the last whole record under the append lock other
    // programs take, held from the look at the size to the count's write and
    // no longer: the record, then the count. With `lockIt` the new record's
    // lock is taken under it too and stays held (see lockRecord); while
    // another user's file lock keeps it, the append lock goes and the append
    // tries again, up to the usual patience. REQUIRES: a shared user.
    Result<std::uint32_t> appendShared(const std::string& bytes, bool lockIt);
    // refresh() under a read lock on the append lock other programs take, so
    // that no append of theirs is half seen and a share's cache of the file is fresh.
    Status refreshBetweenAppends();
    // Makes a share's cache of the file fresh, for a read of records under
    // another file's lock: takes again a lock this process holds anyway.
    Status freshen();
    // refresh() under another file's lock, after freshen(): that lock does
    // not make a share's cache of this file fresh.
    Status refreshUnderOtherLock();
    // Another process holds record `recno`'s lock (the one other xBase
    // programs take): it is changing the record, or appended it and its keys
    // are yet to come.
    bool recordLockedElsewhere(std::uint32_t recno) const;
    // The same, or another process holds the append lock: an appender at
    // work may owe the record its keys.
    bool heldElsewhere(std::uint32_t recno) const;
    // How many of records 1..last other processes hold locks on (their own
    // or the file's), counted until there are `enough`; with `trustLast`,
    // those found held at the last count are counted without a look again.
    std::uint32_t recordsLockedElsewhere(std::uint32_t last, std::uint32_t enough, bool trustLast) const;
    // How many of records 1..last this process holds the locks of.
    std::uint32_t recordsLockedHere(std::uint32_t last) const
    {
        return static_cast<std::uint32_t>(
            std::count_if(lockedRecords_.begin(), lockedRecords_.end(), [last](std::uint32_t r) { return r <= last; }));
    }
    // This process holds some record's lock.
    bool locksRecords() const { return !lockedRecords_.empty(); }
    bool locksRecord(std::uint32_t recno) const
    {
        return std::find(lockedRecords_.begin(), lockedRecords_.end(), recno) != lockedRecords_.end();
    }

    // The record as the file holds it (not as held here); none when the file holds no such record.
    Result<std::optional<std::string>> recordOnDisk(std::uint32_t recno);
    // Corrupt when the header counted more records than the file held whole
    // at the last refresh(): records lost from its end.
    Status checkLost() const;
    // Record `recno` read from the file, also past the count.
    Status readFromFile(std::uint32_t recno, char* out);
    // Writes record `recno` (REQUIRES: one the count takes in) over `before`,
    // which a failed write puts back, or changes it where held here.
    Status writeRecord(std::uint32_t recno, const std::string& bytes, const std::string& before);
    // Puts `before` back where record `recno` is held here, after its held records failed to reach the file.
    void restoreHeld(std::uint32_t recno, const std::string& before);
    // A record that a failed write left half old, half new, since its old
    // bytes could not be written back either, until it is written whole; 0
    // when none is known. The mark beside the table (see torn_mark.h) names
    // it for every process, as a check of its bytes: the record that holds
    // those bytes now, whatever its number, and none once no record does.
    // With `renumbered`, the bytes could not be read when it was marked and
    // the table has had records added or removed since: the mark names the
    // number it had then.
    struct Torn {
        std::uint32_t recno = 0;
        bool renumbered = false;
    };
    Torn tornRecord();
    // This process named record `recno` half written at its last failed write.
    bool marksTorn(std::uint32_t recno) const
    {
        return recno != 0 && (recno == tornHere_ || (mark_ && mark_->recno == recno));
    }
    // Writes record `recno`, the one past the last, with the end mark after it; the count is not changed.
    Status writeAppended(std::uint32_t recno, const std::string& bytes);
    // An append, or the first write of a record appended blank, refused with
    // `failure` after record `recno` went into the file: where the file (or
    // the records held here) still holds `added` for it, the record is marked
    // deleted, its deletion flag alone, which moves no key, so that no record
    // the user was told is not there stays among the others. Gives `failure`,
    // saying so where it marked it; `marked`, when given, gets whether it did.
    // REQUIRES: the caller holds the record's lock, the file lock or an
    // exclusive open.
    Status leaveDeleted(std::uint32_t recno, const std::string& added, const Status& failure, bool* marked = nullptr);
    // Writes the header's date and record count, as the family's programs write them.
    Status writeCount(std::uint32_t count);
    // refresh() under the family's append lock, and the header's count, read
    // afresh, raised to the whole records the file holds where it is below
    // them (a Clipper-compatible program's records past it), so that every
    // program that counts by the header sees them all.
    Status countEveryRecord();

    // A sole user's appended records are held here and written in batches.
    bool holdsRecords() const { return !pending_.empty(); }
    // The first record held (REQUIRES: holdsRecords()).
    std::uint32_t firstHeld() const { return pendingFirst_; }
    // Holding `size` more bytes would pass the batch's size.
    bool holdIsFull(std::size_t size) const;
    // Holds `bytes` as the record after the last; gives its number. REQUIRES: the table not full.
    std::uint32_t hold(const std::string& bytes);
    // Forgets the last record held.
    void dropLastHeld();
    // Writes the records held here, then the record count; a killed process keeps what this wrote.
    Status writePending();

    // Keeps other processes from opening the table while an index is rebuilt;
    // InUse when another process has it open now.
    Status excludeOtherProcesses();
    void readmitOtherProcesses();

private:
    Status stampDate();
    // Names a record left half written beside the table, or else in this
    // process only, and says so in `failure`.
    Status markTorn(std::uint32_t recno, const Status& failure);
    // Record `recno` was written whole: a mark of it, as this process knows it, goes.
    void clearTorn(std::uint32_t recno);
    // Records first..last were written whole past the count: a mark naming one
    // of them (left by a record since taken off the end) no longer holds.
    void clearTornIn(std::uint32_t first, std::uint32_t last);
    // Which record holds the bytes `check` tells of; 0 when none does.
    std::uint32_t findTorn(std::uint32_t check);
    // Maps the file's first `size` bytes for reading; 0 unmaps.
    void mapTo(std::uint64_t size);
    const std::string& today();

    std::string path_;
    FileAccess* files_ = &systemFiles();
    UniqueFd fd_;
    bool writable_ = false;
    ShareMarks marks_;
    DbfHeader header_;
    std::string scratch_;  // one record, for the look at a record before it changes
    std::uint32_t count_ = 0;
    std::uint64_t knownSize_ = 0;  // size at the last look that read the header; 0 when none
    std::uint64_t lastSize_ = 0;   // size at the last look
    // Reads go through a read-only mapping where it reaches: a record in index
    // order is then a copy, not a system call on a random offset. None where
    // it could not be made: reads within its size then go through read calls.
    FileMapping map_;
    std::string stamp_;  // the date bytes last written
    std::string today_;  // today's date bytes, worked out at todayAt_
    time_t todayAt_ = 0;
    // Records pendingFirst_..count_, appended by a sole user and not yet written.
    std::string pending_;
    std::uint32_t pendingFirst_ = 0;
    char head_[kHeaderFixed] = {};                      // the header's fixed part as last read or written
    std::optional<TornMark> mark_;                      // the mark beside the table as last read or written here
    std::uint32_t tornHere_ = 0;                        // a record this process could not mark there
    std::vector<std::uint32_t> lockedRecords_;          // the records whose locks this process holds
    mutable std::vector<std::uint32_t> heldElsewhere_;  // records found locked elsewhere at the last count
};

}  // namespace vldx::xbase
