#include "xbase/file_locks.h"

#include <cerrno>
#include <fcntl.h>

namespace vldx::xbase {
namespace {

struct flock rangeOf(LockByte byte, short type)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(byte);
    fl.l_len = 1;
    fl.l_pid = 0;  // required by the OFD commands
    return fl;
}

short typeOf(LockMode mode) { return mode == LockMode::Read ? F_RDLCK : F_WRLCK; }

}  // namespace

bool tryLock(int fd, LockByte byte, LockMode mode, int* err)
{
    struct flock fl = rangeOf(byte, typeOf(mode));
    if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
    if (err) *err = errno;
    return false;
}

bool waitLock(int fd, LockByte byte, LockMode mode)
{
    struct flock fl = rangeOf(byte, typeOf(mode));
    while (::fcntl(fd, F_OFD_SETLKW, &fl) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

void unlock(int fd, LockByte byte)
{
    struct flock fl = rangeOf(byte, F_UNLCK);
    ::fcntl(fd, F_OFD_SETLK, &fl);
}

bool heldByOther(int fd, LockByte byte, LockMode mode)
{
    struct flock fl = rangeOf(byte, typeOf(mode));
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
    return fl.l_type != F_UNLCK;
}

}  // namespace vldx::xbase
