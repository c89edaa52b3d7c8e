#include "xbase/shared_file.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "xbase/file_locks.h"

namespace vldx::xbase {
namespace {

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

// Each process's hold on its file state (see LockByte::Process).
constexpr LockSpan kProcessLock = byteLock(static_cast<std::int64_t>(LockByte::Process));

}  // namespace

SharedFile::ByteLock::ByteLock(const SharedFile& file, const LockSpan& lock, LockMode mode) : file_(file), lock_(lock)
{
    err_ = file.files_->lock(file.fd_.get(), file.path_, lock, mode, kLockPatience);
}

SharedFile::ByteLock::~ByteLock()
{
    if (err_ == 0) file_.files_->unlock(file_.fd_.get(), file_.path_, lock_);
}

Status SharedFile::ByteLock::status() const { return err_ == 0 ? Status::ok() : lockStatus(file_.path_, err_); }

SharedFile::~SharedFile() { mapTo(0); }

Status SharedFile::load(int instanceFd, bool exclusive)
{
    int fd = reopen(instanceFd, path_, O_RDWR);
    writable_ = fd >= 0;
    if (fd < 0) fd = reopen(instanceFd, path_, O_RDONLY);
    if (fd < 0) return osError(StatusCode::IoError, path_, "cannot open", errno);
    fd_ = UniqueFd(fd);
    // Waits while another process rebuilds an index of this table, which
    // holds the table's marks exclusively meanwhile.
    const auto admitted = [&] { return files_->lock(fd, path_, kProcessLock, LockMode::Read, kLockPatience); };
    if (const int err = admitted()) return lockStatus(path_, err);
    // The marks go on the process's own description, which every instance
    // shares, before any other lock there: letting go of a flock() that spans
    // the file may let go of them too.
    files_->unlock(fd, path_, kProcessLock);
    if (Status s = marks_.take(*files_, fd, path_, path_, exclusive); !s) return s;
    if (const int err = admitted()) return lockStatus(path_, err);

    auto size = fileSize(*files_, fd, path_);
    if (!size) return size.status();
    std::string front(kHeaderFixed, '\0');
    std::size_t got = 0;
    if (Status s = readSomeAt(*files_, fd, front.data(), front.size(), 0, &got, path_); !s) return s;
    front.resize(got);
    std::string bytes = front;
    if (got == kHeaderFixed) {
        // Never less than the fixed front: a stated length inside it is
        // what parse() has to name, not a file too short.
        const std::size_t stated = std::max<std::size_t>(DbfHeader::statedHeaderLength(front), kHeaderFixed);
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
    mark_ = readTornMark(*files_, path_);
    count_ = header_.wholeRecords(*size);
    knownSize_ = 0;
    if (Status s = refresh(); !s) return s;
    // A count past the whole records is records lost, unless the size seen
    // was a share's stale one: under the append lock, which makes it fresh,
    // the look is made again. A read lock keeps appenders out as well, and a
    // file open for reading only can take it.
    if (header_.recordCount > count_)
        if (Status s = refreshBetweenAppends(); !s) return s;
    if (Status s = checkLost(); !s) return s;
    mapTo(lastSize_);
    return Status::ok();
}

Status SharedFile::checkLost() const
{
    // Every writer puts a record before the count that takes it in, so a
    // count past the records the file holds means records lost from its end;
    // showing the rest would hide that.
    if (header_.recordCount > count_)
        return Status::error(StatusCode::Corrupt, path_,
                             "the header counts " + std::to_string(header_.recordCount) +
                                 " records but the file holds only " + std::to_string(count_) +
                                 "; restore the table from a backup");
    return Status::ok();
}

void SharedFile::mapTo(std::uint64_t size)
{
    // Only records the count takes in are read through it, and the file
    // holds those, so no page past its end is touched.
    map_.mapTo(fd_.get(), size);
}

SharedFile::Torn SharedFile::tornRecord()
{
    // A record held here is a new one, whatever a mark left from before says.
    if (tornHere_ != 0) return {isPending(tornHere_) ? 0 : tornHere_};
    // Another process may have marked a record since: the mark is read again.
    mark_ = readTornMark(*files_, path_);
    if (!mark_) return {};
    const TornMark mark = *mark_;
    if (!mark.check) return {mark.recno, mark.count != count_};
    if (mark.recno >= 1 && mark.recno <= count_ && !isPending(mark.recno)) {
        if (Status s = read(mark.recno, scratch_.data()); s && recordCheck(scratch_) == *mark.check)
            return {mark.recno};
    }
    // Written whole since, or renumbered by another program's pack: the
    // record that holds those bytes now, if any does.
    const std::uint32_t now = findTorn(*mark.check);
    if (now == 0 && writable_) {
        removeTornMark(*files_, path_);
        mark_.reset();
    }
    return {now};
}

std::uint32_t SharedFile::findTorn(std::uint32_t check)
{
    const std::size_t length = header_.recordLength;
    const std::uint32_t perBlock = static_cast<std::uint32_t>(std::max<std::size_t>(1, (64 * 1024) / length));
    std::string block(std::size_t{perBlock} * length, ' ');
    for (std::uint32_t first = 1; first <= count_; first += perBlock) {
        const std::uint32_t n = std::min(perBlock, count_ - first + 1);
        if (!readRecords(first, n, block.data())) return 0;
        for (std::uint32_t i = 0; i < n; ++i)
            if (recordCheck(std::string_view(block.data() + std::size_t{i} * length, length)) == check)
                return first + i;
    }
    return 0;
}

Status SharedFile::refresh()
{
    // Held records mean a sole user: no other process changed the file.
    if (!pending_.empty()) return Status::ok();
    auto size = fileSize(*files_, fd_.get(), path_);
    if (!size) return size.status();
    if (*size == knownSize_) return Status::ok();
    lastSize_ = *size;
    // The header's count, for a look at records lost from the end.
    if (Status s = readAt(*files_, fd_.get(), head_ + kCountOffset, 4, kCountOffset, path_); !s) return s;
    header_.recordCount = getLittle32(head_ + kCountOffset);
    // Every whole record is a record, whatever the header counts: programs
    // that count by the file's size take them up, and write the count later
    // or from an older copy of the header.
    count_ = header_.wholeRecords(*size);
    knownSize_ = *size;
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
    if (end > map_.size() && lastSize_ >= end) mapTo(lastSize_);
    if (map_.reaches(end)) {
        if (Status s = readMappedAt(*files_, fd_.get(), map_.data(), out, header_.recordLength, offset, path_); !s)
            return s;
        // The system shows the part of the file's last page past a cut made
        // since as zeros; a record's flag is never one, so only then is the
        // file asked where it ends.
        if (out[0] != '\0') return Status::ok();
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

const std::string& SharedFile::today()
{
    // The time zone's rules cost more than an append's write: once a second.
    const time_t now = ::time(nullptr);
    if (now != todayAt_) {
        today_ = todayStamp();
        todayAt_ = now;
    }
    return today_;
}

Status SharedFile::stampDate()
{
    const std::string& today = this->today();
    if (today == stamp_) return Status::ok();
    if (Status s = writeAt(*files_, fd_.get(), today.data(), today.size(), 1, path_); !s) return s;
    stamp_ = today;
    return Status::ok();
}

Status SharedFile::lockRecord(std::uint32_t recno)
{
    if (std::find(lockedRecords_.begin(), lockedRecords_.end(), recno) != lockedRecords_.end()) return Status::ok();
    if (const int err =
            files_->lock(fd_.get(), path_, byteLock(family::recordByte(recno)), LockMode::Write, kLockPatience))
        return lockStatus(path_, err);
    lockedRecords_.push_back(recno);
    return Status::ok();
}

void SharedFile::unlockRecord(std::uint32_t recno)
{
    const auto it = std::find(lockedRecords_.begin(), lockedRecords_.end(), recno);
    if (it == lockedRecords_.end()) return;
    files_->unlock(fd_.get(), path_, byteLock(family::recordByte(recno)));
    lockedRecords_.erase(it);
}

Status SharedFile::checkUnchanged(std::uint32_t recno, const std::string& before)
{
    if (Status s = read(recno, scratch_.data()); !s) return s;
    if (std::memcmp(scratch_.data(), before.data(), header_.recordLength) != 0)
        return Status::error(StatusCode::Changed, path_,
                             "record " + std::to_string(recno) + " was changed by another user since it was read");
    return Status::ok();
}

Status SharedFile::refreshBetweenAppends()
{
    const ByteLock appends(*this, kAppendLock, LockMode::Read);
    if (Status s = appends.status(); !s) return s;
    return refresh();
}

Status SharedFile::freshen()
{
    const int err = files_->lock(fd_.get(), path_, kProcessLock, LockMode::Read, std::chrono::milliseconds(0));
    return err == 0 ? Status::ok() : lockStatus(path_, err);
}

Status SharedFile::refreshUnderOtherLock()
{
    if (Status s = freshen(); !s) return s;
    return refresh();
}

Result<std::uint32_t> SharedFile::appendShared(const std::string& bytes, bool lockIt)
{
    std::optional<LockWait> wait;  // from the first try that a file lock elsewhere turned away
    for (auto pause = std::chrono::milliseconds(1);; pause = std::min(pause * 2, std::chrono::milliseconds(50))) {
        {
            const ByteLock appends(*this, kAppendLock);
            if (Status s = appends.status(); !s) return s;
            // Another process may have appended: the size tells, since appends
            // only ever grow the file and everything else needs an exclusive open.
            if (Status s = refresh(); !s) return s;
            // Not past records lost from the end: their keys name them still.
            if (Status s = checkLost(); !s) return s;
            // After the last whole record, which every program of the family
            // counts whatever the header says: never over one of them.
            const std::uint32_t recno = count_ + 1;
            if (recno == 0) return Status::error(StatusCode::InvalidArgument, path_, "the table is full");
            // Only a file lock holds the byte of a record not yet in the file.
            const int refused = lockIt ? files_->lock(fd_.get(), path_, byteLock(family::recordByte(recno)),
                                                      LockMode::Write, std::chrono::milliseconds(0))
                                       : 0;
            // Waiting is for another holder; a system that refuses the lock refuses it again.
            if (refused != 0 && refused != EAGAIN) return lockStatus(path_, refused);
            if (refused == 0) {
                if (lockIt) lockedRecords_.push_back(recno);
                // The record, a record from its write on, then the count.
                Status s = writeAppended(recno, bytes);
                const bool inFile = s.isOk();
                if (s) s = writeCount(recno);
                if (s) return recno;
                // Every program of the family counts a whole record, whatever the header says.
                bool marked = false;
                s = leaveDeleted(recno, bytes, s, &marked);
                // Unmarked, the next append would count it in: the file goes
                // back to before it, which the append lock lets no other
                // append past, and a full disk still allows.
                if (inFile && !marked && files_->truncate(fd_.get(), path_, header_.recordOffset(recno)) == 0)
                    s = Status::error(s.code(), s.file(),
                                      s.reason() + "; record " + std::to_string(recno) +
                                          ", added for it, is taken out");
                unlockRecord(recno);
                return s;
            }
            // A user of ours with the file locked holds it for longer than
            // anyone waits: told at once, at no cost to an append that goes in.
            if (heldByOther(fd_.get(), LockByte::File, LockMode::Write))
                return Status::error(StatusCode::InUse, path_, "the file is locked by another user");
        }
        if (!wait)
            wait.emplace(kLockPatience);
        else if (wait->over())
            return Status::error(StatusCode::InUse, path_, "the file is locked by another user");
        std::this_thread::sleep_for(pause);
    }
}

bool SharedFile::recordLockedElsewhere(std::uint32_t recno) const
{
    return rangeHeldByOther(fd_.get(), family::recordByte(recno), 1, LockMode::Write);
}

std::uint32_t SharedFile::recordsLockedElsewhere(std::uint32_t last, std::uint32_t enough, bool trustLast) const
{
    // Appenders that wait for an index hold their records' locks until their
    // keys are in, while one that holds it appends on: the records found
    // locked at the last count are looked at first, one look each, and the
    // rest only when they fall short. One found free means that other writers
    // had their turns since: the rest of the list is left to the walk.
    std::vector<std::uint32_t> held;
    for (const std::uint32_t recno : heldElsewhere_) {
        if (held.size() >= enough || recno > last) continue;
        if (!trustLast && !recordLockedElsewhere(recno)) break;
        held.push_back(recno);
    }
    const std::size_t known = held.size();
    // Those already counted that a lock found below holds.
    const auto countedIn = [&](std::int64_t from, std::int64_t to) {
        return std::count_if(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(known), [&](std::uint32_t r) {
            return family::recordByte(r) >= from && family::recordByte(r) < to;
        });
    };
    std::int64_t count = static_cast<std::int64_t>(known);
    if (count < enough)
        visitLocksHeldByOthers(fd_.get(), family::recordByte(1), std::int64_t{last}, LockMode::Write,
                               [&](std::int64_t from, std::int64_t to) {
                                   const std::int64_t counted = countedIn(from, to);
                                   count += to - from - counted;
                                   if (to - from == 1 && counted == 0)
                                       held.push_back(static_cast<std::uint32_t>(from - family::kBase));
                                   return count < enough;
                               });
    heldElsewhere_ = std::move(held);
    return static_cast<std::uint32_t>(count);
}

bool SharedFile::heldElsewhere(std::uint32_t recno) const
{
    return recordLockedElsewhere(recno) || rangeHeldByOther(fd_.get(), family::kAppend, 1, LockMode::Write);
}

Status SharedFile::writeRecord(std::uint32_t recno, const std::string& bytes, const std::string& before)
{
    if (isPending(recno)) {
        std::memcpy(pending_.data() + std::size_t{recno - pendingFirst_} * header_.recordLength, bytes.data(),
                    header_.recordLength);
        return Status::ok();
    }
    if (Status s = stampDate(); !s) return s;
    const std::uint64_t offset = header_.recordOffset(recno);
    const Status s = writeAt(*files_, fd_.get(), bytes.data(), bytes.size(), offset, path_);
    if (s) {
        // A mark another process left since ends by itself: no record holds its bytes any more.
        clearTorn(recno);
        return s;
    }
    // Put back what a write cut short may have left.
    if (writeAt(*files_, fd_.get(), before.data(), before.size(), offset, path_)) return s;
    // A write that put nothing (a file system gone read-only) left the record whole.
    if (readAt(*files_, fd_.get(), scratch_.data(), scratch_.size(), offset, path_) &&
        std::memcmp(scratch_.data(), before.data(), scratch_.size()) == 0)
        return s;
    return markTorn(recno, s);
}

void SharedFile::restoreHeld(std::uint32_t recno, const std::string& before)
{
    if (isPending(recno))
        std::memcpy(pending_.data() + std::size_t{recno - pendingFirst_} * header_.recordLength, before.data(),
                    header_.recordLength);
}

Status SharedFile::markTorn(std::uint32_t recno, const Status& failure)
{
    std::string note = "; record " + std::to_string(recno) + " may be left half changed";
    // The mark holds one record: one named earlier keeps it, as this one is
    // named to the user now. Another process may have named one since.
    mark_ = readTornMark(*files_, path_);
    if (!mark_) {
        TornMark mark{recno, std::nullopt, count_};
        if (readAt(*files_, fd_.get(), scratch_.data(), scratch_.size(), header_.recordOffset(recno), path_))
            mark.check = recordCheck(scratch_);
        if (writeTornMark(*files_, path_, mark)) mark_ = mark;
    }
    if (!mark_ || mark_->recno != recno) {
        tornHere_ = recno;
        note += ", and the table could not be marked so";
    }
    return Status::error(failure.code(), failure.file(), failure.reason() + note);
}

void SharedFile::clearTorn(std::uint32_t recno)
{
    if (recno == tornHere_) tornHere_ = 0;
    if (!mark_ || mark_->recno != recno) return;
    // Only the mark of this record: another process may have named another since.
    // Should the removal fail, the mark stays, and no record holds its bytes.
    mark_ = readTornMark(*files_, path_);
    if (mark_ && mark_->recno == recno) {
        removeTornMark(*files_, path_);
        mark_.reset();
    }
}

void SharedFile::clearTornIn(std::uint32_t first, std::uint32_t last)
{
    if (tornHere_ >= first && tornHere_ <= last) clearTorn(tornHere_);
    if (mark_ && mark_->recno >= first && mark_->recno <= last) clearTorn(mark_->recno);
}

Result<std::optional<std::string>> SharedFile::recordOnDisk(std::uint32_t recno)
{
    if (!pending_.empty() && (recno > count_ || isPending(recno))) return std::optional<std::string>();
    std::string bytes(header_.recordLength, ' ');
    if (recno > count_) {
        // Past the records last counted: one read tells whether the file holds it whole.
        std::size_t got = 0;
        if (Status s =
                readSomeAt(*files_, fd_.get(), bytes.data(), bytes.size(), header_.recordOffset(recno), &got, path_);
            !s)
            return s;
        if (got < bytes.size()) return std::optional<std::string>();
        return std::optional<std::string>(std::move(bytes));
    }
    // A read call, not the mapping: the record looked at is most often
    // another writer's latest, on a page this process has not touched, and a
    // first touch costs several times a read.
    if (Status s = readFromFile(recno, bytes.data()); !s) return s;
    return std::optional<std::string>(std::move(bytes));
}

Status SharedFile::readFromFile(std::uint32_t recno, char* out)
{
    return readAt(*files_, fd_.get(), out, header_.recordLength, header_.recordOffset(recno), path_);
}

Status SharedFile::writeAppended(std::uint32_t recno, const std::string& bytes)
{
    std::string tail = bytes;
    tail.push_back(kEndMark);
    if (Status s = writeAt(*files_, fd_.get(), tail.data(), tail.size(), header_.recordOffset(recno), path_); !s)
        return s;
    clearTornIn(recno, recno);
    return Status::ok();
}

Status SharedFile::leaveDeleted(std::uint32_t recno, const std::string& added, const Status& failure, bool* marked)
{
    if (marked) *marked = false;
    // Another user's change since is theirs to keep, and a record half written keeps its mark (rule 8).
    if (failure.code() == StatusCode::Changed || added.empty() || added[0] == kDeletedFlag || marksTorn(recno))
        return failure;
    if (isPending(recno)) {
        const std::size_t at = std::size_t{recno - pendingFirst_} * header_.recordLength;
        if (pending_.compare(at, added.size(), added) != 0) return failure;
        pending_[at] = kDeletedFlag;
    } else {
        if (!readFromFile(recno, scratch_.data()) || scratch_ != added) return failure;
        if (!writeAt(*files_, fd_.get(), &kDeletedFlag, 1, header_.recordOffset(recno), path_)) return failure;
    }
    if (marked) *marked = true;
    return Status::error(failure.code(), failure.file(),
                         failure.reason() + "; record " + std::to_string(recno) +
                             ", added for it, is left marked deleted");
}

// Enough records to make one write worth it, few enough to stay small.
constexpr std::size_t kPendingBytes = 128 * 1024;

bool SharedFile::holdIsFull(std::size_t size) const { return pending_.size() + size > kPendingBytes; }

std::uint32_t SharedFile::hold(const std::string& bytes)
{
    assert(count_ < UINT32_MAX);
    if (pending_.empty()) pendingFirst_ = count_ + 1;
    pending_ += bytes;
    header_.recordCount = ++count_;
    return count_;
}

void SharedFile::dropLastHeld()
{
    pending_.resize(pending_.size() - header_.recordLength);
    count_ = header_.recordCount = count_ - 1;
}

Status SharedFile::writePending()
{
    if (pending_.empty()) return Status::ok();
    pending_.push_back(kEndMark);
    const Status s =
        writeAt(*files_, fd_.get(), pending_.data(), pending_.size(), header_.recordOffset(pendingFirst_), path_);
    pending_.pop_back();
    if (!s) return s;
    clearTornIn(pendingFirst_, count_);
    // Held until the count is written too, so that a failure leaves them to
    // the next try; the records are records already, whatever the count says.
    if (Status counted = writeCount(count_); !counted) return counted;
    pending_.clear();
    return Status::ok();
}

Status SharedFile::writeCount(std::uint32_t count)
{
    // The date and the count, as the family's programs write them; the bytes
    // after them stay as the file has them.
    char head[kHeaderFixed];
    std::memcpy(head, head_, sizeof head);
    const std::string& today = this->today();
    std::memcpy(head + 1, today.data(), 3);
    putLittle32(head + kCountOffset, count);
    if (Status s = writeAt(*files_, fd_.get(), head + 1, kCountOffset + 4 - 1, 1, path_); !s) return s;
    std::memcpy(head_, head, sizeof head);
    stamp_ = today;
    header_.recordCount = count;
    count_ = std::max(count_, count);
    knownSize_ =
        std::max<std::uint64_t>(lastSize_, header_.headerLength + std::uint64_t{count_} * header_.recordLength + 1);
    lastSize_ = knownSize_;
    return Status::ok();
}

Status SharedFile::countEveryRecord()
{
    const ByteLock appends(*this, kAppendLock);
    if (Status s = appends.status(); !s) return s;
    if (Status s = refresh(); !s) return s;
    // Their commits rewrite the count in place, which the size does not tell.
    char stated[4];
    if (Status s = readAt(*files_, fd_.get(), stated, sizeof stated, kCountOffset, path_); !s) return s;
    if (getLittle32(stated) >= count_) return Status::ok();
    return writeCount(count_);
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
    tornHere_ = 0;
    removeTornMark(*files_, path_);
    mark_.reset();
    const char mark = kEndMark;
    if (Status s = writeAt(*files_, fd_.get(), &mark, 1, header_.headerLength, path_); !s) return s;
    mapTo(0);  // pages past the new end would fault
    if (const int err = files_->truncate(fd_.get(), path_, header_.headerLength + 1))
        return osError(StatusCode::IoError, path_, "cannot shorten the file", err);
    header_.recordCount = 0;
    count_ = 0;
    knownSize_ = header_.headerLength + 1;
    lastSize_ = knownSize_;
    return Status::ok();
}

Status SharedFile::excludeOtherProcesses()
{
    const int err = files_->lock(fd_.get(), path_, kProcessLock, LockMode::Write, std::chrono::milliseconds(0));
    if (err == 0) return Status::ok();
    if (err == EAGAIN || err == EACCES) return Status::error(StatusCode::InUse, path_, "in use by another program");
    return osError(StatusCode::IoError, path_, "cannot lock", err);
}

void SharedFile::readmitOtherProcesses()
{
    // Going back to a read lock is a conversion, so the process never lets go of it.
    tryLock(fd_.get(), LockByte::Process, LockMode::Read);
}

}  // namespace vldx::xbase
