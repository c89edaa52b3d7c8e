#include "platform/runtime/files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/runtime/replacement.h"

namespace fs = std::filesystem;

namespace vldx::files {
namespace {

char foldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool entryExists(const std::string& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec)) && !ec;
}

}  // namespace

std::string withSlash(std::string_view dir)
{
    std::string s(dir);
    if (!s.empty() && s.back() != '/') s += '/';
    return s;
}

std::string join(std::string_view dir, std::string_view name)
{
    while (!name.empty() && name.front() == '/') name.remove_prefix(1);
    if (dir.empty()) return std::string(name);
    while (dir.size() > 1 && dir.back() == '/') dir.remove_suffix(1);
    std::string out(dir);
    if (out.back() != '/') out += '/';
    out += name;
    return out;
}

std::optional<std::string> findInDir(std::string_view dir, std::string_view name)
{
    if (name.empty()) return std::nullopt;
    if (name.find('/') != std::string_view::npos) return find(join(dir, name));

    // Listing the directory is the only way to find another spelling. The
    // bytewise smallest match is taken, even over the spelling asked for, so
    // that the choice depends neither on listing order nor on how a caller
    // spells the name: callers that spell one table differently must land on
    // one file.
    std::error_code ec;
    fs::directory_iterator it(dir.empty() ? fs::path(".") : fs::path(std::string(dir)), ec);
    if (ec) {
        // A folder that can be searched but not listed still answers for the name as spelled.
        const std::string exact = join(dir, name);
        return entryExists(exact) ? std::optional<std::string>(exact) : std::nullopt;
    }
    std::optional<std::string> best;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        std::string entry = it->path().filename().string();
        if (sameName(entry, name) && (!best || entry < *best)) best = std::move(entry);
    }
    if (!best) return std::nullopt;
    return join(dir, *best);
}

std::optional<std::string> find(std::string_view path) { return findInDir(directoryOf(path), fileNameOf(path)); }

std::string pathForCreate(std::string_view dir, std::string_view name)
{
    if (auto existing = findInDir(dir, name)) return *existing;
    return join(dir, name);
}

bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return foldAscii(x) == foldAscii(y); });
}

bool exists(std::string_view path) { return find(path).has_value(); }

namespace {

CopyResult copyFile(const std::string& from, const std::string& to)
{
    // Looked at before the open, which is what would wait, and again after
    // it, as another kind of file may have taken the name meanwhile.
    struct stat info {};
    if (::stat(from.c_str(), &info) != 0) return CopyResult::CannotRead;
    if (!S_ISREG(info.st_mode)) return CopyResult::NotAFile;
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (in < 0) return CopyResult::CannotRead;
    if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(in);
        return CopyResult::NotAFile;
    }
    // Written aside and renamed into place: a copy cut short by a full disk
    // leaves the file of that name as it was, not a part of the new one.
    Replacement out(to);
    char buffer[65536];
    bool read = true;
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) read = false;
        if (n <= 0) break;
        if (!out.write(std::string_view(buffer, static_cast<std::size_t>(n)))) break;
    }
    ::close(in);
    if (!read) return CopyResult::CannotRead;
    return out.ok() && out.commit() ? CopyResult::Copied : CopyResult::CannotWrite;
}

}  // namespace

bool copy(std::string_view from, std::string_view to)
{
    const auto source = find(from);
    return source && copyFile(*source, pathForCreate(directoryOf(to), fileNameOf(to))) == CopyResult::Copied;
}

CopyResult copyExact(std::string_view from, std::string_view to)
{
    return copyFile(std::string(from), std::string(to));
}

bool erase(std::string_view path)
{
    const auto found = find(path);
    if (!found) return false;
    std::error_code ec;
    return fs::remove(*found, ec) && !ec;
}

int moveNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the no-replace rename: a second name, then the first goes.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    if (::unlink(from.c_str()) != 0) {
        const int err = errno;
        ::unlink(to.c_str());
        return err;
    }
    return 0;
}

int syncFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int err = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return err;
}

void syncDirectory(const std::string& dir)
{
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string directoryOf(std::string_view path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos) return {};
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

std::string fileNameOf(std::string_view path)
{
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool hasExtension(std::string_view path, std::string_view dotted)
{
    const std::string name = fileNameOf(path);
    // Through the one comparison of names, which no locale changes.
    return name.size() >= dotted.size() && sameName(std::string_view(name).substr(name.size() - dotted.size()), dotted);
}

}  // namespace vldx::files
