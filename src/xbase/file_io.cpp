#include "xbase/file_io.h"

#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vldx::xbase {
namespace {

// A copy from a mapping that meets a page the system cannot bring in jumps
// back here instead of ending the process. Only such copies are caught: any
// other SIGBUS goes to the action that was in place before.
thread_local sigjmp_buf* mappedCopy = nullptr;
struct sigaction earlierBusAction {};

void onBusError(int, siginfo_t*, void*)
{
    if (mappedCopy) siglongjmp(*mappedCopy, 1);
    // Not a copy of ours: the faulting access runs again under the earlier action.
    ::sigaction(SIGBUS, &earlierBusAction, nullptr);
}

void catchBusErrors()
{
    static const bool installed = [] {
        struct sigaction action {};
        action.sa_sigaction = onBusError;
        // Not blocked while it runs, so that the jump out leaves it unblocked
        // without a system call to save and restore the mask at every copy.
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        return ::sigaction(SIGBUS, &action, &earlierBusAction) == 0;
    }();
    (void)installed;
}

// False when a page of the copy could not be brought in.
bool copyMapped(void* out, const char* from, std::size_t size)
{
    catchBusErrors();
    sigjmp_buf jump;
    if (sigsetjmp(jump, 0) != 0) {
        mappedCopy = nullptr;
        return false;
    }
    mappedCopy = &jump;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memcpy(out, from, size);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    mappedCopy = nullptr;
    return true;
}

}  // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept
{
    if (this != &other) {
        reset();
        fd_ = other.release();
    }
    return *this;
}

int UniqueFd::release()
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

void UniqueFd::reset()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

Status osError(StatusCode code, const std::string& path, const std::string& what, int err)
{
    return Status::error(code, path, what + ": " + std::strerror(err));
}

int openRegular(const std::string& path, int flags)
{
    // Without O_NONBLOCK the open of a FIFO waits for a writer.
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat st {};
    const bool stated = ::fstat(fd, &st) == 0;
    if (!stated || !S_ISREG(st.st_mode)) {
        const int err = stated ? ENODEV : errno;
        ::close(fd);
        errno = err;
        return -1;
    }
    if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        const int err = errno;
        ::close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

Result<UniqueFd> openFile(const std::string& path, bool writable)
{
    const int fd = openRegular(path, writable ? O_RDWR : O_RDONLY);
    if (fd < 0) {
        const int err = errno;
        if (err == ENODEV) return Status::error(StatusCode::IoError, path, "not a regular file");
        return osError(err == ENOENT ? StatusCode::NotFound : StatusCode::IoError, path, "cannot open", err);
    }
    return UniqueFd(fd);
}

int FileAccess::read(int fd, const std::string&, void* out, std::size_t size, std::uint64_t offset, std::size_t* got)
{
    auto* bytes = static_cast<char*>(out);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, bytes + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            *got = done;
            return errno;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    *got = done;
    return 0;
}

int FileAccess::readMapped(int fd, const std::string& path, const char* map, void* out, std::size_t size,
                           std::uint64_t offset, std::size_t* got)
{
    if (copyMapped(out, map + offset, size)) {
        *got = size;
        return 0;
    }
    return read(fd, path, out, size, offset, got);
}

int FileAccess::write(int fd, const std::string&, const void* in, std::size_t size, std::uint64_t offset)
{
    const auto* bytes = static_cast<const char*>(in);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, bytes + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int FileAccess::truncate(int fd, const std::string&, std::uint64_t size)
{
    return ::ftruncate(fd, static_cast<off_t>(size)) == 0 ? 0 : errno;
}

int FileAccess::lock(int fd, const std::string&, std::int64_t start, std::int64_t length, LockMode mode,
                     std::chrono::milliseconds patience)
{
    int err = 0;
    return lockRange(fd, start, length, mode, patience, &err) ? 0 : err;
}

int FileAccess::sync(int fd, const std::string&) { return ::fsync(fd) == 0 ? 0 : errno; }

int FileAccess::create(const std::string& path, UniqueFd* out)
{
    *out = UniqueFd(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
    return out->valid() ? 0 : errno;
}

int FileAccess::remove(const std::string& path) { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

FileAccess& systemFiles()
{
    static FileAccess system;
    return system;
}

Status readSomeAt(FileAccess& files, int fd, void* buffer, std::size_t size, std::uint64_t offset, std::size_t* got,
                  const std::string& path)
{
    if (const int err = files.read(fd, path, buffer, size, offset, got))
        return osError(StatusCode::IoError, path, "read failed", err);
    return Status::ok();
}

Status readAt(FileAccess& files, int fd, void* buffer, std::size_t size, std::uint64_t offset, const std::string& path)
{
    std::size_t got = 0;
    Status s = readSomeAt(files, fd, buffer, size, offset, &got, path);
    if (!s) return s;
    if (got != size)
        return Status::error(StatusCode::Corrupt, path,
                             "file ends at byte " + std::to_string(offset + got) + ", inside the data");
    return Status::ok();
}

Status readMappedAt(FileAccess& files, int fd, const char* map, void* buffer, std::size_t size, std::uint64_t offset,
                    const std::string& path)
{
    std::size_t got = 0;
    if (const int err = files.readMapped(fd, path, map, buffer, size, offset, &got))
        return osError(StatusCode::IoError, path, "read failed", err);
    if (got != size)
        return Status::error(StatusCode::Corrupt, path,
                             "file ends at byte " + std::to_string(offset + got) + ", inside the data");
    return Status::ok();
}

Status writeAt(FileAccess& files, int fd, const void* buffer, std::size_t size, std::uint64_t offset,
               const std::string& path)
{
    if (const int err = files.write(fd, path, buffer, size, offset))
        return osError(StatusCode::IoError, path, "write failed", err);
    return Status::ok();
}

Result<std::uint64_t> fileSize(int fd, const std::string& path)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0) return osError(StatusCode::IoError, path, "cannot read the file size", errno);
    return static_cast<std::uint64_t>(st.st_size);
}

}  // namespace vldx::xbase
