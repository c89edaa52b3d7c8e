#pragma once
// The state of one table file that every instance of it in this process shares:
// one descriptor for reading and writing, the header, the record count as last
// seen, and the index files attached by any instance. Instances keep their own
// descriptors for their open-mode locks; this one carries the process's locks.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <time.h>
#include <vector>

#include "platform/runtime/status.h"
#include "xbase/dbf_header.h"
#include "xbase/file_io.h"
#include "xbase/ntx_index.h"

namespace vldx::xbase {

class SharedFile {
public:
    // The state of the file that `instanceFd` has open, made on first use,
    // when its reads and changes go through `files`.
    static Result<std::shared_ptr<SharedFile>> acquire(const std::string& path, int instanceFd, FileAccess& files);
    ~SharedFile();
    SharedFile(const SharedFile&) = delete;
    SharedFile& operator=(const SharedFile&) = delete;

    const std::string& path() const { return path_; }
    // The file was renamed by the sole instance that has it open.
    void moved(const std::string& path) { path_ = path; }
    const DbfHeader& header() const { return header_; }
    bool writable() const { return writable_; }
    // The way to the table's files, its indexes and their journals included.
    FileAccess& files() const { return *files_; }
    // The record count as last seen; refresh() looks again.
    std::uint32_t recordCount() const { return count_; }
    // Re-reads the header's record count when the file's size says that another
    // process may have changed it; costs one fstat otherwise.
    Status refresh();
    // Writes records appended by a sole user and still held here, then the
    // record count; a killed process keeps what this wrote.
    Status writePending();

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
        if (offset + header_.recordLength > mapSize_) return;
        // Every cache line the record touches, the last one included.
        constexpr std::uintptr_t kLine = 64;
        const char* at = map_ + offset;
        const char* end = at + header_.recordLength;
        for (const char* line = at - reinterpret_cast<std::uintptr_t>(at) % kLine; line < end; line += kLine)
            __builtin_prefetch(line);
        // A function of prefetches alone looks free of effects to the optimiser,
        // which then drops every call to it.
        asm volatile("" : : "r"(at));
    }
    // Writes a changed record and moves its keys in every attached index, as
    // one change: the keys first, the record last, so that after a process
    // died at any write the next open finds all of it or none (see
    // NtxIndex::change). With `newKeys` the record has no keys yet and gets
    // them (`before` is the blank record). A failure leaves the file's record
    // and the keys as before it, as far as writes still succeed.
    // Unless `sole` says no other instance or process can write, the record is
    // locked meanwhile, and a `before` that is no longer what the file holds
    // (another user changed the record since it was read) is refused with
    // Changed, nothing written.
    Status write(std::uint32_t recno, const std::string& after, const std::string& before, bool newKeys, bool sole);
    // Adds `bytes` after the last record on disk (re-read under the append lock
    // unless `sole` says no other process can write) and gives its number.
    // Without `withKeys` the record's keys are left to a later write(..., newKeys);
    // meanwhile the header names the record, so that, should this process die
    // first, the next appender or open gives it its blank keys.
    // A sole user's records are held and written in batches: by writePending(),
    // when the batch is full, before any index change and at the end.
    Result<std::uint32_t> append(const std::string& bytes, bool sole, bool withKeys = true);
    // Removes every record and empties every attached index. REQUIRES: sole user.
    Status zap();

    // Index files shared by every instance that attached them, by path; null
    // when not attached. Valid until the index is replaced or detached.
    NtxIndex* index(const std::string& path) const;
    Status attachIndex(const std::string& path, bool readOnly);
    void detachIndex(const std::string& path);
    // Puts a rebuilt index in place; instances see it at their next move.
    void replaceIndex(const std::string& path, std::shared_ptr<NtxIndex> index);
    bool hasIndexes() const { return !indexes_.empty(); }

    // Keeps other processes from opening the table while an index is rebuilt;
    // InUse when another process has it open now.
    Status excludeOtherProcesses();
    void readmitOtherProcesses();

private:
    SharedFile() = default;
    Status load(int instanceFd);
    Status stampDate();
    // Maps the file's first `size` bytes for reading; 0 unmaps.
    void mapTo(std::uint64_t size);
    // One index's part of a record change.
    struct KeyMove {
        NtxIndex* index;
        std::optional<std::string> from;
        std::optional<std::string> to;
        NtxIndex::Part part = NtxIndex::Part::Change;
    };
    Status writeRecord(std::uint32_t recno, const std::string& bytes);
    // The record as the file holds it (not as held here), for the marks of the indexes.
    Result<std::optional<std::string>> recordOnDisk(std::uint32_t recno);
    // Makes every move and then runs `then` with every index still locked or,
    // when a move fails, none (as far as writes still succeed). `thenRan`
    // tells whether it got as far as `then`.
    Status moveKeys(std::uint32_t recno, const std::vector<KeyMove>& moves, const std::function<Status()>& then,
                    bool* thenRan);
    // Each index's change runs the next one's, the last one `then`, under its lock.
    struct MoveChain {
        SharedFile* self;
        std::uint32_t recno;
        const std::vector<KeyMove>& moves;
        const std::function<Status()>& then;
        bool moved = false;
        Status from(std::size_t i);
    };
    struct RecordWrite {
        SharedFile* self;
        std::uint32_t recno;
        const std::string& bytes;
    };
    void undoKeys(std::uint32_t recno, const std::vector<KeyMove>& moves);
    NtxIndex::RecordOf recordOf();
    Status settleIndex(NtxIndex& index);
    // Takes out of `index` the keys of whole records past the count. REQUIRES: the append lock.
    Status dropKeysPastCount(NtxIndex& index);
    // Every index's keys for a record that has none yet.
    std::vector<KeyMove> keysOf(const std::string& bytes) const;
    // Gives record `recno`, appended by another process, its keys where it has
    // none: in every index, or in `only`.
    Status keyAppended(std::uint32_t recno, NtxIndex* only = nullptr);
    // With `mark`, notes that record as appended without keys yet.
    Status writeCount(std::uint32_t count, std::uint32_t mark = 0);
    // The mark of the last record appended without keys, in header bytes other
    // programs keep zero: its number, then the number mixed with a sign, so
    // that other bytes there are not taken for a mark.
    static constexpr std::size_t kMarkOffset = 16;
    static constexpr std::size_t kMarkEnd = kMarkOffset + 8;
    static constexpr std::uint32_t kMarkSign = 0x4B59454Bu;
    static std::uint32_t decodeAppendMark(const char* head)
    {
        const std::uint32_t mark = getLittle32(head + kMarkOffset);
        return (mark ^ kMarkSign) == getLittle32(head + kMarkOffset + 4) ? mark : 0;
    }

    struct IndexSlot {
        std::shared_ptr<NtxIndex> index;
        int users = 0;
        bool writable = false;  // opened for writing, so it can be set right
    };

    std::string path_;
    FileAccess* files_ = &systemFiles();
    UniqueFd fd_;
    bool writable_ = false;
    DbfHeader header_;
    std::string scratch_;  // one record, for the look at a record before it changes
    std::uint32_t count_ = 0;
    std::uint64_t knownSize_ = 0;  // size at the last consistent look; 0 when none
    std::uint64_t lastSize_ = 0;   // size at the last look
    // Reads go through a read-only mapping where it reaches: a record in index
    // order is then a copy, not a system call on a random offset.
    const char* map_ = nullptr;
    std::uint64_t mapSize_ = 0;
    std::string stamp_;  // the date bytes last written
    time_t stampChecked_ = 0;
    std::map<std::string, IndexSlot> indexes_;
    // Records pendingFirst_..count_, appended by a sole user and not yet written.
    std::string pending_;
    std::uint32_t pendingFirst_ = 0;
    std::pair<std::uint64_t, std::uint64_t> key_{};
    char head_[kHeaderFixed] = {};  // the header's fixed part as last read or written
    std::uint32_t appendMark_ = 0;
    std::uint32_t ownMark_ = 0;  // the last mark this process wrote or saw to
    // The record an instance of this process appended last without keys, while none came yet.
    std::uint32_t unkeyed_ = 0;
};

}  // namespace vldx::xbase
