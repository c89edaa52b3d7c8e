#include "shell/commands/restore_staging.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/runtime/files.h"
#include "platform/runtime/replacement.h"
#include "shell/commands/backup_restore.h"
#include "shell/commands/restore_plan.h"
#include "shell/package_title.h"

namespace vldx::shell {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kStagingPrefix = ".restore-";

// The staging folders in the database directory of restores whose process
// no longer runs.
std::vector<fs::path> deadStagingFolders(const std::string& databaseDir)
{
    std::vector<fs::path> dead;
    for (const std::string& leftover : files::leftoversOfEndedProcesses(databaseDir, kStagingPrefix)) {
        std::error_code ec;
        if (fs::is_directory(leftover, ec)) dead.emplace_back(leftover);
    }
    return dead;
}

bool holdsCurrentTables(const fs::path& folder)
{
    std::error_code ec;
    const bool empty = fs::is_empty(folder / "old", ec);
    // One that cannot be looked into may hold them.
    if (ec) return ec != std::errc::no_such_file_or_directory;
    return !empty;
}

// Marks a folder as told to the user; false when it was already (by this
// program or another one that looked at the same time).
bool markTold(const fs::path& folder)
{
    const int fd = ::open((folder / ".told").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    // A folder that cannot take the mark is told again rather than never.
    return errno != EEXIST;
}

// The current tables one killed restore left aside: those the database
// directory lacks go back, the others stay. Nothing once it was told.
std::optional<std::string> recoverFolder(const fs::path& folder, const std::string& databaseDir)
{
    if (!holdsCurrentTables(folder) || !markTold(folder)) return std::nullopt;
    const std::string oldDir = (folder / "old").string();
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(oldDir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        names.push_back(it->path().filename().string());
    const std::error_code unread = ec;
    std::sort(names.begin(), names.end());

    std::vector<std::string> back, kept, stuck;
    for (const std::string& name : names) {
        if (files::findInDir(databaseDir, name)) {
            kept.push_back(name);
        } else if (const int err = files::moveNoReplace(files::join(oldDir, name), files::join(databaseDir, name));
                   err != 0) {
            stuck.push_back(name + ": " + std::strerror(err));
        } else {
            back.push_back(name);
        }
    }
    if (!back.empty()) files::syncDirectory(databaseDir);

    std::string text = "A restore was interrupted before all its tables were in place. It had "
                       "moved the tables of the database from before it aside into: " +
                       oldDir;
    if (unread) text += "\r\nThat folder cannot be read: " + unread.message();
    if (!back.empty())
        text += "\r\nThese were missing from the database directory and are back in it:" + joinLines(back);
    if (!kept.empty()) {
        text += "\r\nThese stay in that folder, as the database directory has a table of the same "
                "name; compare them before you delete the folder:" +
                joinLines(kept);
    }
    if (!stuck.empty()) text += "\r\nThese could not be moved back:" + joinLines(stuck);
    text += "\r\nReindex all files from the System menu.";
    if (!unread && kept.empty() && stuck.empty()) {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    return text;
}

}  // namespace

StagingFolder::StagingFolder(const std::string& databaseDir)
{
    std::string pattern = files::processTaggedPattern(databaseDir, kStagingPrefix);
    if (::mkdtemp(pattern.data()) == nullptr) {
        error_ = std::strerror(errno);
        return;
    }
    path_ = pattern;
    std::error_code ec;
    if (!fs::create_directory(newDir(), ec) || !fs::create_directory(oldDir(), ec)) error_ = ec.message();
}

StagingFolder::~StagingFolder()
{
    std::error_code ignored;
    if (!path_.empty() && !kept_) fs::remove_all(path_, ignored);
}

std::string StagingFolder::newDir() const { return files::join(path_, "new"); }
std::string StagingFolder::oldDir() const { return files::join(path_, "old"); }

void removeStaleStagingFolders(const std::string& databaseDir)
{
    for (const fs::path& folder : deadStagingFolders(databaseDir)) {
        if (holdsCurrentTables(folder)) continue;
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
}

std::optional<Message> recoverInterruptedRestores(const std::string& databaseDir)
{
    std::string text;
    for (const fs::path& folder : deadStagingFolders(databaseDir)) {
        if (const auto told = recoverFolder(folder, databaseDir)) text += (text.empty() ? "" : "\r\n\r\n") + *told;
    }
    if (text.empty()) return std::nullopt;
    return Message{kPackageTitle, std::move(text), BoxKind::Warning};
}

}  // namespace vldx::shell
