#pragma once
// Zip archives for the backup and restore commands, built on libzip: start
// and end (et5Init, et5ShutDown), a hook told each file name while an archive
// is written (et5CPrintHook, et5SetCPrint), one-call zipping (et5QZip), and
// reading an archive entry by entry (et5ZipOpen, et5ZipEntries, et5ZipExtract,
// et5ZipClose, et5QUnZip). Every call that can fail returns an Et5Result whose
// code is Ok (0) on success; a failure names the file and the reason in words.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vldx::archive {

enum class Et5Code {
    Ok = 0,
    NoLibrary,       // a call without a started library handle
    NotFound,        // the archive or a file to be zipped is not there
    Damaged,         // the archive's bytes do not make a valid zip (also a bad CRC)
    ReadFailed,      // a file to be zipped could not be read
    WriteFailed,     // the archive or an extracted file could not be written
    BadEntryName,    // an entry name that is not a plain file name ("../x", "/x", "a/b")
    NoSuchEntry,     // the archive holds no entry of that name
    DuplicateEntry,  // two entries of one name; `entry` names it
    TooLarge,        // an entry that gives more bytes than its declared size
    Stopped,         // the progress hook asked the writing to stop
};

struct [[nodiscard]] Et5Result {
    Et5Code code = Et5Code::Ok;
    std::string file;
    std::string reason;
    std::string entry;  // the archive entry the failure concerns, when there is one

    bool ok() const { return code == Et5Code::Ok; }
    // "/db/RESP.DBF: No such file or directory"; "" when ok.
    std::string toString() const;
};

// What the hook is told while an archive is written. Operation 0 with event 2
// carries the name of the file the library starts to compress.
struct Et5HookRecord {
    int operation = 0;
    int event = 0;
    std::string name;
};
inline constexpr int kEt5OperationZip = 0;
inline constexpr int kEt5EventFileName = 2;

// Called on the caller's thread from inside et5QZip; its result is ignored
// (the commands' hook always returns 1).
using Et5Hook = std::function<int(const Et5HookRecord&)>;

struct Et5Library;  // one started use of the layer: holds the hook
struct Et5Archive;  // one archive opened for reading

// Owning handles; they end their object's use when they go.
struct Et5LibraryDeleter {
    void operator()(Et5Library* library) const;
};
struct Et5ArchiveDeleter {
    void operator()(Et5Archive* archive) const;
};
using Et5LibraryHandle = std::unique_ptr<Et5Library, Et5LibraryDeleter>;
using Et5ArchiveHandle = std::unique_ptr<Et5Archive, Et5ArchiveDeleter>;

// One file to put into an archive: where it is read from, and its entry name.
// `hold`, when given, is called as the file's reading begins, once its name
// has gone to the hook: what it takes (a lock that keeps the file's writers
// out) is kept until `release` is called as the reading ends. A reason it
// gives fails the writing as a file that cannot be read does.
struct Et5ZipFile {
    std::string sourcePath;
    std::string entryName;
    std::function<std::optional<std::string>()> hold = {};
    std::function<void()> release = {};
};

// Starts the layer: sets `library`. Starting cannot fail.
void et5Init(Et5LibraryHandle& library);
// Ends its use: resets `library`. Archives opened through it stay usable.
void et5ShutDown(Et5LibraryHandle& library);

// Installs the hook; et5SetCPrint(true) switches its calls on.
Et5Result et5CPrintHook(Et5Library* library, Et5Hook hook);
Et5Result et5SetCPrint(Et5Library* library, bool on);

// Told, on the caller's thread from inside et5QZip, the bytes of the files
// read so far and of all the files; false stops the writing, which then
// leaves no archive and returns Stopped. From inside et5QUnZip, the bytes
// written so far of all its entries; false stops it there, the entry being
// written removed, and it returns Stopped.
using Et5Progress = std::function<bool(std::uint64_t done, std::uint64_t total)>;
Et5Result et5SetProgress(Et5Library* library, Et5Progress progress);

// Writes `archivePath` holding `files`, in list order. The archive is written
// under a temporary name beside it and renamed over `archivePath` only once it
// is complete, so a failure leaves an existing archive of that name untouched.
// A missing source file fails with NotFound before anything is written.
Et5Result et5QZip(Et5Library* library, const std::string& archivePath, const std::vector<Et5ZipFile>& files);

// Opens an archive for reading and checks its directory's consistency; two
// entries of one name are DuplicateEntry.
Et5Result et5ZipOpen(Et5Library* library, const std::string& archivePath, Et5ArchiveHandle& archive);
void et5ZipClose(Et5ArchiveHandle& archive);

// An entry with the size its archive declares for it once extracted.
struct Et5Entry {
    std::string name;
    std::uint64_t size = 0;
};
// The entries in archive order, names as stored (directory entries included).
Et5Result et5ZipEntries(const Et5Archive& archive, std::vector<Et5Entry>& entries);

// Writes the entry called `entryName` to `targetPath`, replacing a file there.
// A CRC mismatch or short data is Damaged; more data than the entry declares
// is TooLarge, found before the excess is written. The target is then removed.
Et5Result et5ZipExtract(const Et5Archive& archive, const std::string& entryName, const std::string& targetPath);

// Extracts each entry of `entryNames` into `targetDir` under its own name.
// Names that are not plain file names are refused with BadEntryName before
// anything is written, so nothing can land outside `targetDir`.
Et5Result et5QUnZip(Et5Library* library, const std::string& archivePath, const std::string& targetDir,
                    const std::vector<std::string>& entryNames);

// True for a name without directory part: no '/', no '\\', no drive colon,
// not "", "." or "..".
bool isPlainEntryName(std::string_view name);

}  // namespace vldx::archive
