#pragma once
// A test that forks a child to stand for another process must do so while
// no table or index file is open here: the child would share this process's
// tables, their locks and caches, and meet nothing another program meets.
// A child that must run beside open tables is a peer (support/peer.h).

#include <dirent.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/runtime/text.h"

namespace vldx::testing {

// The table and index files this process has open.
inline std::vector<std::string> openTableFiles()
{
    std::vector<std::string> open;
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds) return open;
    while (const dirent* entry = ::readdir(fds)) {
        char target[4096];
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
        if (n <= 4) continue;
        const std::string file(target, static_cast<std::size_t>(n));
        const std::string end = text::upper1252(file.substr(file.size() - 4));
        if (end == ".DBF" || end == ".NTX") open.push_back(file);
    }
    ::closedir(fds);
    return open;
}

}  // namespace vldx::testing
