/*
 * Keeps an application-level current directory in a lazily built static guarded by a mutex. It
 * starts as the process's working directory, or "/" when that cannot be read. get reads it,
 * absolute resolves relative names against it, and change checks a path and stores it normalized.
 * executableDirectory reads the /proc/self/exe link instead.
 */
#include "platform/runtime/current_directory.h"

#include <filesystem>
#include <mutex>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

namespace vldx::currentdir {
namespace {

std::string normalized(const fs::path& p)
{
    std::string text = p.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

struct State {
    std::mutex mutex;
    std::string dir;
    State()
    {
        std::error_code ec;
        const fs::path cwd = fs::current_path(ec);
        dir = ec ? std::string("/") : normalized(cwd);
    }
};

State& state()
{
    // A function-local static is built once, on first use, and its construction is thread-safe.
    static State s;
    return s;
}

}  // namespace

std::string get()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.dir;
}

std::string absolute(std::string_view path)
{
    if (!path.empty() && path.front() == '/') return std::string(path);
    if (path.empty()) return get();
    // The joined path is not normalized here; change normalizes what it stores.
    return (fs::path(get()) / fs::path(std::string(path))).string();
}

bool change(std::string_view dir)
{
    if (dir.empty()) return false;
    const std::string target = normalized(absolute(dir));
    std::error_code ec;
    // is_directory also gives false on an error, so a missing or unreadable target leaves the
    // state unchanged.
    if (!fs::is_directory(target, ec)) return false;
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.dir = target;
    return true;
}

std::string executableDirectory()
{
    std::string link(4096, '\0');
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", link.data(), link.size());
        if (n < 0) return {};
        // readlink truncates silently and adds no terminator. A result that fills the buffer may
        // be cut short, so the buffer is doubled and the read retried.
        if (static_cast<std::size_t>(n) < link.size()) {
            link.resize(static_cast<std::size_t>(n));
            break;
        }
        link.resize(link.size() * 2);
    }
    const std::size_t slash = link.rfind('/');
    if (slash == std::string::npos) return {};
    // Example: "/prog" has its slash at 0 and gives "/".
    return slash == 0 ? std::string("/") : link.substr(0, slash);
}

}  // namespace vldx::currentdir
