#pragma once
// Positioned reads and writes on a file descriptor, with failures turned into
// a Status that names the file and gives the operating system's reason.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/runtime/status.h"
#include "xbase/file_locks.h"

namespace vldx::xbase {

// Owns one descriptor (one open file description: its locks are its own).
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release();
    void reset();

private:
    int fd_ = -1;
};

// A read-only shared mapping of a file's first bytes, with room past the
// size asked for, so that the file can grow into it before it is mapped
// again. Where the mapping cannot be made, data() is null and size() still
// tells its length: reads within it go through read calls until the file
// grows past it.
class FileMapping {
public:
    FileMapping() = default;
    ~FileMapping() { mapTo(-1, 0); }
    FileMapping(const FileMapping&) = delete;
    FileMapping& operator=(const FileMapping&) = delete;

    // Maps `fd` afresh to reach past `size`; a size of 0 only lets it go.
    void mapTo(int fd, std::uint64_t size);
    const char* data() const { return map_; }
    std::uint64_t size() const { return size_; }
    bool reaches(std::uint64_t end) const { return map_ && end <= size_; }

private:
    const char* map_ = nullptr;
    std::uint64_t size_ = 0;
};

// The engine's way to the bytes of its table, index and journal files. Every
// read, mapped or not, every write, truncation, sync, journal making and
// removal goes through one, given in the open options, so that a test can
// fail or cut short any one of them, or stop the process just before it; the
// locks and sizes go through it too, so that a test can stand in for a
// share's client. Each call gives 0 or an errno.
// What tells one state of a file from another without reading it: any write
// moves the modification and change times, which no program sets back
// (the change time cannot be set at all).
struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // ns
    std::int64_t changed = 0;   // ns
    bool operator==(const FileStamp&) const = default;
};

// A flock() of a whole file: shared, exclusive, or let go.
enum class Flock { Shared, Exclusive, Unlock };

class FileAccess {
public:
    virtual ~FileAccess() = default;
    // Up to `size` bytes from `offset`; *got tells how many (fewer only at the end).
    virtual int read(int fd, const std::string& path, void* out, std::size_t size, std::uint64_t offset,
                     std::size_t* got);
    // As read(), from `map`, a read-only shared mapping of the file's first
    // bytes that reaches past offset + size. A page the system cannot bring in
    // (an I/O error, or a file another program cut shorter) is read again
    // through read(), so that it ends in an error, never in SIGBUS.
    virtual int readMapped(int fd, const std::string& path, const char* map, void* out, std::size_t size,
                           std::uint64_t offset, std::size_t* got);
    // All `size` bytes or an errno; a failed write may have put some of them.
    virtual int write(int fd, const std::string& path, const void* in, std::size_t size, std::uint64_t offset);
    virtual int truncate(int fd, const std::string& path, std::uint64_t size);
    // `lock`, as lockRange() takes it: 0, or EAGAIN when another holder kept
    // it for `patience`, or another errno. A share's client makes its cache
    // of a file fresh when a lock is taken on the file, which is why every
    // lock that goes before a read comes here.
    virtual int lock(int fd, const std::string& path, const LockSpan& lock, LockMode mode,
                     std::chrono::milliseconds patience);
    // Lets go of a lock that lock() took.
    virtual void unlock(int fd, const std::string& path, const LockSpan& lock);
    // A flock() through the description, never waiting: 0, EAGAIN while
    // another description holds one that keeps it out, or another errno. Some
    // shares' clients make it a byte-range lock over the whole file instead,
    // which a test stands in for here (see ShareMarks).
    virtual int flock(int fd, const std::string& path, Flock mode);
    // The file's size in *out. A share's client may answer from what it last
    // saw of the file until a lock is taken on it, as it does for reads.
    virtual int size(int fd, const std::string& path, std::uint64_t* out);
    // The file's size and times in *out; a share's client answers as for size().
    virtual int stamp(int fd, const std::string& path, FileStamp* out);
    virtual int sync(int fd, const std::string& path);
    // Opens `path` for writing, making it when missing.
    virtual int create(const std::string& path, UniqueFd* out);
    virtual int remove(const std::string& path);
};

// The operating system's, for opens whose options name none.
FileAccess& systemFiles();

// Puts in place, at its first call, the handler that turns a mapped read's
// SIGBUS into a read error and hands every other SIGBUS on to the action
// SIGBUS had then: a handler, or the system's own, which for a fault of the
// hardware ends the process (also where it says to ignore the signal).
// Called as a file is mapped, so that it goes in at the engine's first use,
// over whatever the program set up at its start; it is never put back over
// a handler installed after it, which may hand our faults on to ours or
// put ours back to give way. Gives whether ours is in place now: a mapping
// is made only while it is, lest its faults go to a handler that ends the
// process with them. A look costs a system call, too many for every read,
// so a handler that replaces ours after a file was mapped has that
// mapping's faults (another program cutting the file short under it) until
// the file is mapped again.
bool guardMappedReads();

// The operating system's reason for `err`, a full disk and a read-only file system named as such.
std::string errorText(int err);
Status osError(StatusCode code, const std::string& path, const std::string& what, int err);

// Opens a regular file (see openRegular); `writable` asks for read and write.
Result<UniqueFd> openFile(const std::string& path, bool writable);
// open(2) of a regular file only: anything else (a FIFO or a device under a
// table's name) is refused at once instead of blocking the open or the reads.
// -1 with errno set on failure; ENODEV for a file that is not regular.
int openRegular(const std::string& path, int flags);

// Reads exactly `size` bytes; a file that ends earlier is reported as Corrupt.
Status readAt(FileAccess& files, int fd, void* buffer, std::size_t size, std::uint64_t offset, const std::string& path);
// As readAt, from a mapping of the file (see FileAccess::readMapped).
Status readMappedAt(FileAccess& files, int fd, const char* map, void* buffer, std::size_t size, std::uint64_t offset,
                    const std::string& path);
// Reads up to `size` bytes; *got tells how many there were.
Status readSomeAt(FileAccess& files, int fd, void* buffer, std::size_t size, std::uint64_t offset, std::size_t* got,
                  const std::string& path);
Status writeAt(FileAccess& files, int fd, const void* buffer, std::size_t size, std::uint64_t offset,
               const std::string& path);
Result<std::uint64_t> fileSize(FileAccess& files, int fd, const std::string& path);

}  // namespace vldx::xbase
