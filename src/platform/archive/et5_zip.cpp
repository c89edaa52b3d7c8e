// Writing an archive: et5QZip.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/archive/et5.h"
#include "platform/archive/et5_internal.h"
#include "platform/runtime/replacement.h"

namespace vldx::archive {
namespace {

constexpr zip_uint32_t kDeflateLevel = 6;

// Shared by the sources of one et5QZip: which file failed to read, if any,
// since libzip reports only that a source failed.
struct ZipRun {
    const Et5Library* library = nullptr;
    std::string failedFile;
    std::string failedReason;
    std::uint64_t done = 0;   // bytes read of all the files
    std::uint64_t total = 0;  // their sizes
    bool stopped = false;

    // Tells the progress hook of `read` more bytes; false when it asks to stop.
    bool advance(std::uint64_t read)
    {
        done += read;
        if (!library->progress || library->progress(std::min(done, total), total)) return true;
        stopped = true;
        return false;
    }
};

// A file read only when libzip compresses it, so the hook fires at the moment
// that file's turn comes.
struct FileSource {
    ZipRun* run = nullptr;
    const Et5ZipFile* file = nullptr;
    time_t mtime = 0;
    std::FILE* stream = nullptr;
    bool held = false;
    zip_error_t error;

    const std::string& path() const { return file->sourcePath; }
    int fail(int zipCode, int systemError) { return fail(zipCode, systemError, std::strerror(systemError)); }
    int fail(int zipCode, int systemError, const std::string& reason)
    {
        zip_error_set(&error, zipCode, systemError);
        if (run->failedFile.empty()) {
            run->failedFile = path();
            run->failedReason = reason;
        }
        return -1;
    }
    void close()
    {
        if (stream != nullptr) std::fclose(stream);
        stream = nullptr;
        if (held && file->release) file->release();
        held = false;
    }
};

zip_int64_t fileSourceCallback(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* source = static_cast<FileSource*>(userdata);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        source->stream = std::fopen(source->path().c_str(), "rb");
        if (source->stream == nullptr) return source->fail(ZIP_ER_OPEN, errno);
        source->run->library->reportFile(source->path());
        if (source->file->hold) {
            if (const auto refused = source->file->hold()) {
                source->close();
                return source->fail(ZIP_ER_OPEN, 0, *refused);
            }
            source->held = true;
        }
        return 0;
    case ZIP_SOURCE_READ: {
        const size_t read = std::fread(data, 1, length, source->stream);
        if (read < length && std::ferror(source->stream)) return source->fail(ZIP_ER_READ, errno);
        if (!source->run->advance(read)) {
            zip_error_set(&source->error, ZIP_ER_CANCELLED, 0);
            return -1;
        }
        return static_cast<zip_int64_t>(read);
    }
    case ZIP_SOURCE_CLOSE:
        source->close();
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &source->error);
        if (st == nullptr) return -1;
        zip_stat_init(st);
        st->mtime = source->mtime;
        st->valid |= ZIP_STAT_MTIME;
        return sizeof(*st);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&source->error, data, length);
    case ZIP_SOURCE_FREE:
        source->close();
        zip_error_fini(&source->error);
        delete source;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// An entry's time is a DOS one, local, from 1980 to 2107. libzip keeps the
// month and day of an earlier year under 1980 and lets a later year wrap
// into the 1980s, so a file's time outside that span is held at its ends.
time_t dosTime(time_t modified)
{
    std::tm first{};
    first.tm_year = 80;
    first.tm_mday = 1;
    first.tm_isdst = -1;
    std::tm last{};
    last.tm_year = 207;
    last.tm_mon = 11;
    last.tm_mday = 31;
    last.tm_hour = 23;
    last.tm_min = 59;
    last.tm_sec = 58;
    last.tm_isdst = -1;
    const time_t low = std::mktime(&first);
    const time_t high = std::mktime(&last);
    if (low == -1 || high == -1) return modified;
    return std::clamp(modified, low, high);
}

Et5Result addFile(zip_t* zip, ZipRun& run, const Et5ZipFile& file)
{
    struct stat info {};
    if (::stat(file.sourcePath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = errno != 0 ? errno : ENOENT;
        return et5Failure(Et5Code::NotFound, file.sourcePath, std::strerror(error));
    }
    run.total += static_cast<std::uint64_t>(info.st_size);
    auto* source = new FileSource{&run, &file, dosTime(info.st_mtime), nullptr, false, {}};
    zip_error_init(&source->error);
    zip_source_t* zipSource = zip_source_function(zip, fileSourceCallback, source);
    if (zipSource == nullptr) {
        zip_error_fini(&source->error);
        delete source;
        return et5Failure(Et5Code::WriteFailed, file.sourcePath, zipErrorText(zip_get_error(zip)));
    }
    const zip_int64_t index = zip_file_add(zip, file.entryName.c_str(), zipSource, ZIP_FL_ENC_GUESS);
    if (index < 0) {
        zip_source_free(zipSource);
        return et5Failure(Et5Code::WriteFailed, file.entryName, zipErrorText(zip_get_error(zip)));
    }
    // libzip's own choice is the maximum level, nine times slower for a few
    // per cent: a file is held while it is compressed (a table under its
    // lock, which other users wait ten seconds for), so the normal level.
    if (zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, kDeflateLevel) < 0)
        return et5Failure(Et5Code::WriteFailed, file.entryName, zipErrorText(zip_get_error(zip)));
    return {};
}

}  // namespace

Et5Result et5QZip(Et5Library* library, const std::string& archivePath, const std::vector<Et5ZipFile>& files)
{
    if (library == nullptr) return et5NoLibrary();
    // libzip writes no file for an archive without entries.
    if (files.empty()) return et5Failure(Et5Code::WriteFailed, archivePath, "no files to archive");

    // libzip writes the archive into a file of its own beside ours, named
    // after ours and ".XXXXXX": both names must fit.
    constexpr std::size_t kZipAddsToName = 7;
    files::Replacement replacement(archivePath, 0666, kZipAddsToName);
    if (!replacement.close()) return et5Failure(Et5Code::WriteFailed, archivePath, std::strerror(replacement.error()));
    int openError = 0;
    zip_t* zip = zip_open(replacement.temporaryPath().c_str(), ZIP_TRUNCATE, &openError);
    if (zip == nullptr) return et5Failure(Et5Code::WriteFailed, archivePath, zipErrorText(openError));

    ZipRun run{library, {}, {}};
    for (const Et5ZipFile& file : files) {
        if (Et5Result added = addFile(zip, run, file); !added.ok()) {
            zip_discard(zip);
            return added;
        }
    }
    if (zip_close(zip) < 0) {
        if (run.stopped) {
            zip_discard(zip);
            return et5Failure(Et5Code::Stopped, archivePath, "stopped before it was complete");
        }
        Et5Result failure = run.failedFile.empty()
                                ? et5Failure(Et5Code::WriteFailed, archivePath, zipErrorText(zip_get_error(zip)))
                                : et5Failure(Et5Code::ReadFailed, run.failedFile, run.failedReason);
        zip_discard(zip);
        return failure;
    }
    if (!replacement.commit()) return et5Failure(Et5Code::WriteFailed, archivePath, std::strerror(replacement.error()));
    return {};
}

}  // namespace vldx::archive
