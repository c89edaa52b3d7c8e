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
// Put before the first restored table goes in, taken away before a failed
// restore puts the tables back: the next start finishes a restore that has
// it and undoes one that has not.
constexpr const char* kMovingIn = ".in";
// The note a running restore holds locked in its folder.
constexpr std::string_view kRunningPrefix = ".running-";

// The staging folders in the database directory of restores that no longer
// run, each held by this program until the vector goes.
std::vector<files::Leftover> deadStagingFolders(const std::string& databaseDir)
{
    std::vector<files::Leftover> dead = files::leftoversOfEndedProcesses(databaseDir, kStagingPrefix, kRunningPrefix);
    std::erase_if(dead, [](const files::Leftover& leftover) {
        std::error_code ec;
        return !fs::is_directory(leftover.path(), ec);
    });
    return dead;
}

bool absent(const fs::path& path)
{
    std::error_code ec;
    return !fs::exists(path, ec) && !ec;
}

bool holdsCurrentTables(const fs::path& folder)
{
    std::error_code ec;
    const bool empty = fs::is_empty(folder / "old", ec);
    // One that cannot be looked into may hold them.
    if (ec) return ec != std::errc::no_such_file_or_directory;
    return !empty;
}

constexpr const char* kTold = ".told";

// Marks a folder as told to the user; false when it was already (by this
// program or another one that looked at the same time).
bool markTold(const fs::path& folder)
{
    const int fd = ::open((folder / kTold).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    // A folder that cannot take the mark is told again rather than never.
    return errno != EEXIST;
}

std::vector<std::string> namesIn(const fs::path& dir, std::error_code& ec)
{
    std::vector<std::string> names;
    for (fs::directory_iterator it(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// What settling a folder left where it should not be.
struct Unsettled {
    std::vector<std::string> kept;   // names the database directory has too: both stay
    std::vector<std::string> stuck;  // "name: reason" of moves that failed
    std::error_code unread;
    bool any() const { return !kept.empty() || !stuck.empty() || unread; }
};

void move(RestoreSystem& system, const std::string& from, const std::string& to, const std::string& name,
          Unsettled& out)
{
    if (const Status moved = system.moveTable(from, to, nullptr); !moved)
        out.stuck.push_back(name + ": " + moved.reason());
}

// Every restored table not yet in place goes in, under the database's own
// spelling of the table it replaces.
Unsettled finishMovingIn(const fs::path& folder, const std::string& databaseDir, RestoreSystem& system)
{
    Unsettled out;
    const fs::path newDir = folder / "new";
    const std::vector<std::string> current = namesIn(folder / "old", out.unread);
    for (const std::string& name : namesIn(newDir, out.unread)) {
        std::string target = tableOfEntry(name).empty() ? name : tableOfEntry(name);
        for (const std::string& c : current)
            if (files::sameName(c, name)) target = c;
        if (files::findInDir(databaseDir, target))
            out.kept.push_back(name);
        else
            move(system, (newDir / name).string(), files::join(databaseDir, target), name, out);
    }
    return out;
}

// Every current table goes back; a restored table already in its place goes
// out first, into the folder that is then removed (the archive still has it).
Unsettled putBack(const fs::path& folder, const std::string& databaseDir, RestoreSystem& system)
{
    Unsettled out;
    const std::string oldDir = (folder / "old").string();
    for (const std::string& name : namesIn(oldDir, out.unread)) {
        if (const auto restored = files::findInDir(databaseDir, name)) {
            const std::string away = files::join((folder / "new").string(), files::fileNameOf(*restored));
            if (!system.moveTable(*restored, away, nullptr)) {
                out.kept.push_back(name);
                continue;
            }
        }
        move(system, files::join(oldDir, name), files::join(databaseDir, name), name, out);
    }
    return out;
}

// One killed restore's folder, settled and told once: a restore killed while
// it moved the restored tables in is finished, one killed before is undone.
std::optional<RestoreRecovery> recoverFolder(const fs::path& folder, const std::string& databaseDir,
                                             RestoreSystem& system)
{
    if (absent(folder / "new") && absent(folder / "old")) {
        // Killed before it could move anything, or emptied by its restore
        // on the way out: nothing to tell.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        return std::nullopt;
    }
    std::error_code ec;
    if (fs::exists(folder / kTold, ec)) return std::nullopt;
    const bool finish = fs::exists(folder / kMovingIn, ec);
    const Unsettled left = finish ? finishMovingIn(folder, databaseDir, system) : putBack(folder, databaseDir, system);
    files::syncDirectory(databaseDir);
    // Marked only once settled as far as it goes: a look killed half-way
    // leaves tables still to move, and the next look takes them up.
    if (!markTold(folder)) return std::nullopt;

    std::string text = finish ? "A restore of a backup was cut short while it put the tables of the backup in "
                                "place. It is finished now: the database holds the tables of the backup."
                              : "A restore of a backup was cut short before it had put the tables of the "
                                "backup in place. The backup was not restored: the database is as it was before.";
    if (!left.any()) {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        return RestoreRecovery{text, true};
    }
    // Only what could not be settled is named, and it is all still there.
    const std::string dir = (folder / (finish ? "new" : "old")).string();
    text = (finish ? "A restore of a backup was cut short while it put the tables of the backup in place; "
                     "finishing it, not every table could be put in place."
                   : "A restore of a backup was cut short before it had put the tables of the backup in "
                     "place; putting the database back as it was, not every table could be put back.") +
           std::string(" The folder ") + folder.string() + " stays.";
    if (left.unread) text += "\r\nIts folder " + dir + " cannot be read: " + left.unread.message();
    if (!left.kept.empty())
        text += "\r\nThese are both in " + dir +
                " and in the database directory; compare them before you "
                "delete the folder:" +
                joinLines(left.kept);
    if (!left.stuck.empty()) text += "\r\nThese could not be moved from " + dir + ":" + joinLines(left.stuck);
    return RestoreRecovery{text, false};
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
    auto running = files::WorkNote::write(path_, kRunningPrefix, "");
    if (!running) {
        error_ = running.status().toString();
        return;
    }
    running_ = std::move(running.value());
    std::error_code ec;
    if (!fs::create_directory(newDir(), ec) || !fs::create_directory(oldDir(), ec)) error_ = ec.message();
}

StagingFolder::~StagingFolder()
{
    if (path_.empty() || kept_) return;
    // Emptied while the note is held, so that no program settles it meanwhile;
    // a share that keeps the open note until it is closed lets the folder go
    // only after.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
    running_.release();
    if (fs::exists(path_, ignored)) fs::remove_all(path_, ignored);
}

std::string StagingFolder::newDir() const { return files::join(path_, "new"); }
std::string StagingFolder::oldDir() const { return files::join(path_, "old"); }

Status StagingFolder::markMovingIn()
{
    const std::string mark = files::join(path_, kMovingIn);
    const int fd = ::open(mark.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return Status::error(StatusCode::IoError, mark, std::strerror(errno));
    ::close(fd);
    files::syncDirectory(path_);
    return Status::ok();
}

void StagingFolder::unmarkMovingIn()
{
    ::unlink(files::join(path_, kMovingIn).c_str());
    files::syncDirectory(path_);
}

void removeStaleStagingFolders(const std::string& databaseDir)
{
    for (const files::Leftover& dead : deadStagingFolders(databaseDir)) {
        if (holdsCurrentTables(dead.path())) continue;
        std::error_code ignored;
        fs::remove_all(dead.path(), ignored);
    }
}

std::optional<RestoreRecovery> recoverInterruptedRestores(const std::string& databaseDir, RestoreSystem& system)
{
    std::optional<RestoreRecovery> all;
    for (const files::Leftover& dead : deadStagingFolders(databaseDir)) {
        const auto one = recoverFolder(dead.path(), databaseDir, system);
        if (!one) continue;
        if (!all) {
            all = one;
            continue;
        }
        all->told += "\r\n\r\n" + one->told;
        all->settled = all->settled && one->settled;
    }
    return all;
}

Message interruptedRestoreNotice(const std::optional<RestoreRecovery>& recovery, bool rebuildsIndexes)
{
    std::string text = recovery ? recovery->told
                                : "A restore of a backup ended before it had rebuilt the indexes: the database "
                                  "holds the tables of the backup.";
    if (rebuildsIndexes) text += "\r\nIts indexes are rebuilt now.";
    if (!recovery || recovery->settled) text += "\r\nNothing is left to do by hand.";
    return Message{kPackageTitle, std::move(text), BoxKind::Warning};
}

}  // namespace vldx::shell
