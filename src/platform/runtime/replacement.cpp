#include "platform/runtime/replacement.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/runtime/files.h"
#include "platform/runtime/text.h"

namespace vldx::files {
namespace {

constexpr std::string_view kMarker = ".new-";

std::string prefixFor(std::string_view name) { return "." + std::string(name) + std::string(kMarker); }

}  // namespace

bool processRuns(pid_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

std::string processTaggedPattern(std::string_view dir, std::string_view prefix)
{
    return join(dir, std::string(prefix) + std::to_string(::getpid()) + "-XXXXXX");
}

std::vector<std::string> leftoversOfEndedProcesses(std::string_view dir, std::string_view prefix)
{
    const std::string wanted = text::upper1252(prefix);
    std::vector<std::string> found;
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
        found.push_back(it->path().string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::string replacementPattern(std::string_view target)
{
    return processTaggedPattern(directoryOf(target), prefixFor(fileNameOf(target)));
}

Replacement::Replacement(std::string target, mode_t mode) : target_(std::move(target))
{
    // A write killed half-way leaves its temporary file behind.
    removeStaleReplacements(target_);
    temporary_ = replacementPattern(target_);
    fd_ = ::mkstemp(temporary_.data());
    if (fd_ < 0) {
        error_ = errno;
        temporary_.clear();
        return;
    }
    // mkstemp makes the file private; the new file is as readable as the one it replaces.
    struct stat st {};
    if (::stat(target_.c_str(), &st) == 0) mode = st.st_mode & 07777;
    if (::fchmod(fd_, mode) != 0) fail(errno);
}

Replacement::~Replacement()
{
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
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
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) return fail(errno);
    committed_ = true;
    syncDirectory(directoryOf(target_));
    return true;
}

void removeStaleReplacements(std::string_view target)
{
    for (const std::string& leftover : leftoversOfEndedProcesses(directoryOf(target), prefixFor(fileNameOf(target)))) {
        std::error_code ignored;
        std::filesystem::remove(leftover, ignored);
    }
}

}  // namespace vldx::files
