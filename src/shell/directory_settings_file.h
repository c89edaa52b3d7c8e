#pragma once
// PATH.DBF, the stored database and input/output directories. It is always
// the one in the program directory, read and written there, whatever the
// table search path says at the moment. A file without a record gets one, so
// that what is written has a place to land; one whose records are all marked
// deleted holds no folders, and its first record is taken back for that (by
// the first of two programs starting at once; the other reads it). A
// file that cannot be written is read all the same; its writes are refused
// with the reason.

#include <memory>
#include <string>

#include "platform/runtime/status.h"

namespace vldx::tables {
class TableServer;
}

namespace vldx::shell {

class DirectorySettingsFile {
public:
    // Opens programDirectory + "PATH.DBF" (case-blind).
    explicit DirectorySettingsFile(const std::string& programDirectory);
    ~DirectorySettingsFile();

    bool isOpen() const;
    // Why the file is not open: NotFound where there is none.
    const Status& whyNotOpen() const { return failure_; }
    // The file was read, but holds no record and could not be given one:
    // whyNotOpen() says why it could not be written.
    bool recordRefused() const { return recordRefused_; }
    // Paths are the file system's bytes, stored and read unconverted (a name
    // in any script survives a restart); only what shows them converts.
    // As the file holds them, blanks around and NUL padding removed; one
    // given relative is taken from the program directory, the file's own.
    std::string dbfPath() const;
    std::string ioPath() const;
    // The longest path the file can hold, in bytes.
    static int maxPathLength();
    // Written to disk at once. Why not, naming the file, when the file is not
    // open, cannot be written or cannot hold a path that long.
    Status setDbfPath(const std::string& path);
    Status setIoPath(const std::string& path);
    void close();

private:
    // A file without a live record gets one, blank, for the writes to land on.
    Status makeSettingsRecord();
    std::string read(const char* symbol) const;
    Status write(const char* symbol, const std::string& path);

    std::string path_;
    std::string directory_;  // the program directory, absolute, with its final "/"
    std::unique_ptr<tables::TableServer> server_;
    Status failure_;     // why the file is not open
    Status unwritable_;  // why a file open for reading only cannot be written
    bool recordRefused_ = false;
};

}  // namespace vldx::shell
