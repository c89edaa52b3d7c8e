#pragma once
// The file interface of a test in which another program (a peer) does one
// step of its own at an exact point of this program's work.

#include <functional>
#include <string>
#include <utility>

#include "platform/runtime/files.h"
#include "platform/runtime/text.h"
#include "support/faulty_files.h"

namespace vldx::testing {

class StepFiles : public FaultyFiles {
public:
    // Runs `step` once, just before the first shared open of the table file
    // `name` (upper case) after a write to `after` (any, when empty).
    void at(std::string name, std::string after, std::function<void()> step)
    {
        name_ = std::move(name);
        after_ = std::move(after);
        afterSeen_ = after_.empty();
        afterOpen_ = false;
        read_.clear();
        step_ = std::move(step);
    }
    // Runs `step` once, just before the first shared open of `name` after a
    // shared open of `previous` (both upper case).
    void atOpenAfter(std::string name, std::string previous, std::function<void()> step)
    {
        at(std::move(name), std::move(previous), std::move(step));
        afterOpen_ = true;
    }
    // Runs `step` once, just before the first read of the file `name` (upper case).
    void atRead(std::string name, std::function<void()> step)
    {
        name_.clear();
        read_ = std::move(name);
        step_ = std::move(step);
    }
    int read(int fd, const std::string& path, void* out, std::size_t size, std::uint64_t offset,
             std::size_t* got) override
    {
        if (step_ && !read_.empty() && fileName(path) == read_) std::exchange(step_, nullptr)();
        return FaultyFiles::read(fd, path, out, size, offset, got);
    }
    int write(int fd, const std::string& path, const void* in, std::size_t size, std::uint64_t offset) override
    {
        if (!afterOpen_ && !afterSeen_ && fileName(path) == after_) afterSeen_ = true;
        return FaultyFiles::write(fd, path, in, size, offset);
    }
    int flock(int fd, const std::string& path, xbase::Flock mode) override
    {
        if (step_ && afterSeen_ && !name_.empty() && mode == xbase::Flock::Shared && fileName(path) == name_)
            std::exchange(step_, nullptr)();
        if (afterOpen_ && mode == xbase::Flock::Shared && fileName(path) == after_) afterSeen_ = true;
        return FaultyFiles::flock(fd, path, mode);
    }

private:
    static std::string fileName(const std::string& path) { return text::upper1252(files::fileNameOf(path)); }
    std::string name_;
    std::string after_;
    std::string read_;
    bool afterSeen_ = false;
    bool afterOpen_ = false;  // `after_` is a file opened, not written
    std::function<void()> step_;
};

}  // namespace vldx::testing
