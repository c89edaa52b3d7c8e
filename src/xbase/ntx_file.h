#pragma once
// The NTX file as pages on disk: positioned reads and writes of whole pages and
// the lock that serialises readers and writers across processes.

#include <cstdint>
#include <string>
#include <utility>

#include "platform/runtime/status.h"
#include "xbase/file_io.h"
#include "xbase/ntx_header.h"
#include "xbase/share_marks.h"

namespace vldx::xbase::ntx {

class File {
public:
    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    Status open(const std::string& path, bool readOnly, FileAccess& files);
    // Marks the open for other programs (see ShareMarks): InUse when one holds
    // a mark that keeps it out.
    Status mark(bool exclusive) { return marks_.take(*files_, fd_, path_, name_, exclusive); }
    ShareMarks& marks() { return marks_; }
    const std::string& path() const { return path_; }
    // The name used in statuses: the file's own name, not its directory.
    const std::string& name() const { return name_; }
    // The file's device and inode as opened: the same for every spelling of its path.
    std::pair<std::uint64_t, std::uint64_t> identity() const { return identity_; }
    bool readOnly() const { return readOnly_; }
    FileAccess& files() const { return *files_; }

    // Once another writer changed the file, so that each change here follows
    // one of theirs and finds its cached pages gone, the header, read by
    // every change, and a walk of every page read through a mapping of the
    // file where its size, as last looked at, reaches: no system call for a
    // page. A change's other pages are a few this process may never have
    // read, and the first read of a page through a mapping costs several
    // read calls (on a virtual machine, about 30 µs against 4): read calls
    // serve them. A stand-in for another program reads with read calls
    // throughout, as those programs do.
    void readThroughMapping(bool may) { mayMap_ = may; }
    void changedElsewhere() const { mapped_ = mayMap_; }
    // A walk of every page, while it lives.
    class Walk {
    public:
        explicit Walk(const File& file) : file_(file) { ++file_.walks_; }
        ~Walk() { --file_.walks_; }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

    private:
        const File& file_;
    };
    // The size last looked at may have shrunk: another writer changed the file.
    void forgetSize() const { seen_ = 0; }

    Status size(std::uint64_t& out) const;
    Status stamp(FileStamp& out) const;
    Status readPage(std::uint32_t offset, PageBytes& out) const;
    // Up to `size` bytes from `offset`; fewer only at the end of the file.
    Status read(std::uint32_t offset, unsigned char* out, std::size_t size, std::size_t& got) const;
    Status writePage(std::uint32_t offset, const PageBytes& bytes);
    // Cuts the file to `size` bytes, dropping pages a change added.
    Status truncate(std::uint64_t size);

    // Shared for reads, exclusive for writes. The lock is an open-file-description
    // lock on the header page and on the byte other xBase programs lock, so two
    // opens within one process exclude each other as two processes do, those
    // programs are kept out as well, and closing some other descriptor never
    // drops it. Without `wait`, InUse at once when another holder has it.
    Status lock(bool exclusive, bool wait = true);
    void unlock();
    // Some lock() of this file is not let go yet.
    bool locked() const { return locks_ > 0; }

private:
    int fd_ = -1;
    FileAccess* files_ = &systemFiles();
    bool readOnly_ = false;
    std::string path_;
    std::string name_;
    std::pair<std::uint64_t, std::uint64_t> identity_;
    int locks_ = 0;  // taken and not let go
    ShareMarks marks_;
    bool mayMap_ = true;
    mutable bool mapped_ = false;
    mutable int walks_ = 0;
    // A copy: the file's size at the last look (0: none), and its mapping.
    mutable std::uint64_t seen_ = 0;
    mutable FileMapping map_;
};

// Holds a File's lock for one scope.
class FileLock {
public:
    FileLock(File& file, bool exclusive, bool wait = true) : file_(file), status_(file.lock(exclusive, wait)) {}
    ~FileLock()
    {
        if (status_.isOk()) file_.unlock();
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    const Status& status() const { return status_; }

private:
    File& file_;
    Status status_;
};

}  // namespace vldx::xbase::ntx
