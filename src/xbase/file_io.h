#pragma once
// Positioned reads and writes on a file descriptor, with failures turned into
// a Status that names the file and gives the operating system's reason.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/runtime/status.h"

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

// Tests only: when set, called before every write, truncation or removal the
// engine makes to its table, index and journal files, so that a test can stop
// a process just before any one of them.
inline void (*beforeFileChange)() = nullptr;
// Tests only: when set, asked before every such change; an errno it gives
// makes that change fail with it, nothing written.
inline int (*failFileChange)() = nullptr;
// The errno a test asks the coming change to fail with; 0 to go on.
inline int announceFileChange()
{
    if (beforeFileChange) beforeFileChange();
    return failFileChange ? failFileChange() : 0;
}

Status osError(StatusCode code, const std::string& path, const std::string& what, int err);

// Opens a regular file (see openRegular); `writable` asks for read and write.
Result<UniqueFd> openFile(const std::string& path, bool writable);
// open(2) of a regular file only: anything else (a FIFO or a device under a
// table's name) is refused at once instead of blocking the open or the reads.
// -1 with errno set on failure; ENODEV for a file that is not regular.
int openRegular(const std::string& path, int flags);

// Reads exactly `size` bytes; a file that ends earlier is reported as Corrupt.
Status readAt(int fd, void* buffer, std::size_t size, std::uint64_t offset, const std::string& path);
// Reads up to `size` bytes; *got tells how many there were.
Status readSomeAt(int fd, void* buffer, std::size_t size, std::uint64_t offset, std::size_t* got,
                  const std::string& path);
Status writeAt(int fd, const void* buffer, std::size_t size, std::uint64_t offset, const std::string& path);
Result<std::uint64_t> fileSize(int fd, const std::string& path);

}  // namespace vldx::xbase
