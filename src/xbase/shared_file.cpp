#include "xbase/shared_file.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "xbase/file_locks.h"

namespace vldx::xbase {
namespace {

using FileKey = std::pair<std::uint64_t, std::uint64_t>;

// One thread uses the engine, so the registry needs no mutex.
std::map<FileKey, std::weak_ptr<SharedFile>>& registry()
{
    static std::map<FileKey, std::weak_ptr<SharedFile>> files;
    return files;
}

// A second open file description of the very file `fd` refers to, even if the
// name was replaced meanwhile; falls back to the path where /proc is missing.
int reopen(int fd, const std::string& path, int flags)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    int again = ::open(self.c_str(), flags | O_CLOEXEC);
    if (again < 0 && errno != EACCES && errno != EROFS) again = ::open(path.c_str(), flags | O_CLOEXEC);
    return again;
}

// A lock that waited its time in vain: the usual "in use" for the user.
Status lockStatus(const std::string& path, int err)
{
    if (err == EAGAIN) return Status::error(StatusCode::InUse, path, "locked by another user");
    return osError(StatusCode::IoError, path, "cannot lock", err);
}

// One lock byte held for one scope, waited for up to the usual patience.
class ByteLock {
public:
    ByteLock(int fd, std::int64_t byte) : fd_(fd), byte_(byte)
    {
        held_ = lockRange(fd, byte, 1, LockMode::Write, kLockPatience, &err_);
    }
    ~ByteLock()
    {
        if (held_) unlockRange(fd_, byte_, 1);
    }
    ByteLock(const ByteLock&) = delete;
    ByteLock& operator=(const ByteLock&) = delete;

    Status status(const std::string& path) const { return held_ ? Status::ok() : lockStatus(path, err_); }

private:
    int fd_;
    std::int64_t byte_;
    int err_ = 0;
    bool held_ = false;
};

// Without it two appenders could take one record number.
struct AppendLock : ByteLock {
    explicit AppendLock(int fd) : ByteLock(fd, static_cast<std::int64_t>(LockByte::Append)) {}
};

}  // namespace

Result<std::shared_ptr<SharedFile>> SharedFile::acquire(const std::string& path, int instanceFd, FileAccess& files)
{
    struct stat st {};
    if (::fstat(instanceFd, &st) != 0) return osError(StatusCode::IoError, path, "cannot stat", errno);
    const FileKey key{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    auto& known = registry();
    if (auto it = known.find(key); it != known.end()) {
        if (auto existing = it->second.lock()) return existing;
    }
    std::shared_ptr<SharedFile> file(new SharedFile());
    file->path_ = path;
    file->files_ = &files;
    file->key_ = key;
    if (Status s = file->load(instanceFd); !s) return s;
    known[key] = file;
    return file;
}

SharedFile::~SharedFile()
{
    // Instances write what they hold when they close; this is the last resort.
    (void)writePending();
    mapTo(0);
    auto& files = registry();
    auto it = files.find(key_);
    if (it != files.end() && it->second.expired()) files.erase(it);
}

Status SharedFile::load(int instanceFd)
{
    int fd = reopen(instanceFd, path_, O_RDWR);
    writable_ = fd >= 0;
    if (fd < 0) fd = reopen(instanceFd, path_, O_RDONLY);
    if (fd < 0) return osError(StatusCode::IoError, path_, "cannot open", errno);
    fd_ = UniqueFd(fd);
    // Waits while another process rebuilds an index of this table.
    if (int err = 0; !waitLock(fd, LockByte::Process, LockMode::Read, &err)) return lockStatus(path_, err);

    auto size = fileSize(fd, path_);
    if (!size) return size.status();
    std::string front(kHeaderFixed, '\0');
    std::size_t got = 0;
    if (Status s = readSomeAt(*files_, fd, front.data(), front.size(), 0, &got, path_); !s) return s;
    front.resize(got);
    std::string bytes = front;
    if (got == kHeaderFixed) {
        const std::size_t stated = DbfHeader::statedHeaderLength(front);
        bytes.assign(std::min<std::uint64_t>(stated, *size), '\0');
        if (Status s = readSomeAt(*files_, fd, bytes.data(), bytes.size(), 0, &got, path_); !s) return s;
        bytes.resize(got);
    }
    auto header = DbfHeader::parse(bytes, *size, path_);
    if (!header) return header.status();
    header_ = std::move(*header);
    scratch_.assign(header_.recordLength, ' ');
    stamp_ = bytes.substr(1, 3);
    front.resize(kHeaderFixed, '\0');
    std::memcpy(head_, front.data(), kHeaderFixed);
    appendMark_ = decodeAppendMark(head_);
    count_ = header_.wholeRecords(*size);
    knownSize_ = 0;
    if (Status s = refresh(); !s) return s;
    // Writers here put the record before the count, so a count past the
    // records the file holds means records lost from its end; showing the
    // rest would hide that, and appends would be numbered past a gap.
    if (header_.recordCount > count_)
        return Status::error(StatusCode::Corrupt, path_,
                             "the header counts " + std::to_string(header_.recordCount) +
                                 " records but the file holds only " + std::to_string(count_) +
                                 "; restore the table from a backup");
    mapTo(lastSize_);
    return Status::ok();
}

void SharedFile::mapTo(std::uint64_t size)
{
    if (map_) ::munmap(const_cast<char*>(map_), mapSize_);
    map_ = nullptr;
    mapSize_ = 0;
    if (size == 0) return;
    void* at = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd_.get(), 0);
    if (at == MAP_FAILED) return;  // reads fall back to pread
    map_ = static_cast<const char*>(at);
    mapSize_ = size;
}

Status SharedFile::refresh()
{
    // Held records mean a sole user: no other process changed the file.
    if (!pending_.empty()) return Status::ok();
    auto size = fileSize(fd_.get(), path_);
    if (!size) return size.status();
    if (*size == knownSize_) return Status::ok();
    lastSize_ = *size;
    // The count and the mark of the last append, in one read.
    if (Status s = readAt(*files_, fd_.get(), head_ + kCountOffset, kMarkEnd - kCountOffset, kCountOffset, path_); !s)
        return s;
    header_.recordCount = getLittle32(head_ + kCountOffset);
    appendMark_ = decodeAppendMark(head_);
    count_ = header_.wholeRecords(*size);
    // Between an appender's record write and its count write the size and the
    // count disagree: such a look is not remembered, so the next one reads again.
    const std::uint64_t exact = header_.headerLength + std::uint64_t{header_.recordCount} * header_.recordLength;
    knownSize_ = (*size == exact || *size == exact + 1) ? *size : 0;
    return Status::ok();
}

Status SharedFile::read(std::uint32_t recno, char* out)
{
    assert(recno >= 1 && recno <= count_);
    if (isPending(recno)) {
        std::memcpy(out, pending_.data() + std::size_t{recno - pendingFirst_} * header_.recordLength,
                    header_.recordLength);
        return Status::ok();
    }
    const std::uint64_t offset = header_.recordOffset(recno);
    const std::uint64_t end = offset + header_.recordLength;
    // Records appended since the mapping are read with pread until the file
    // has grown enough to be worth mapping again.
    if (end > mapSize_ && lastSize_ >= end && lastSize_ >= mapSize_ + mapSize_ / 4 + (1u << 20)) mapTo(lastSize_);
    if (end <= mapSize_) {
        std::memcpy(out, map_ + offset, header_.recordLength);
        return Status::ok();
    }
    return readAt(*files_, fd_.get(), out, header_.recordLength, offset, path_);
}

Status SharedFile::readRecords(std::uint32_t first, std::uint32_t count, char* out)
{
    assert(first >= 1 && std::uint64_t{first} + count <= std::uint64_t{count_} + 1);
    const std::size_t length = header_.recordLength;
    std::uint32_t fromFile = count;
    if (!pending_.empty() && first + count > pendingFirst_)
        fromFile = first >= pendingFirst_ ? 0 : pendingFirst_ - first;
    if (fromFile > 0) {
        if (Status s =
                readAt(*files_, fd_.get(), out, std::size_t{fromFile} * length, header_.recordOffset(first), path_);
            !s)
            return s;
    }
    for (std::uint32_t recno = first + fromFile; recno < first + count; ++recno) {
        if (Status s = read(recno, out + std::size_t{recno - first} * length); !s) return s;
    }
    return Status::ok();
}

Status SharedFile::stampDate()
{
    const time_t now = ::time(nullptr);
    if (now == stampChecked_) return Status::ok();
    stampChecked_ = now;
    std::string today = todayStamp();
    if (today == stamp_) return Status::ok();
    if (Status s = writeAt(*files_, fd_.get(), today.data(), today.size(), 1, path_); !s) return s;
    stamp_ = std::move(today);
    return Status::ok();
}

Status SharedFile::write(std::uint32_t recno, const std::string& after, const std::string& before, bool newKeys,
                         bool sole)
{
    if (!writable_) return Status::error(StatusCode::ReadOnly, path_, "the file cannot be written");
    // In shared use the record is held while it changes, and a copy that no
    // longer is what the file holds would undo another user's change and move
    // keys the record no longer has.
    std::optional<ByteLock> held;
    if (!sole && !isPending(recno)) {
        held.emplace(fd_.get(), kRecordLocks + recno);
        if (Status s = held->status(path_); !s) return s;
        if (Status s = read(recno, scratch_.data()); !s) return s;
        if (std::memcmp(scratch_.data(), before.data(), header_.recordLength) != 0)
            return Status::error(StatusCode::Changed, path_,
                                 "record " + std::to_string(recno) + " was changed by another user since it was read");
    }
    // Only a record still held here is sure to have no keys: one in the file
    // may have had its blank keys from another appender or opener meanwhile.
    const bool keyless = newKeys && isPending(recno);
    std::vector<KeyMove> moves;
    for (const auto& [path, slot] : indexes_) {
        const KeyExpression& expr = slot.index->expression();
        std::string oldKey = expr.evaluate(before);
        std::string newKey = expr.evaluate(after);
        if (oldKey != newKey || newKeys)
            moves.push_back({slot.index.get(), std::move(oldKey), std::move(newKey),
                             !newKeys  ? NtxIndex::Part::Change
                             : keyless ? NtxIndex::Part::FirstKeys
                                       : NtxIndex::Part::FirstKeysInFile});
    }
    if (moves.empty()) return writeRecord(recno, after);
    // Keys first, record last, every index locked until the record is
    // written: a process that dies before leaves marks that make the indexes
    // agree with the old record again.
    const RecordWrite write{this, recno, after};
    bool recordTried = false;
    const Status s = moveKeys(
        recno, moves, [&write] { return write.self->writeRecord(write.recno, write.bytes); }, &recordTried);
    if (!s && recordTried) {
        // Put back what a write cut short may have left.
        if (isPending(recno))
            std::memcpy(pending_.data() + std::size_t{recno - pendingFirst_} * header_.recordLength, before.data(),
                        header_.recordLength);
        else
            (void)writeAt(*files_, fd_.get(), before.data(), before.size(), header_.recordOffset(recno), path_);
        undoKeys(recno, moves);
    }
    // Else, should the undo have failed too, the next append gives it its keys.
    if (s && newKeys && recno == unkeyed_) unkeyed_ = 0;
    return s;
}

Status SharedFile::writeRecord(std::uint32_t recno, const std::string& bytes)
{
    if (isPending(recno)) {
        std::memcpy(pending_.data() + std::size_t{recno - pendingFirst_} * header_.recordLength, bytes.data(),
                    header_.recordLength);
        // Keys never point at a record that the file does not hold yet.
        return indexes_.empty() ? Status::ok() : writePending();
    }
    if (Status s = stampDate(); !s) return s;
    return writeAt(*files_, fd_.get(), bytes.data(), bytes.size(), header_.recordOffset(recno), path_);
}

Result<std::optional<std::string>> SharedFile::recordOnDisk(std::uint32_t recno)
{
    if (recno > count_ || isPending(recno)) {
        if (!pending_.empty()) return std::optional<std::string>();
        if (Status s = refresh(); !s) return s;
        if (recno > count_) return std::optional<std::string>();
    }
    std::string bytes(header_.recordLength, ' ');
    if (Status s = read(recno, bytes.data()); !s) return s;
    return std::optional<std::string>(std::move(bytes));
}

Status SharedFile::moveKeys(std::uint32_t recno, const std::vector<KeyMove>& moves, const std::function<Status()>& then,
                            bool* thenRan)
{
    MoveChain chain{this, recno, moves, then};
    const Status s = chain.from(0);
    if (thenRan) *thenRan = chain.moved;
    // All of them: an appended record gets its blank keys in every index.
    if (!s && !chain.moved) undoKeys(recno, moves);
    return s;
}

Status SharedFile::MoveChain::from(std::size_t i)
{
    if (i == moves.size()) {
        moved = true;
        return then ? then() : Status::ok();
    }
    const KeyMove& move = moves[i];
    // Small enough a capture for std::function to hold without allocating.
    return move.index->change(recno, move.from, move.to, self->recordOf(), move.part,
                              [this, i] { return from(i + 1); });
}

void SharedFile::undoKeys(std::uint32_t recno, const std::vector<KeyMove>& moves)
{
    // A failure here leaves the marks of the change in the headers, which the
    // next change or open plays as after a killed process.
    for (const KeyMove& move : moves)
        (void)move.index->change(recno, move.to, move.from, recordOf(), NtxIndex::Part::Undo);
}

NtxIndex::RecordOf SharedFile::recordOf()
{
    return [this](std::uint32_t recno) { return recordOnDisk(recno); };
}

Status SharedFile::settleIndex(NtxIndex& index)
{
    AppendLock lock(fd_.get());
    if (Status s = lock.status(path_); !s) return s;
    if (Status s = index.change(0, std::nullopt, std::nullopt, recordOf()); !s) return s;
    if (Status s = refresh(); !s) return s;
    if (Status s = dropKeysPastCount(index); !s) return s;
    // A record this process appended gets its keys from the instance that appended it.
    return appendMark_ != 0 && appendMark_ != ownMark_ ? keyAppended(appendMark_, &index) : Status::ok();
}

Status SharedFile::dropKeysPastCount(NtxIndex& index)
{
    // Whole records past the count are no records (a cut append leaves one,
    // another program may leave many), and under the append lock no appender
    // of ours is between its record and its count. Keys that lead there would
    // lead to the records appended there later: the keys of the bytes there
    // and blank keys go.
    const std::uint64_t end = header_.headerLength + std::uint64_t{count_} * header_.recordLength;
    if (lastSize_ < end + header_.recordLength) return Status::ok();
    const std::uint64_t past = std::min<std::uint64_t>((lastSize_ - end) / header_.recordLength, UINT32_MAX - count_);
    const std::string blank(header_.recordLength, ' ');
    std::string bytes(header_.recordLength, ' ');
    for (std::uint64_t i = 1; i <= past; ++i) {
        const auto recno = static_cast<std::uint32_t>(count_ + i);
        if (Status s = readAt(*files_, fd_.get(), bytes.data(), bytes.size(), header_.recordOffset(recno), path_); !s)
            return s;
        for (const std::string* record : {static_cast<const std::string*>(&bytes), &blank}) {
            const Status s = index.remove({index.expression().evaluate(*record), recno});
            if (!s && s.code() != StatusCode::NotFound) return s;
        }
    }
    return Status::ok();
}

std::vector<SharedFile::KeyMove> SharedFile::keysOf(const std::string& bytes) const
{
    std::vector<KeyMove> moves;
    for (const auto& [path, slot] : indexes_)
        moves.push_back({slot.index.get(), std::nullopt, slot.index->expression().evaluate(bytes)});
    return moves;
}

Status SharedFile::keyAppended(std::uint32_t recno, NtxIndex* only)
{
    if (only) return only->change(recno, std::nullopt, std::nullopt, recordOf(), NtxIndex::Part::Settle);
    for (const auto& [path, slot] : indexes_) {
        if (Status s = slot.index->change(recno, std::nullopt, std::nullopt, recordOf(), NtxIndex::Part::Settle); !s)
            return s;
    }
    ownMark_ = recno;  // seen to
    return Status::ok();
}

Result<std::uint32_t> SharedFile::append(const std::string& bytes, bool sole, bool withKeys)
{
    if (!writable_) return Status::error(StatusCode::ReadOnly, path_, "the file cannot be written");
    if (sole) {
        // Enough records to make one write worth it, few enough to stay small.
        constexpr std::size_t kPendingBytes = 128 * 1024;
        if (pending_.size() + bytes.size() > kPendingBytes) {
            if (Status s = writePending(); !s) return s;
        }
        if (count_ == UINT32_MAX) return Status::error(StatusCode::InvalidArgument, path_, "the table is full");
        if (withKeys && !indexes_.empty()) {
            if (Status s = writePending(); !s) return s;
        }
        if (pending_.empty()) pendingFirst_ = count_ + 1;
        pending_ += bytes;
        const std::uint32_t recno = ++count_;
        header_.recordCount = recno;
        if (withKeys && !indexes_.empty()) {
            const std::vector<KeyMove> moves = keysOf(bytes);
            bool recordTried = false;
            const Status s = moveKeys(
                recno, moves, [this] { return writePending(); }, &recordTried);
            if (!s && recordTried) undoKeys(recno, moves);
            if (!s) {
                pending_.resize(pending_.size() - bytes.size());
                count_ = header_.recordCount = recno - 1;
                return s;
            }
        }
        return recno;
    }
    if (Status s = writePending(); !s) return s;
    AppendLock lock(fd_.get());
    if (Status s = lock.status(path_); !s) return s;
    // Another process may have appended: the size tells, since appends only
    // ever grow the file and everything else needs an exclusive open.
    if (Status s = refresh(); !s) return s;
    const std::uint32_t recno = count_ + 1;
    if (recno == 0) return Status::error(StatusCode::InvalidArgument, path_, "the table is full");
    // The record another process appended last may be one whose keys never came;
    // one of this process's that still has none gets them before the mark names another.
    const bool ownUnkeyed = !withKeys && appendMark_ == ownMark_ && appendMark_ == unkeyed_;
    if (!indexes_.empty() && appendMark_ != 0 && (appendMark_ != ownMark_ || ownUnkeyed) && appendMark_ < recno)
        if (Status s = keyAppended(appendMark_); !s) return s;
    // With keys, the indexes learn of the record before the file holds it;
    // without, the header names it, so that the next appender or open gives
    // it its keys should this process die before it does.
    const std::uint32_t mark = withKeys || indexes_.empty() ? 0 : recno;
    const auto writeTail = [&] {
        // Without keys the header names the record before the file holds it:
        // a program that counts records by the file's size takes it up after
        // a cut before the count, and the next open here then gives it keys.
        if (mark != 0)
            if (Status s = writeCount(recno - 1, mark); !s) return s;
        // Record first, count second: a reader or a crash in between sees the
        // old count and ignores the bytes past it.
        std::string tail = bytes;
        tail.push_back(kEndMark);
        Status written = writeAt(*files_, fd_.get(), tail.data(), tail.size(), header_.recordOffset(recno), path_);
        if (written) written = writeCount(recno, mark);
        return written;
    };
    const std::vector<KeyMove> moves = withKeys ? keysOf(bytes) : std::vector<KeyMove>();
    bool recordTried = moves.empty();
    const Status s = moves.empty() ? writeTail() : moveKeys(recno, moves, writeTail, &recordTried);
    if (!s) {
        if (recordTried) undoKeys(recno, moves);
        return s;
    }
    if (!withKeys && !indexes_.empty()) unkeyed_ = recno;
    return recno;
}

Status SharedFile::writePending()
{
    if (pending_.empty()) return Status::ok();
    pending_.push_back(kEndMark);
    const Status s =
        writeAt(*files_, fd_.get(), pending_.data(), pending_.size(), header_.recordOffset(pendingFirst_), path_);
    pending_.pop_back();
    if (!s) return s;
    // Held until the count is written too, so that a failure leaves them to the next try.
    // The last may be a record whose keys never came (its change failed): the
    // mark leaves it to the next open.
    if (Status counted = writeCount(count_, indexes_.empty() ? 0 : count_); !counted) return counted;
    pending_.clear();
    return Status::ok();
}

Status SharedFile::writeCount(std::uint32_t count, std::uint32_t mark)
{
    // From the date to the mark, keeping the bytes between as the file has them.
    char head[kHeaderFixed];
    std::memcpy(head, head_, sizeof head);
    std::string today = todayStamp();
    std::memcpy(head + 1, today.data(), 3);
    putLittle32(head + kCountOffset, count);
    if (mark != 0) {
        putLittle32(head + kMarkOffset, mark);
        putLittle32(head + kMarkOffset + 4, mark ^ kMarkSign);
    }
    if (Status s = writeAt(*files_, fd_.get(), head + 1, kMarkEnd - 1, 1, path_); !s) return s;
    std::memcpy(head_, head, sizeof head);
    if (mark != 0) appendMark_ = ownMark_ = mark;
    stamp_ = std::move(today);
    header_.recordCount = count;
    count_ = count;
    knownSize_ = header_.headerLength + std::uint64_t{count} * header_.recordLength + 1;
    lastSize_ = std::max(lastSize_, knownSize_);
    return Status::ok();
}

Status SharedFile::zap()
{
    if (!writable_) return Status::error(StatusCode::ReadOnly, path_, "the file cannot be written");
    pending_.clear();
    char head[7];
    const std::string today = todayStamp();
    std::memcpy(head, today.data(), 3);
    putLittle32(head + 3, 0);
    if (Status s = writeAt(*files_, fd_.get(), head, sizeof head, 1, path_); !s) return s;
    const char mark = kEndMark;
    if (Status s = writeAt(*files_, fd_.get(), &mark, 1, header_.headerLength, path_); !s) return s;
    mapTo(0);  // pages past the new end would fault
    if (const int err = files_->truncate(fd_.get(), path_, header_.headerLength + 1))
        return osError(StatusCode::IoError, path_, "cannot shorten the file", err);
    header_.recordCount = 0;
    count_ = 0;
    knownSize_ = header_.headerLength + 1;
    lastSize_ = knownSize_;
    for (auto& [path, slot] : indexes_) {
        const std::string expr = slot.index->expression().text();
        if (Status s = NtxIndex::build(path, expr, header_.fields, {}, *files_); !s) return s;
        auto rebuilt = NtxIndex::open(path, header_.fields, false, *files_);
        if (!rebuilt) return rebuilt.status();
        slot.index = *rebuilt;
    }
    return Status::ok();
}

NtxIndex* SharedFile::index(const std::string& path) const
{
    auto it = indexes_.find(path);
    return it == indexes_.end() ? nullptr : it->second.index.get();
}

Status SharedFile::attachIndex(const std::string& path, bool readOnly)
{
    auto it = indexes_.find(path);
    if (it == indexes_.end()) {
        // Opened for writing whenever the table can be written, since the slot
        // serves every instance, also ones that open later for writing.
        auto opened = NtxIndex::open(path, header_.fields, !writable_, *files_);
        const bool canWrite = opened && writable_;
        if (!opened && writable_ && readOnly) opened = NtxIndex::open(path, header_.fields, true, *files_);
        if (!opened) return opened.status();
        it = indexes_.emplace(path, IndexSlot{*opened, 0, canWrite}).first;
    }
    // A process that died within a record change may have left this index
    // apart from the table, also since this process attached it: every open
    // looks, not only the first.
    if (it->second.writable)
        if (Status s = settleIndex(*it->second.index); !s) {
            if (it->second.users == 0) indexes_.erase(it);
            return s;
        }
    ++it->second.users;
    return Status::ok();
}

void SharedFile::detachIndex(const std::string& path)
{
    auto it = indexes_.find(path);
    if (it != indexes_.end() && --it->second.users <= 0) indexes_.erase(it);
}

void SharedFile::replaceIndex(const std::string& path, std::shared_ptr<NtxIndex> index)
{
    indexes_[path].index = std::move(index);
}

Status SharedFile::excludeOtherProcesses()
{
    int err = 0;
    if (tryLock(fd_.get(), LockByte::Process, LockMode::Write, &err)) return Status::ok();
    if (err == EAGAIN || err == EACCES)
        return Status::error(StatusCode::InUse, path_, "the table is open in another program");
    return osError(StatusCode::IoError, path_, "cannot lock", err);
}

void SharedFile::readmitOtherProcesses()
{
    // Going back to a read lock is a conversion, so the process never lets go of it.
    tryLock(fd_.get(), LockByte::Process, LockMode::Read);
}

}  // namespace vldx::xbase
