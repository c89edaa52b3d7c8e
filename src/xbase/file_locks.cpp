#include "xbase/file_locks.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <thread>

namespace vldx::xbase {
namespace {

struct flock rangeOf(std::int64_t start, std::int64_t length, short type)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(start);
    fl.l_len = static_cast<off_t>(length);
    fl.l_pid = 0;  // required by the OFD commands
    return fl;
}

short typeOf(LockMode mode) { return mode == LockMode::Read ? F_RDLCK : F_WRLCK; }

}  // namespace

bool lockRange(int fd, std::int64_t start, std::int64_t length, LockMode mode, std::chrono::milliseconds patience,
               int* err)
{
    struct flock fl = rangeOf(start, length, typeOf(mode));
    // Polled rather than waited for in the kernel: a blocking wait has no limit.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    auto pause = std::chrono::microseconds(200);
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
        const int why = errno;
        if (why == EINTR) continue;
        const bool busy = why == EAGAIN || why == EACCES;
        if (!busy || std::chrono::steady_clock::now() >= deadline) {
            if (err) *err = busy ? EAGAIN : why;
            return false;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(50'000));
    }
}

void unlockRange(int fd, std::int64_t start, std::int64_t length)
{
    struct flock fl = rangeOf(start, length, F_UNLCK);
    ::fcntl(fd, F_OFD_SETLK, &fl);
}

bool tryLock(int fd, LockByte byte, LockMode mode, int* err)
{
    return lockRange(fd, static_cast<std::int64_t>(byte), 1, mode, std::chrono::milliseconds(0), err);
}

bool waitLock(int fd, LockByte byte, LockMode mode, int* err)
{
    return lockRange(fd, static_cast<std::int64_t>(byte), 1, mode, kLockPatience, err);
}

void unlock(int fd, LockByte byte) { unlockRange(fd, static_cast<std::int64_t>(byte), 1); }

bool heldByOther(int fd, LockByte byte, LockMode mode)
{
    return rangeHeldByOther(fd, static_cast<std::int64_t>(byte), 1, mode);
}

bool rangeHeldByOther(int fd, std::int64_t start, std::int64_t length, LockMode mode)
{
    struct flock fl = rangeOf(start, length, typeOf(mode));
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
    return fl.l_type != F_UNLCK;
}

}  // namespace vldx::xbase
