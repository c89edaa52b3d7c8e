// Reading an archive: et5ZipOpen, et5ZipEntries, et5ZipExtract, et5QUnZip.

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>

#include "platform/archive/et5.h"
#include "platform/archive/et5_internal.h"
#include "platform/runtime/files.h"

namespace vldx::archive {
namespace {

// A missing file is NotFound; bytes that are not a readable zip (bad format, CRC, compression,
// encryption or password) are Damaged; any other open error, such as a system read or memory
// failure, is ReadFailed.
Et5Code codeForOpenError(int zipError)
{
    switch (zipError) {
    case ZIP_ER_NOENT:
        return Et5Code::NotFound;
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_EOF:
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return Et5Code::Damaged;
    default:
        return Et5Code::ReadFailed;
    }
}

// The target of one extraction, which deletes itself when it goes unless keep() succeeded, so a
// failed, oversized or stopped entry leaves no partial file behind.
class OutputFile {
public:
    explicit OutputFile(const std::string& path) : path_(path), stream_(std::fopen(path.c_str(), "wb")) {}
    ~OutputFile()
    {
        if (stream_ != nullptr) std::fclose(stream_);
        if (!kept_) {
            std::error_code ignored;
            std::filesystem::remove(path_, ignored);
        }
    }
    bool isOpen() const { return stream_ != nullptr; }
    bool write(const char* data, size_t size) { return std::fwrite(data, 1, size, stream_) == size; }
    // Closes the file and keeps it, on the disk before it is moved anywhere;
    // false when the last writes failed.
    bool keep()
    {
        // Flush and fsync must both succeed, and then the close, before the file counts as kept.
        const bool synced = std::fflush(stream_) == 0 && ::fsync(::fileno(stream_)) == 0;
        const bool closed = std::fclose(stream_) == 0 && synced;
        stream_ = nullptr;
        kept_ = closed;
        return closed;
    }

private:
    std::string path_;
    std::FILE* stream_;
    bool kept_ = false;
};

// The consistency check refuses two entries of one name without saying which;
// an open without it lists them all.
Et5Result duplicateEntry(const std::string& archivePath)
{
    // Built first so that, if the second open fails or finds no repeat, the result is still
    // DuplicateEntry with libzip's text.
    Et5Result result = et5Failure(Et5Code::DuplicateEntry, archivePath, zipErrorText(ZIP_ER_EXISTS));
    int error = 0;
    // Opened without ZIP_CHECKCONS, so the archive that check refused opens here and its names can
    // be walked.
    zip_t* zip = zip_open(archivePath.c_str(), ZIP_RDONLY, &error);
    if (zip == nullptr) return result;
    std::set<std::string> seen;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    // Stops at the first name seen twice: entries "a", "b", "a" give entry "a".
    for (zip_int64_t i = 0; i < count && result.entry.empty(); ++i) {
        const char* name = zip_get_name(zip, static_cast<zip_uint64_t>(i), 0);
        if (name != nullptr && !seen.insert(name).second) result.entry = name;
    }
    zip_discard(zip);
    if (!result.entry.empty()) result.reason = "two entries named " + result.entry;
    return result;
}

}  // namespace

Et5Result et5ZipOpen(Et5Library* library, const std::string& archivePath, Et5ArchiveHandle& archive)
{
    // Emptied first, so every failure leaves the caller with no archive.
    archive.reset();
    if (library == nullptr) return et5NoLibrary();
    std::error_code ec;
    // A directory or a missing path is NotFound before libzip sees it.
    if (!std::filesystem::is_regular_file(archivePath, ec)) {
        return et5Failure(Et5Code::NotFound, archivePath, zipErrorText(ZIP_ER_NOENT));
    }
    int error = 0;
    zip_t* zip = zip_open(archivePath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    // A consistency-checked open reports a repeated entry name as ZIP_ER_EXISTS.
    if (zip == nullptr && error == ZIP_ER_EXISTS) return duplicateEntry(archivePath);
    if (zip == nullptr) return et5Failure(codeForOpenError(error), archivePath, zipErrorText(error, errno));
    archive.reset(new Et5Archive());
    archive->zip = zip;
    archive->path = archivePath;
    return {};
}

void et5ZipClose(Et5ArchiveHandle& archive) { archive.reset(); }

Et5Result et5ZipEntries(const Et5Archive& archive, std::vector<Et5Entry>& entries)
{
    entries.clear();
    const zip_int64_t count = zip_get_num_entries(archive.zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* name = zip_get_name(archive.zip, index, 0);
        zip_stat_t stat;
        // An entry whose name or size cannot be read fails the whole listing as Damaged, with
        // `entries` holding only the entries before it.
        if (name == nullptr || zip_stat_index(archive.zip, index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0) {
            return et5Failure(Et5Code::Damaged, archive.path, zipErrorText(zip_get_error(archive.zip)));
        }
        entries.push_back({name, stat.size});
    }
    return {};
}

namespace {

// The bytes an et5QUnZip has written of all its entries, told to the
// library's progress hook, which may stop it.
struct UnzipRun {
    // Without a hook nothing is counted against `total`, which stays 0.
    const Et5Progress& progress;
    std::uint64_t done = 0;
    std::uint64_t total = 0;

    bool advance(std::uint64_t written)
    {
        done += written;
        // Capped because a name given twice to et5QUnZip is extracted twice but counted once in
        // `total`.
        return !progress || progress(std::min(done, total), total);
    }
};

Et5Result extractEntry(const Et5Archive& archive, const std::string& entryName, const std::string& targetPath,
                       UnzipRun* run)
{
    // Exact name match; a directory entry or a differently cased name is NoSuchEntry.
    const zip_int64_t index = zip_name_locate(archive.zip, entryName.c_str(), 0);
    if (index < 0) return et5Failure(Et5Code::NoSuchEntry, archive.path, "no entry " + entryName);
    zip_stat_t stat;
    // The declared size is read before any data, as the TooLarge and short-data checks below
    // measure against it.
    if (zip_stat_index(archive.zip, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
        (stat.valid & ZIP_STAT_SIZE) == 0) {
        return et5Failure(Et5Code::Damaged, archive.path + " (" + entryName + ")",
                          zipErrorText(zip_get_error(archive.zip)));
    }
    zip_file_t* entry = zip_fopen_index(archive.zip, static_cast<zip_uint64_t>(index), 0);
    if (entry == nullptr) {
        return et5Failure(Et5Code::Damaged, archive.path + " (" + entryName + ")",
                          zipErrorText(zip_get_error(archive.zip)));
    }

    // The target is opened, and so truncated, only once the entry is found and open; from here any
    // failure removes it, even a file that was there before.
    OutputFile output(targetPath);
    Et5Result result;
    if (!output.isOpen()) {
        result = et5Failure(Et5Code::WriteFailed, targetPath, std::strerror(errno));
    } else {
        char buffer[64 * 1024];
        zip_uint64_t written = 0;
        for (;;) {
            // libzip checks the CRC once the entry has been read to its end.
            const zip_int64_t read = zip_fread(entry, buffer, sizeof buffer);
            if (read < 0) {
                result = et5Failure(Et5Code::Damaged, archive.path + " (" + entryName + ")", zip_file_strerror(entry));
                break;
            }
            if (read == 0) break;
            // libzip stops at the end of the compressed data, not at the declared size.
            if (static_cast<zip_uint64_t>(read) > stat.size - written) {
                result = et5Failure(Et5Code::TooLarge, archive.path + " (" + entryName + ")",
                                    "more data than the " + std::to_string(stat.size) + " bytes the entry declares");
                result.entry = entryName;
                break;
            }
            written += static_cast<zip_uint64_t>(read);
            if (!output.write(buffer, static_cast<size_t>(read))) {
                result = et5Failure(Et5Code::WriteFailed, targetPath, std::strerror(errno));
                break;
            }
            // Progress is told after the bytes are on the file; a stop leaves the output unkept,
            // so the entry being written is removed.
            if (run && !run->advance(static_cast<std::uint64_t>(read))) {
                result = et5Failure(Et5Code::Stopped, archive.path, "stopped before it was complete");
                break;
            }
        }
        // libzip checks a stored entry's size, not a deflated one's: data that
        // ends early with a CRC to match is still not the entry declared.
        if (result.ok() && written != stat.size) {
            result = et5Failure(Et5Code::Damaged, archive.path + " (" + entryName + ")",
                                "less data than the " + std::to_string(stat.size) + " bytes the entry declares");
            result.entry = entryName;
        }
        // Only a fully checked entry is kept; a failed flush, sync or close is WriteFailed.
        if (result.ok() && !output.keep()) {
            result = et5Failure(Et5Code::WriteFailed, targetPath, std::strerror(errno));
        }
    }
    // Reached on every path once the entry was opened.
    zip_fclose(entry);
    return result;
}

}  // namespace

Et5Result et5ZipExtract(const Et5Archive& archive, const std::string& entryName, const std::string& targetPath)
{
    // A single extraction reports no progress.
    return extractEntry(archive, entryName, targetPath, nullptr);
}

Et5Result et5QUnZip(Et5Library* library, const std::string& archivePath, const std::string& targetDir,
                    const std::vector<std::string>& entryNames)
{
    if (library == nullptr) return et5NoLibrary();
    // Every name is checked before the archive is opened, so one bad name writes nothing at all.
    for (const std::string& name : entryNames) {
        if (!isPlainEntryName(name)) {
            return et5Failure(Et5Code::BadEntryName, archivePath, "refused entry name " + name);
        }
    }
    Et5ArchiveHandle archive;
    if (Et5Result opened = et5ZipOpen(library, archivePath, archive); !opened.ok()) return opened;
    // The total is built only when a hook will hear it; names the archive lacks add nothing here
    // and fail later as NoSuchEntry.
    UnzipRun run{library->progress};
    if (run.progress) {
        std::vector<Et5Entry> entries;
        if (Et5Result listed = et5ZipEntries(*archive, entries); !listed.ok()) return listed;
        for (const Et5Entry& entry : entries)
            if (std::find(entryNames.begin(), entryNames.end(), entry.name) != entryNames.end())
                run.total += entry.size;
    }
    // In list order; the first failure returns at once, and entries already extracted stay in
    // `targetDir`.
    for (const std::string& name : entryNames) {
        const std::string target = files::join(targetDir, name);
        if (Et5Result extracted = extractEntry(*archive, name, target, &run); !extracted.ok()) {
            return extracted;
        }
    }
    return {};
}

}  // namespace vldx::archive
