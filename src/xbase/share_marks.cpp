#include "xbase/share_marks.h"

#include <cerrno>

#include "xbase/file_locks.h"

namespace vldx::xbase {
namespace {

// A byte nobody locks: only a lock over the whole file covers it.
constexpr std::int64_t kUnlockedByte = family::kOpenMark - 1;

LockMode modeOf(bool exclusive) { return exclusive ? LockMode::Write : LockMode::Read; }

}  // namespace

int ShareMarks::lockMarkByte(LockMode mode) const
{
    return files_->lock(fd_, path_, byteLock(family::kOpenMark), mode, std::chrono::milliseconds(0));
}

Status ShareMarks::refusal(bool exclusive) const
{
    return Status::error(StatusCode::InUse, name_,
                         exclusive ? "in use by another program" : "opened exclusively by another program");
}

bool ShareMarks::flockSpansFile() const
{
    auto other = openFile(path_, false);
    return other && rangeHeldByOther(other->get(), kUnlockedByte, 1, LockMode::Write);
}

Status ShareMarks::take(FileAccess& files, int fd, const std::string& path, const std::string& name, bool exclusive)
{
    files_ = &files;
    fd_ = fd;
    path_ = path;
    name_ = name;
    exclusive_ = exclusive;
    // The flock() first: where it spans the file, letting it go may let go of
    // every other lock of this description's owner too.
    const int err = files.flock(fd, path, exclusive ? Flock::Exclusive : Flock::Shared);
    if (err == 0) {
        flocked_ = !flockSpansFile();
        if (!flocked_) (void)files.flock(fd, path, Flock::Unlock);
    } else if (err == EAGAIN && (exclusive || !rangeHeldByOther(fd, 0, 0, LockMode::Read))) {
        // Where flock() spans the file, a shared one is kept out by another's
        // write lock on any byte, a record's for one: that is no mark. An
        // exclusive flock of another program there spans the marked byte too,
        // which then refuses the open.
        return refusal(exclusive);
    }
    // Else a file system without flock(), or one where it spans the file: the byte marks the open.
    if (const int locked = lockMarkByte(modeOf(exclusive))) {
        if (flocked_) (void)files.flock(fd, path, Flock::Unlock);
        flocked_ = false;
        if (locked == EAGAIN) return refusal(exclusive);
        return osError(StatusCode::IoError, name, "cannot mark the open", locked);
    }
    return Status::ok();
}

Status ShareMarks::makeExclusive()
{
    if (exclusive_ || raised_) return Status::ok();
    // A lock changes its mode in place, or stays as it was.
    if (const int locked = lockMarkByte(LockMode::Write)) {
        if (locked == EAGAIN) return refusal(true);
        return osError(StatusCode::IoError, name_, "cannot mark the open", locked);
    }
    // A flock() gives up the shared one first, and gets it back where the exclusive one is refused.
    if (flocked_ && files_->flock(fd_, path_, Flock::Exclusive) != 0) {
        flocked_ = files_->flock(fd_, path_, Flock::Shared) == 0;
        (void)lockMarkByte(LockMode::Read);
        return refusal(true);
    }
    raised_ = true;
    return Status::ok();
}

void ShareMarks::makeShared()
{
    if (!raised_) return;
    raised_ = false;
    if (flocked_) flocked_ = files_->flock(fd_, path_, Flock::Shared) == 0;
    (void)lockMarkByte(LockMode::Read);
}

}  // namespace vldx::xbase
