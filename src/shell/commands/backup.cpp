#include <cstdio>
#include <ctime>

#include "platform/archive/et5.h"
#include "platform/runtime/files.h"
#include "shell/commands/backup_restore.h"
#include "tables/registry.h"

namespace vldx::shell {
namespace {

constexpr const char* kZipError = "Zip Error!";

Message zipError(std::string text) { return {kZipError, std::move(text), BoxKind::Error}; }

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
    // Every table must be there before the archive is begun, so a missing one
    // never costs the user an existing archive.
    std::vector<archive::Et5ZipFile> files;
    std::string missing;
    for (const std::string& name : backupTableFiles()) {
        if (auto found = files::findInDir(databaseDir, name)) {
            files.push_back({*found, name});
        } else {
            missing += (missing.empty() ? "" : "\r\n") + ("Can't find: " + files::join(databaseDir, name));
        }
    }
    if (!missing.empty()) return zipError(missing);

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
    const bool earlier = files::exists(archivePath);
    const archive::Et5Result zipped = archive::et5QZip(library.get(), archivePath, files);
    archive::et5ShutDown(library);
    if (zipped.code == archive::Et5Code::Stopped) {
        showInfo(stoppedText(archivePath, earlier && files::exists(archivePath)));
        return std::nullopt;
    }
    if (!zipped.ok()) return zipError("Et5QZip failed\r\n" + zipped.toString());
    if (!files::exists(archivePath)) return zipError("Can't find: " + archivePath);
    showInfo(readyText(archivePath));
    return std::nullopt;
}

}  // namespace vldx::shell
