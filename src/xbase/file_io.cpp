#include "xbase/file_io.h"

#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <ucontext.h>
#include <unistd.h>

namespace vldx::xbase {
namespace {

// A copy from a mapping that meets a page the system cannot bring in jumps
// back to its start instead of ending the process. Only a fault within the
// copy's source is the copy's: any other SIGBUS, also one during a copy, goes
// on to the action SIGBUS had before ours, as the system would deliver it.
struct MappedCopy {
    sigjmp_buf jump;
    std::uintptr_t from = 0, to = 0;
};
thread_local MappedCopy* mappedCopy = nullptr;

// The action SIGBUS had when ours was installed, the only one ours hands
// faults on to: ours is installed once, so that no handler is ever both
// before and after it, and no fault goes round between them.
struct sigaction earlier {};
std::once_flag installing;
std::atomic<bool> installed{false};

// The signal's default action: for a fault, the end of the process.
void endAsTheSystemWould(int sig)
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(sig, &action, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(sig);
}

void onBusError(int sig, siginfo_t* info, void* context);

bool isOurs(const struct sigaction& action)
{
    return (action.sa_flags & SA_SIGINFO) != 0 && action.sa_sigaction == onBusError;
}

// Delivers the fault to the earlier action as the system would have.
void handOn(int sig, siginfo_t* info, void* context)
{
    const struct sigaction action = earlier;
    const bool sentByAProcess = info->si_code <= 0;
    if ((action.sa_flags & SA_SIGINFO) == 0 && (action.sa_handler == SIG_DFL || action.sa_handler == SIG_IGN)) {
        // The system ignores no fault of the hardware, whatever the action says.
        if (action.sa_handler == SIG_IGN && sentByAProcess) return;
        endAsTheSystemWould(sig);
        return;
    }
    if (action.sa_flags & SA_RESETHAND) {
        earlier.sa_flags = 0;
        earlier.sa_handler = SIG_DFL;
    }
    sigset_t blocked = action.sa_mask;
    if ((action.sa_flags & SA_NODEFER) == 0) sigaddset(&blocked, sig);
    sigset_t before;
    ::pthread_sigmask(SIG_BLOCK, &blocked, &before);
    if (action.sa_flags & SA_SIGINFO)
        action.sa_sigaction(sig, info, context);
    else
        action.sa_handler(sig);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void onBusError(int sig, siginfo_t* info, void* context)
{
    const MappedCopy* copy = mappedCopy;
    const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
    if (copy && info->si_code > 0 && at >= copy->from && at < copy->to) {
        // As at the fault: a handler that replaced ours and handed it on
        // may have blocked SIGBUS, and the jump does not put the mask back.
        ::pthread_sigmask(SIG_SETMASK, &static_cast<const ucontext_t*>(context)->uc_sigmask, nullptr);
        siglongjmp(mappedCopy->jump, 1);
    }
    handOn(sig, info, context);
}

// False when a page of the copy could not be brought in, or when no guard
// could be put in place for it.
bool copyMapped(void* out, const char* from, std::size_t size)
{
    if (!installed.load(std::memory_order_acquire) && !guardMappedReads()) return false;
    MappedCopy copy;
    if (sigsetjmp(copy.jump, 0) != 0) {
        mappedCopy = nullptr;
        return false;
    }
    copy.from = reinterpret_cast<std::uintptr_t>(from);
    copy.to = copy.from + size;
    mappedCopy = &copy;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memcpy(out, from, size);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    mappedCopy = nullptr;
    return true;
}

}  // namespace

bool guardMappedReads()
{
    std::call_once(installing, [] {
        struct sigaction ours {};
        ours.sa_sigaction = onBusError;
        // Known before ours is in place, so that no fault meets ours without it.
        if (::sigaction(SIGBUS, nullptr, &earlier) != 0) return;
        // Not blocked while it runs, so that the jump out leaves it unblocked
        // without a system call to save and restore the mask at every copy.
        ours.sa_flags = SA_SIGINFO | SA_NODEFER | (earlier.sa_flags & SA_ONSTACK);
        sigemptyset(&ours.sa_mask);
        struct sigaction was {};
        if (::sigaction(SIGBUS, &ours, &was) != 0) return;
        earlier = was;
        installed.store(true, std::memory_order_release);
    });
    struct sigaction current {};
    return ::sigaction(SIGBUS, nullptr, &current) == 0 && isOurs(current);
}

void FileMapping::mapTo(int fd, std::uint64_t size)
{
    if (map_) ::munmap(const_cast<char*>(map_), size_);
    map_ = nullptr;
    size_ = 0;
    if (size == 0) return;
    // Room past the end for what is appended next, which a change reads
    // back at once: the mapping shows it as the file grows.
    const std::uint64_t length = size + size / 4 + (1u << 20);
    size_ = length;
    // Its faults must meet our handler, lest they end the process.
    if (!guardMappedReads()) return;
    void* at = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, 0);
    if (at == MAP_FAILED) return;
    map_ = static_cast<const char*>(at);
}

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

std::string errorText(int err)
{
    // The two a user can mend without help are named in plain words.
    switch (err) {
    case ENOSPC:
    case EDQUOT:
        return std::string("the disk is full (") + std::strerror(err) + ")";
    case EROFS:
        return std::string("the file system is read-only (") + std::strerror(err) + ")";
    default:
        return std::strerror(err);
    }
}

Status osError(StatusCode code, const std::string& path, const std::string& what, int err)
{
    return Status::error(code, path, what + ": " + errorText(err));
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

int FileAccess::lock(int fd, const std::string&, const LockSpan& lock, LockMode mode,
                     std::chrono::milliseconds patience)
{
    int err = 0;
    return lockRange(fd, lock, mode, patience, &err) ? 0 : err;
}

void FileAccess::unlock(int fd, const std::string&, const LockSpan& lock) { unlockRange(fd, lock); }

int FileAccess::flock(int fd, const std::string&, Flock mode)
{
    const int operation = mode == Flock::Unlock ? LOCK_UN : (mode == Flock::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    for (;;) {
        if (::flock(fd, operation) == 0) return 0;
        if (errno == EINTR) continue;
        return errno == EWOULDBLOCK ? EAGAIN : errno;
    }
}

int FileAccess::size(int fd, const std::string&, std::uint64_t* out)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0) return errno;
    *out = static_cast<std::uint64_t>(st.st_size);
    return 0;
}

int FileAccess::stamp(int fd, const std::string&, FileStamp* out)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0) return errno;
    const auto ns = [](const timespec& t) { return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; };
    *out = {static_cast<std::uint64_t>(st.st_size), ns(st.st_mtim), ns(st.st_ctim)};
    return 0;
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

Result<std::uint64_t> fileSize(FileAccess& files, int fd, const std::string& path)
{
    std::uint64_t size = 0;
    if (const int err = files.size(fd, path, &size))
        return osError(StatusCode::IoError, path, "cannot read the file size", err);
    return size;
}

}  // namespace vldx::xbase
