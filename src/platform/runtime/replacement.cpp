#include "platform/runtime/replacement.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/runtime/files.h"
#include "platform/runtime/text.h"

namespace vldx::files {
namespace {

constexpr std::string_view kMarker = ".new-";

// The process's umask, read without setting it: umask() can only be read by
// changing it, which would leave another thread's new file unmasked meanwhile.
mode_t creationMask()
{
    constexpr mode_t kUsual = 022;
    FILE* status = std::fopen("/proc/self/status", "re");
    if (!status) return kUsual;
    mode_t mask = kUsual;
    char line[256];
    unsigned value = 0;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "Umask: %o", &value) == 1) {
            mask = static_cast<mode_t>(value);
            break;
        }
    std::fclose(status);
    return mask;
}

// The longest name the folder of `dir` takes; 255 bytes where it does not say.
std::size_t longestName(const std::string& dir)
{
    const long most = ::pathconf(dir.empty() ? "." : dir.c_str(), _PC_NAME_MAX);
    return most > 0 ? static_cast<std::size_t>(most) : 255;
}

// The temporary name must fit where the target's fits: of a target name near
// the limit only the start is kept, cut before a character of several bytes.
std::string prefixFor(const std::string& dir, std::string_view name, std::size_t room)
{
    // The dot, the marker, a process id of up to ten digits, mkstemp's "-XXXXXX"
    // and what a writer adds for its own file.
    const std::size_t added = 1 + kMarker.size() + 10 + 7 + room;
    const std::size_t most = longestName(dir);
    std::size_t keep = std::min(name.size(), most > added ? most - added : 0);
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    return "." + std::string(name.substr(0, keep)) + std::string(kMarker);
}

// Takes the lock a running maker holds on `path` into `leftover`; false when
// the maker holds it, or has just renamed or removed the file.
bool takeMakersLock(const std::string& path, Leftover& leftover)
{
    short type = F_WRLCK;
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        // Enough to see whether the maker holds it.
        type = F_RDLCK;
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    }
    if (fd < 0) return errno != ENOENT;  // one that cannot be looked at goes by its process id
    if (lockWholeFile(fd, type)) {
        leftover.hold(fd);
        return true;
    }
    const int err = errno;
    ::close(fd);
    // A file system without locks tells nothing: the process id does.
    return err != EAGAIN && err != EACCES;
}

bool takeMakersLocks(const std::filesystem::path& entry, std::string_view lockPrefix, Leftover& leftover)
{
    if (lockPrefix.empty()) return takeMakersLock(entry.string(), leftover);
    std::error_code ec;
    for (std::filesystem::directory_iterator it(entry, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        if (it->path().filename().string().starts_with(lockPrefix) && !takeMakersLock(it->path().string(), leftover))
            return false;
    }
    return true;
}

}  // namespace

Leftover::~Leftover() { release(); }

Leftover::Leftover(Leftover&& other) noexcept : path_(std::move(other.path_)), held_(std::exchange(other.held_, {})) {}

Leftover& Leftover::operator=(Leftover&& other) noexcept
{
    if (this != &other) {
        release();
        path_ = std::move(other.path_);
        held_ = std::exchange(other.held_, {});
    }
    return *this;
}

void Leftover::release()
{
    for (const int fd : held_) ::close(fd);
    held_.clear();
}

bool lockWholeFile(int fd, short type)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

bool processRuns(pid_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

std::string processTaggedPattern(std::string_view dir, std::string_view prefix)
{
    return join(dir, std::string(prefix) + std::to_string(::getpid()) + "-XXXXXX");
}

std::vector<Leftover> leftoversOfEndedProcesses(std::string_view dir, std::string_view prefix,
                                                std::string_view lockPrefix)
{
    const std::string wanted = text::upper1252(prefix);
    std::vector<Leftover> found;
    std::error_code ec;
    std::filesystem::directory_iterator it(
        dir.empty() ? std::filesystem::path(".") : std::filesystem::path(std::string(dir)), ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= wanted.size() || text::upper1252(name.substr(0, wanted.size())) != wanted) continue;
        // Only names of our own making: the process id, then a '-'.
        char* end = nullptr;
        const long pid = std::strtol(name.c_str() + wanted.size(), &end, 10);
        if (pid <= 0 || *end != '-') continue;
        if (pid == ::getpid() || processRuns(static_cast<pid_t>(pid))) continue;
        Leftover leftover(it->path().string());
        if (takeMakersLocks(it->path(), lockPrefix, leftover)) found.push_back(std::move(leftover));
    }
    std::sort(found.begin(), found.end(), [](const Leftover& a, const Leftover& b) { return a.path() < b.path(); });
    return found;
}

std::string replacementPattern(std::string_view target, std::size_t room)
{
    const std::string dir = directoryOf(target);
    return processTaggedPattern(dir, prefixFor(dir, fileNameOf(target), room));
}

namespace {

// A linked file is replaced where the link leads: renamed over the link, the
// new file would leave the link's target, which other paths reach, as it was.
std::string throughLinks(std::string target)
{
    std::error_code ec;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(target, ec))) return target;
    const std::filesystem::path real = std::filesystem::weakly_canonical(target, ec);
    return ec ? target : real.string();
}

}  // namespace

Replacement::Replacement(std::string target, mode_t mode, std::size_t room) : target_(throughLinks(std::move(target)))
{
    // A write killed half-way leaves its temporary file behind.
    removeStaleReplacements(target_);
    temporary_ = replacementPattern(target_, room);
    fd_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        error_ = errno;
        temporary_.clear();
        return;
    }
    // Held until the file is renamed or removed: a program on another machine
    // sharing the folder, where this process id means nothing, leaves it be.
    // Where the file system has no locks, the process id alone tells.
    if (lockWholeFile(fd_, F_WRLCK)) lock_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    // mkstemp makes the file private; the new file is as readable as the one
    // it replaces, and a first one as the user's umask lets colleagues reach it.
    struct stat st {};
    if (::stat(target_.c_str(), &st) == 0)
        mode = st.st_mode & 07777;
    else
        mode &= ~creationMask();
    if (::fchmod(fd_, mode) != 0) fail(errno);
}

Replacement::~Replacement()
{
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
    if (lock_ >= 0) ::close(lock_);
}

bool Replacement::fail(int error)
{
    if (error_ == 0) error_ = error != 0 ? error : EIO;
    return false;
}

bool Replacement::write(std::string_view bytes)
{
    if (!ok() || fd_ < 0) return fail(EBADF);
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail(n < 0 ? errno : ENOSPC);
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool Replacement::close()
{
    if (fd_ < 0) return ok();
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return fail(errno);
    return ok();
}

bool Replacement::commit()
{
    if (!ok() || temporary_.empty()) return false;
    if (fd_ < 0) {
        // Reopened only to flush what a writer wrote by path.
        fd_ = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) return fail(errno);
    }
    if (::fsync(fd_) != 0) return fail(errno);
    if (!close()) return false;
    // Not carried over to the target, where it would keep out its readers' locks.
    if (lock_ >= 0) ::close(std::exchange(lock_, -1));
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) return fail(errno);
    committed_ = true;
    syncDirectory(directoryOf(target_));
    return true;
}

void removeLeftovers(std::string_view dir, std::string_view prefix)
{
    for (const Leftover& leftover : leftoversOfEndedProcesses(dir, prefix)) {
        std::error_code ignored;
        std::filesystem::remove(leftover.path(), ignored);
    }
}

namespace {

// Six of the characters mkstemp fills in, at `at`.
bool sixFilled(std::string_view name, std::size_t at)
{
    return name.size() >= at + 6 && std::all_of(name.begin() + static_cast<std::ptrdiff_t>(at),
                                                name.begin() + static_cast<std::ptrdiff_t>(at + 6), text::isAsciiAlnum);
}

// A name a replacement's temporary file takes, or the one the zip library
// writes an archive into beside it ("<that>.XXXXXX").
struct OwnName {
    pid_t pid = 0;
    std::size_t length = 0;  // of the replacement's own name
};

std::optional<OwnName> ownName(std::string_view name)
{
    const std::size_t marker = name.rfind(kMarker);
    if (name.empty() || name.front() != '.' || marker == std::string_view::npos || marker == 0) return std::nullopt;
    const char* digits = name.data() + marker + kMarker.size();
    OwnName own;
    const auto [end, err] = std::from_chars(digits, name.data() + name.size(), own.pid);
    if (err != std::errc() || end == digits || own.pid <= 0) return std::nullopt;
    const std::size_t dash = static_cast<std::size_t>(end - name.data());
    if (dash >= name.size() || name[dash] != '-' || !sixFilled(name, dash + 1)) return std::nullopt;
    own.length = dash + 7;
    if (name.size() == own.length) return own;
    if (name.size() == own.length + 7 && name[own.length] == '.' && sixFilled(name, own.length + 1)) return own;
    return std::nullopt;
}

}  // namespace

void removeStaleReplacements(std::string_view target)
{
    const std::string dir = directoryOf(target);
    // Each replacement's path, with the files found for it.
    std::map<std::string, std::vector<std::string>> found;
    std::error_code ec;
    std::filesystem::directory_iterator it(dir.empty() ? std::filesystem::path(".") : std::filesystem::path(dir), ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const auto own = ownName(name);
        if (!own || own->pid == ::getpid() || processRuns(own->pid)) continue;
        found[join(dir, name.substr(0, own->length))].push_back(it->path().string());
    }
    for (const auto& [replacement, paths] : found) {
        // The zip library's file has no lock of its own: its maker holds the
        // one on the replacement it is for, without which it is left over.
        Leftover leftover(replacement);
        if (!takeMakersLock(replacement, leftover) && std::filesystem::exists(replacement, ec)) continue;
        for (const std::string& path : paths) std::filesystem::remove(path, ec);
    }
}

}  // namespace vldx::files
