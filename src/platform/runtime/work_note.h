#pragma once
// A small file in a folder that says "work of this process is under way
// here" for as long as the process holds a write lock on it. The lock goes
// with the process, however it ends, so a note whose lock can be taken was
// left by work that never finished; one whose lock is held belongs to a
// program that still runs, on this machine or another one sharing the folder.
// A note is in place only once complete: it is written under another name and
// renamed, locked, into place.

#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/status.h"

namespace vldx::files {

class WorkNote {
public:
    WorkNote() = default;
    ~WorkNote();  // lets the note go without removing it
    WorkNote(WorkNote&& other) noexcept;
    WorkNote& operator=(WorkNote&& other) noexcept;
    WorkNote(const WorkNote&) = delete;
    WorkNote& operator=(const WorkNote&) = delete;

    // Puts a note holding `text` in `dir`, its name beginning with `prefix`,
    // flushed to disk before this returns.
    static Result<WorkNote> write(const std::string& dir, std::string_view prefix, std::string_view text);

    // The notes in `dir` beginning with `prefix` that no running program
    // holds, in name order, each now held by the caller, so that two programs
    // never take up the same one. Notes that cannot be opened for writing are
    // left out.
    static std::vector<WorkNote> takeLeft(const std::string& dir, std::string_view prefix);

    bool held() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    const std::string& text() const { return text_; }

    // Adds `line` to the note, flushed before this returns.
    Status add(std::string_view line);
    // The work is done: the note goes.
    Status remove();
    // Lets the note go, left for whoever takes it up next.
    void release();

private:
    WorkNote(int fd, std::string path, std::string text) : fd_(fd), path_(std::move(path)), text_(std::move(text)) {}

    int fd_ = -1;
    std::string path_;
    std::string text_;
};

}  // namespace vldx::files
