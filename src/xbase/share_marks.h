#pragma once
// The marks the DBFNTX family's programs put on every open of a table or an
// index file, in place of the share modes of the systems they came from: a
// flock() of the file in one build, a lock on its byte 0x7FFFFFFF in the
// other, shared for a shared open and exclusive for an exclusive one (PACK,
// ZAP, INDEX ON, REINDEX). An open of ours carries both, so that either build
// sees ours and ours sees either: no program packs, zaps or rebuilds a file
// another has open, and none opens one another holds exclusively.

#include <cstdint>
#include <string>

#include "platform/runtime/status.h"
#include "xbase/file_io.h"

namespace vldx::xbase {

namespace family {
// The byte the family's other build locks to mark an open.
inline constexpr std::int64_t kOpenMark = 0x7FFFFFFF;
}  // namespace family

class ShareMarks {
public:
    // Marks the open of `fd` (the file at `path`, called `name` in statuses),
    // or refuses it with InUse at once when another program holds a mark that
    // keeps it out. Where flock() is a lock over the whole file (some shares'
    // clients), it would lock out every writer of the file, so the byte
    // alone marks the open there.
    Status take(FileAccess& files, int fd, const std::string& path, const std::string& name, bool exclusive);
    // The marks of an exclusive open, for a rebuild or a replacement of the
    // file by an open made shared: InUse, the marks as they were, while another
    // program has the file open. makeShared() goes back.
    Status makeExclusive();
    void makeShared();

private:
    // Whether this description's flock() locks bytes that another description cannot lock.
    bool flockSpansFile() const;
    // The byte mark in `mode`, taken at once or not at all: 0 or an errno.
    int lockMarkByte(LockMode mode) const;
    Status refusal(bool exclusive) const;

    FileAccess* files_ = nullptr;
    int fd_ = -1;
    std::string path_;
    std::string name_;
    bool exclusive_ = false;  // as opened
    bool raised_ = false;     // exclusive since makeExclusive()
    bool flocked_ = false;
};

// Gives marks raised by makeExclusive() their shared mode back when it goes,
// or at now(); none for no marks.
class SharedAgain {
public:
    explicit SharedAgain(ShareMarks* marks = nullptr) : marks_(marks) {}
    SharedAgain(const SharedAgain&) = delete;
    SharedAgain& operator=(const SharedAgain&) = delete;
    ~SharedAgain() { now(); }
    void now()
    {
        if (marks_) marks_->makeShared();
        marks_ = nullptr;
    }

private:
    ShareMarks* marks_;
};

}  // namespace vldx::xbase
