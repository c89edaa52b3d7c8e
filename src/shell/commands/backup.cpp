#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>

#include "platform/archive/et5.h"
#include "platform/runtime/files.h"
#include "shell/commands/backup_restore.h"
#include "tables/registry.h"
#include "tables/table_server.h"

namespace vldx::shell {
namespace {

constexpr const char* kZipError = "Zip Error!";

Message zipError(std::string text) { return {kZipError, std::move(text), BoxKind::Error}; }

// Whether `archivePath` is, in any spelling, a table or an index file of the
// database directory: the program would open the archive in its place.
bool namesAFileOfTheDatabase(const std::string& databaseDir, const std::string& archivePath)
{
    // Through links, as the archive is written where they lead.
    std::error_code ec;
    const std::filesystem::path archive = std::filesystem::weakly_canonical(archivePath, ec);
    if (ec || !std::filesystem::equivalent(archive.parent_path(), databaseDir, ec) || ec) return false;
    const std::string name = archive.filename().string();
    for (const tables::TableDescription* table : tables::allTables()) {
        if (files::sameName(name, table->fileName)) return true;
        for (const tables::IndexEntry& index : table->indexes)
            if (files::sameName(name, index.fileName)) return true;
    }
    return false;
}

// The archive is the file of the name the user gave, not one that differs
// from it only in case.
bool archiveExists(const std::string& archivePath)
{
    std::error_code ec;
    return std::filesystem::exists(archivePath, ec);
}

}  // namespace

const std::vector<std::string>& backupTableFiles()
{
    // The aerosol table is backed up from its own file, not from "RIDUDE.DBF".
    static const std::vector<std::string> names = [] {
        std::vector<std::string> files;
        for (const tables::DatabaseTable& table : tables::databaseTables()) files.push_back(table.fileName);
        return files;
    }();
    return names;
}

std::string defaultArchiveName(int year, unsigned month, unsigned day)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "V2-%04d%02u%02u.ZIP", year, month, day);
    return buffer;
}

std::string defaultArchiveNameToday()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return defaultArchiveName(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                              static_cast<unsigned>(local.tm_mday));
}

std::string compressingText(std::string_view fileName) { return "\r\nKomprimerar:\r\n" + std::string(fileName); }

std::string readyText(std::string_view archivePath) { return "\r\n" + std::string(archivePath) + " Ready!\r\n"; }

std::string stoppedText(std::string_view archivePath, bool earlierKept)
{
    return "\r\nStopped: " + std::string(archivePath) + " was not written" +
           (earlierKept ? "; the earlier backup of that name is kept.\r\n" : ".\r\n");
}

std::optional<Message> makeBackup(const std::string& databaseDir, const std::string& archivePath,
                                  const std::function<void(const std::string&)>& showInfo, Progress* progress)
{
    if (namesAFileOfTheDatabase(databaseDir, archivePath))
        return zipError("Can't write the backup over a table or index of the database: " + archivePath);
    // Every table must be there before the archive is begun, so a missing one
    // never costs the user an existing archive.
    std::vector<archive::Et5ZipFile> files;
    std::string missing;
    for (const tables::DatabaseTable& table : tables::databaseTables()) {
        if (auto found = files::findInDir(databaseDir, table.fileName)) {
            files.push_back({*found, table.fileName});
        } else {
            missing += (missing.empty() ? "" : "\r\n") + ("Can't find: " + files::join(databaseDir, table.fileName));
        }
    }
    if (!missing.empty()) return zipError(missing);

    // Each table stays open until it has been read, so that no restore, pack
    // or rebuild elsewhere replaces it meanwhile, and it is read under its
    // file lock, so that the archive holds it as of one moment: a writer
    // waits for the lock or is refused. A table this process cannot write
    // cannot be locked by it either, and is read as it stands.
    std::vector<std::unique_ptr<tables::TableServer>> held;
    std::string unreadable;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const tables::TableDescription& description = *tables::databaseTables()[i].description;
        auto opened = tables::TableServer::shareFile(description, files[i].sourcePath);
        if (!opened &&
            (opened.status().code() == StatusCode::ReadOnly || opened.status().code() == StatusCode::IoError))
            opened = tables::TableServer::lookAtFile(description, files[i].sourcePath);
        if (!opened) {
            unreadable += (unreadable.empty() ? "" : "\r\n") + ("Can't read: " + opened.status().toString());
            continue;
        }
        held.push_back(std::move(opened.value()));
        tables::TableServer* table = held.back().get();
        files[i].hold = [table]() -> std::optional<std::string> {
            if (table->readOnly()) return std::nullopt;
            const Status locked = table->lockFile(true);
            if (locked) return std::nullopt;
            return locked.reason();
        };
        // Its lock and its open go together.
        files[i].release = [table] { (void)table->close(); };
    }
    if (!unreadable.empty()) return zipError(unreadable);

    archive::Et5LibraryHandle library;
    archive::et5Init(library);
    // The name last shown lives for one backup: each backup shows its first file.
    std::string lastShown;
    archive::Et5Result hooked = archive::et5CPrintHook(library.get(), [&](const archive::Et5HookRecord& record) {
        if (record.operation == archive::kEt5OperationZip && record.event == archive::kEt5EventFileName &&
            record.name != lastShown) {
            lastShown = record.name;
            showInfo(compressingText(record.name));
        }
        return 1;
    });
    if (hooked.ok()) hooked = archive::et5SetCPrint(library.get(), true);
    if (hooked.ok() && progress)
        hooked = archive::et5SetProgress(library.get(), [progress](std::uint64_t done, std::uint64_t total) {
            return progress->advance(done, total);
        });
    // Without the hook the window would show nothing while the archive is written.
    if (!hooked.ok()) return zipError(hooked.toString());

    // A stopped archive never replaces one of its name: that one is kept.
    const bool earlier = archiveExists(archivePath);
    const archive::Et5Result zipped = archive::et5QZip(library.get(), archivePath, files);
    archive::et5ShutDown(library);
    if (zipped.code == archive::Et5Code::Stopped) {
        showInfo(stoppedText(archivePath, earlier && archiveExists(archivePath)));
        return std::nullopt;
    }
    if (!zipped.ok()) return zipError("Et5QZip failed\r\n" + zipped.toString());
    if (!archiveExists(archivePath)) return zipError("Can't find: " + archivePath);
    showInfo(readyText(archivePath));
    return std::nullopt;
}

}  // namespace vldx::shell
