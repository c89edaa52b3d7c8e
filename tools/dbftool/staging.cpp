/*
 * Provides a per-process scratch directory and the two rename steps that publish what was staged
 * there. create ensures the parent exists and deletes staging directories of processes that no
 * longer run. It then makes a fresh ".dbftool-<pid>" directory, which the StagingDir object owns
 * and deletes, with anything still inside, when destroyed. Output must therefore be moved out with
 * moveInto or replaceDirectory before the object goes out of scope. Both use rename, which needs
 * source and target on one file system; staging beside the target keeps them there.
 */
#include "staging.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/runtime/files.h"

namespace vldx::dbftool {

namespace fs = std::filesystem;
using vldx::Status;
using vldx::StatusCode;

namespace {

Status ioError(const std::string& file, const std::string& what, const std::error_code& ec)
{
    return Status::error(StatusCode::IoError, file, what + ": " + ec.message());
}

constexpr const char* kPrefix = ".dbftool-";

// Staging directories of runs that were killed before they could clean up.
void removeAbandoned(const std::string& parent)
{
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(parent, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kPrefix, 0) != 0) continue;
        // Reads the digits after the prefix; a name like ".dbftool-abc" parses as 0 and is left
        // alone.
        const long pid = std::strtol(name.c_str() + std::char_traits<char>::length(kPrefix), nullptr, 10);
        // Signal 0 sends nothing and only tests the process. ESRCH means it no longer exists; any
        // other failure, such as EPERM for another user's process, keeps the directory.
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove_all(entry.path(), ec);
    }
}

}  // namespace

Result<StagingDir> StagingDir::create(const std::string& parent)
{
    std::error_code ec;
    fs::create_directories(parent, ec);
    if (ec) return ioError(parent, "cannot create the directory", ec);
    removeAbandoned(parent);
    // The process id keeps two builds into one directory apart.
    const std::string path = files::join(parent, kPrefix + std::to_string(::getpid()));
    // The check above keeps a directory whose id belongs to a running process, including this one,
    // so a leftover under the current pid is cleared here. create_directory then overwrites ec.
    fs::remove_all(path, ec);
    fs::create_directory(path, ec);
    if (ec) return ioError(path, "cannot create the staging directory", ec);
    return StagingDir(path);
}

// Clearing the source path makes its destructor skip removal, so exactly one object deletes the
// directory.
StagingDir::StagingDir(StagingDir&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }

StagingDir::~StagingDir()
{
    if (path_.empty()) return;
    std::error_code ec;
    fs::remove_all(path_, ec);
}

Status moveInto(const std::string& staged, const std::string& dir, const std::string& name)
{
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return ioError(dir, "cannot create the directory", ec);
    const std::string target = files::pathForCreate(dir, name);
    fs::rename(staged, target, ec);
    if (ec) return ioError(target, "cannot move the finished file into place", ec);
    return Status::ok();
}

Status replaceDirectory(const std::string& stagedDir, const std::string& target)
{
    std::error_code ec;
    // remove_all on a target that does not exist succeeds, so a first assembly passes this step.
    fs::remove_all(target, ec);
    if (ec) return ioError(target, "cannot remove the old directory", ec);
    fs::rename(stagedDir, target, ec);
    if (ec) return ioError(target, "cannot move the finished directory into place", ec);
    return Status::ok();
}

}  // namespace vldx::dbftool
