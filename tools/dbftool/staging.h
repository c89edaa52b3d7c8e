#pragma once
// Files are written into a staging directory first and renamed into place
// only when complete, so an interrupted build leaves no half-written table.

#include <string>

#include "platform/runtime/status.h"

namespace vldx::dbftool {

class StagingDir {
public:
    // A fresh, empty directory inside `parent` (created when missing).
    static Result<StagingDir> create(const std::string& parent);

    StagingDir(StagingDir&& other) noexcept;
    StagingDir& operator=(StagingDir&&) = delete;
    StagingDir(const StagingDir&) = delete;
    ~StagingDir();  // removes the directory with whatever is left in it

    const std::string& path() const { return path_; }

private:
    explicit StagingDir(std::string path) : path_(std::move(path)) {}
    std::string path_;
};

// Renames `staged` to `name` in `dir`, onto the spelling of an existing file
// of that name in any letter case, so that no second spelling appears.
Status moveInto(const std::string& staged, const std::string& dir, const std::string& name);

// Replaces the directory `target` (and all it holds) by `stagedDir`.
Status replaceDirectory(const std::string& stagedDir, const std::string& target);

}  // namespace vldx::dbftool
