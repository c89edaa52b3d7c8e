/*
 * Keeps the run-wide search path as a list of directories in function-local statics guarded by one
 * mutex. set splits a joined string on ";" and trims each part, while setDirectories takes names
 * whole; both replace the list. get joins it back, directories falls back to the current directory
 * while the list is empty, and locate walks those directories in order.
 */
#include "platform/runtime/search_path.h"

#include <mutex>

#include "platform/runtime/current_directory.h"
#include "platform/runtime/files.h"

namespace vldx::searchpath {
namespace {

std::mutex& guard()
{
    static std::mutex m;
    return m;
}

std::vector<std::string>& stored()
{
    static std::vector<std::string> dirs;
    return dirs;
}

std::string trimBlanks(std::string_view s)
{
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return std::string(s.substr(first, last - first + 1));
}

}  // namespace

// Empty and blank-only parts are dropped: " a ; ;b" gives {"a", "b"}, and "" gives an empty list.
// A name holding ";" can only come through setDirectories.
void set(std::string_view joined)
{
    std::vector<std::string> dirs;
    while (true) {
        const auto semi = joined.find(';');
        std::string part = trimBlanks(joined.substr(0, semi));
        if (!part.empty()) dirs.push_back(std::move(part));
        if (semi == std::string_view::npos) break;
        joined.remove_prefix(semi + 1);
    }
    setDirectories(std::move(dirs));
}

void setDirectories(std::vector<std::string> dirs)
{
    // Only empty names go here; names of blanks alone stay, untrimmed.
    std::erase_if(dirs, [](const std::string& dir) { return dir.empty(); });
    std::lock_guard lock(guard());
    stored() = std::move(dirs);
}

std::string get()
{
    std::lock_guard lock(guard());
    std::string out;
    for (const auto& dir : stored()) {
        if (!out.empty()) out += ';';
        out += dir;
    }
    return out;
}

std::vector<std::string> directories()
{
    {
        std::lock_guard lock(guard());
        // Returns a copy made under the lock; the current directory is read after the lock is let
        // go.
        if (!stored().empty()) return stored();
    }
    return {currentdir::get()};
}

std::optional<std::string> locate(std::string_view name)
{
    // A name with a "/" is resolved against the current directory only, and the path is not
    // searched.
    if (name.find('/') != std::string_view::npos) return files::find(currentdir::absolute(name));
    for (const auto& dir : directories()) {
        // Relative directories are made absolute on each call, so a change of current directory
        // changes what is found.
        if (auto found = files::findInDir(currentdir::absolute(dir), name)) return found;
    }
    return std::nullopt;
}

}  // namespace vldx::searchpath
