/*
 * Implements WorkNote on POSIX files and fcntl locks. write creates a "writing-" file, locks it,
 * writes and flushes it, then moves it without replacing to a name where the process id directly
 * follows the prefix, and syncs the folder. takeLeft lists only such placed names, locks each
 * without waiting, and keeps those still at their name. A note holds its lock through its
 * descriptor, so release (closing it) lets the note go, while remove unlinks the file first.
 */
#include "platform/runtime/work_note.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

#include "platform/runtime/files.h"
#include "platform/runtime/replacement.h"

namespace vldx::files {
namespace {

// "writing-" starts with a letter, so an unfinished note never has a digit right after the prefix,
// and takeLeft skips it.
std::string writingPrefix(std::string_view prefix) { return std::string(prefix) + "writing-"; }

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A zero-byte write would otherwise loop forever; ENOSPC gives the caller an errno to
            // report.
            if (n == 0) errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

Status noteError(const std::string& path, const std::string& what, int err)
{
    return Status::error(StatusCode::IoError, path, what + ": " + std::strerror(err));
}

// The note still at its name: one its writer removed after this opened it is no longer work to take up.
bool stillNamed(int fd, const std::string& path)
{
    struct stat opened {
    }, named{};
    return ::fstat(fd, &opened) == 0 && opened.st_nlink > 0 && ::stat(path.c_str(), &named) == 0 &&
           named.st_ino == opened.st_ino && named.st_dev == opened.st_dev;
}

std::string readAll(int fd)
{
    std::string text;
    char buffer[4096];
    for (off_t at = 0;;) {
        // pread from offset 0 leaves the descriptor's offset alone. The loop stops at the end or
        // at the first error and keeps what was read.
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
    return text;
}

}  // namespace

WorkNote::~WorkNote() { release(); }

// The moved-from note gets fd -1, so its destructor closes nothing.
WorkNote::WorkNote(WorkNote&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), text_(std::move(other.text_))
{}

WorkNote& WorkNote::operator=(WorkNote&& other) noexcept
{
    if (this != &other) {
        // This note's own descriptor and lock go before it takes the other's.
        release();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        text_ = std::move(other.text_);
    }
    return *this;
}

Result<WorkNote> WorkNote::write(const std::string& dir, std::string_view prefix, std::string_view text)
{
    // Notes whose writer died before they were in place.
    removeLeftovers(dir, writingPrefix(prefix));
    std::string writing = processTaggedPattern(dir, writingPrefix(prefix));
    const int fd = ::mkostemp(writing.data(), O_CLOEXEC);
    if (fd < 0) return noteError(join(dir, std::string(prefix)), "cannot write a note", errno);
    WorkNote note(fd, writing, std::string(text));
    int err = 0;
    // err keeps the errno of the first step that failed. The lock comes before any byte, and fsync
    // before the rename, so a placed name never points at unflushed text.
    if (!lockWholeFile(fd, F_WRLCK) || !writeAll(fd, text) || ::fsync(fd) != 0) err = errno;
    // Named as the one being written, with its process's id and the same ending.
    const std::string suffix = writing.substr(writing.size() - 6);
    const std::string placed = join(dir, std::string(prefix) + std::to_string(::getpid()) + "-" + suffix);
    // Without replacement, an existing note of that name is never overwritten.
    if (err == 0) err = moveNoReplace(writing, placed);
    if (err != 0) {
        ::unlink(writing.c_str());
        return noteError(placed, "cannot write a note", err);
    }
    // The rename keeps the open file, so the lock stays held under the new name.
    note.path_ = placed;
    syncDirectory(dir);
    return note;
}

std::vector<WorkNote> WorkNote::takeLeft(const std::string& dir, std::string_view prefix)
{
    std::vector<std::string> names;
    std::error_code ec;
    // An empty dir means the current folder. A listing error ends the scan with the names found so
    // far.
    for (std::filesystem::directory_iterator it(dir.empty() ? std::string(".") : dir, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Only complete notes: the process id follows the prefix at once.
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
            std::isdigit(static_cast<unsigned char>(name[prefix.size()])))
            names.push_back(name);
    }
    // Names compare as text, so the pid "10" sorts before "9".
    std::sort(names.begin(), names.end());
    std::vector<WorkNote> left;
    for (const std::string& name : names) {
        const std::string path = join(dir, name);
        // A write lock needs a descriptor open for writing; O_NOFOLLOW refuses a link at the name.
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        // A lock held by a running writer skips the note. stillNamed, checked once the lock is
        // held, drops a note that was removed or replaced after it was listed.
        if (!lockWholeFile(fd, F_WRLCK) || !stillNamed(fd, path)) {
            ::close(fd);
            continue;
        }
        left.push_back(WorkNote(fd, path, readAll(fd)));
    }
    return left;
}

Status WorkNote::add(std::string_view line)
{
    // The note was released, removed or never held.
    if (fd_ < 0) return noteError(path_, "cannot add to the note", EBADF);
    // The line is appended at the file's end whatever the offset. text_ grows only after the line
    // is flushed, so it matches the file.
    if (::lseek(fd_, 0, SEEK_END) < 0 || !writeAll(fd_, line) || ::fsync(fd_) != 0)
        return noteError(path_, "cannot add to the note", errno);
    text_ += line;
    return Status::ok();
}

Status WorkNote::remove()
{
    if (fd_ < 0) return Status::ok();
    // The unlink comes while the lock is still held, so a taker that locks it afterwards fails
    // stillNamed.
    const int err = ::unlink(path_.c_str()) == 0 ? 0 : errno;
    if (err == 0) syncDirectory(directoryOf(path_));
    release();
    return err == 0 ? Status::ok() : noteError(path_, "cannot remove the note", err);
}

void WorkNote::release()
{
    // Closing the descriptor drops the process's fcntl locks on the file.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace vldx::files
