/*
 * Wraps one index file's descriptor for page-sized reads and writes. Size, stamp, read, write,
 * truncate and lock calls go through a FileAccess, and error numbers become statuses named after
 * the file. Reads may go through a memory mapping once changedElsewhere has switched it on, but
 * only for the header page or while a Walk lives. The cached size seen_ decides how far that
 * mapping is trusted, and writePage and truncate keep it current.
 */
#include "xbase/ntx_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/runtime/files.h"
#include "xbase/file_io.h"
#include "xbase/file_locks.h"

namespace vldx::xbase::ntx {

File::~File()
{
    if (fd_ >= 0) ::close(fd_);
}

Status File::open(const std::string& path, bool readOnly, FileAccess& files)
{
    files_ = &files;
    path_ = path;
    name_ = files::fileNameOf(path);
    readOnly_ = readOnly;
    auto fd = openFile(path, !readOnly);
    if (!fd) {
        const Status s = fd.status();
        return Status::error(s.code(), name_, s.reason());
    }
    // From here fd_ owns the descriptor, so after an fstat failure below the destructor still
    // closes it.
    fd_ = fd->release();
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return Status::error(StatusCode::IoError, name_, "cannot stat: " + errorText(errno));
    identity_ = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    return Status::ok();
}

Status File::size(std::uint64_t& out) const
{
    if (const int err = files_->size(fd_, path_, &out))
        return Status::error(StatusCode::IoError, name_, "cannot stat: " + errorText(err));
    return Status::ok();
}

Status File::stamp(FileStamp& out) const
{
    if (const int err = files_->stamp(fd_, path_, &out))
        return Status::error(StatusCode::IoError, name_, "cannot stat: " + errorText(err));
    return Status::ok();
}

Status File::read(std::uint32_t offset, unsigned char* out, std::size_t size, std::size_t& got) const
{
    const std::uint64_t end = std::uint64_t{offset} + size;
    const bool mapped = mapped_ && (walks_ > 0 || offset == 0);
    // A read reaching past the size last seen looks at the size again and grows the mapping to it.
    // If that look fails, both stay as they were and the read falls back to a read call.
    if (mapped && end > seen_) {
        std::uint64_t now = 0;
        if (files_->size(fd_, path_, &now) == 0) {
            seen_ = now;
            if (now > map_.size()) map_.mapTo(fd_, now);
        }
    }
    // Past the size seen, a read call tells where the file ends. Within it,
    // a file cut short since reads as zeros through the mapping in the part
    // of its last system page past the end, so zeros are read again.
    bool fromMap = mapped && end <= seen_ && map_.reaches(end);
    int err = fromMap ? files_->readMapped(fd_, path_, map_.data(), out, size, offset, &got) : 0;
    if (fromMap && err == 0 && std::all_of(out, out + got, [](unsigned char b) { return b == 0; })) fromMap = false;
    if (!fromMap) err = files_->read(fd_, path_, out, size, offset, &got);
    if (err)
        return Status::error(StatusCode::IoError, name_,
                             "cannot read at " + std::to_string(offset) + ": " + errorText(err));
    return Status::ok();
}

Status File::readPage(std::uint32_t offset, PageBytes& out) const
{
    std::size_t got = 0;
    if (Status s = read(offset, out.data(), out.size(), got); !s) return s;
    if (got == out.size()) return Status::ok();
    // Any short read is damage; the header page gets its own message.
    if (offset == 0) return Status::error(StatusCode::Corrupt, name_, "file shorter than its header page");
    return Status::error(StatusCode::Corrupt, name_,
                         "page " + std::to_string(offset) + " lies beyond the end of the file (truncated?)");
}

Status File::writePage(std::uint32_t offset, const PageBytes& bytes)
{
    if (readOnly_) return Status::error(StatusCode::ReadOnly, name_, "opened read-only");
    // After a successful write, seen_ grows to cover the page only if a size was already looked
    // at. A 0 stays 0, so the next mapped read looks afresh.
    if (const int err = files_->write(fd_, path_, bytes.data(), bytes.size(), offset))
        return Status::error(StatusCode::IoError, name_,
                             "cannot write page " + std::to_string(offset) + ": " + errorText(err));
    // The file reaches at least past the page now.
    if (seen_ != 0) seen_ = std::max(seen_, std::uint64_t{offset} + bytes.size());
    return Status::ok();
}

Status File::truncate(std::uint64_t size)
{
    if (readOnly_) return Status::error(StatusCode::ReadOnly, name_, "opened read-only");
    // seen_ is dropped before the call, so a size cached from before the cut is never trusted,
    // even if the cut fails.
    seen_ = 0;
    if (const int err = files_->truncate(fd_, path_, size))
        return Status::error(StatusCode::IoError, name_, "cannot shorten the file: " + errorText(err));
    return Status::ok();
}

Status File::lock(bool exclusive, bool wait)
{
    // A read-only descriptor cannot hold a write lock; it never writes either.
    const LockMode mode = exclusive && !readOnly_ ? LockMode::Write : LockMode::Read;
    // Without wait, the lock is tried with no patience, and EAGAIN is reported as InUse by another
    // holder.
    const int err = files_->lock(fd_, path_, kIndexLock, mode, wait ? kLockPatience : std::chrono::milliseconds(0));
    if (err == 0) {
        // Each success is counted, so locked() stays true until every lock taken is let go.
        ++locks_;
        return Status::ok();
    }
    if (err == EAGAIN) return Status::error(StatusCode::InUse, name_, "locked by another user");
    return Status::error(StatusCode::IoError, name_, "cannot lock: " + errorText(err));
}

void File::unlock()
{
    files_->unlock(fd_, path_, kIndexLock);
    // Pairs with one successful lock(); FileLock calls it only when its own lock succeeded.
    --locks_;
}

}  // namespace vldx::xbase::ntx
