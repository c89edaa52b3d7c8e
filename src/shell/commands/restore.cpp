// "Re&Store Backup": from the archive through the staging folder to the
// tables in place, all of them or none.

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "bridge/database_error.h"
#include "bridge/left_notes.h"
#include "platform/archive/et5.h"
#include "platform/runtime/files.h"
#include "platform/runtime/work_note.h"
#include "shell/commands/backup_restore.h"
#include "shell/commands/restore_plan.h"
#include "shell/commands/restore_staging.h"

namespace vldx::shell {
namespace {

Message twiceError(const std::string& archivePath, const std::string& name)
{
    const bool table = !tableOfEntry(name).empty();
    return restoreError(std::string("The Zip file holds the same ") + (table ? "table" : "file") +
                        " twice: " + archivePath + "\r\n" + name);
}

Message writeError(const std::string& where, const std::string& reason)
{
    return restoreError("Can't write the restored tables into: " + where + "\r\n" + reason);
}

Message archiveError(const std::string& archivePath, const archive::Et5Result& result)
{
    switch (result.code) {
    case archive::Et5Code::NotFound:
        return restoreError("Can't find Zip file: " + archivePath);
    case archive::Et5Code::Damaged:
    case archive::Et5Code::TooLarge:
        return restoreError("The Zip file is damaged: " + archivePath + "\r\n" + result.toString());
    case archive::Et5Code::DuplicateEntry:
        return twiceError(archivePath, result.entry);
    case archive::Et5Code::WriteFailed:
        return writeError(result.file, result.reason);
    default:
        return restoreError("Can't read the Zip file: " + archivePath + "\r\n" + result.toString());
    }
}

// The names of the database directory that a restored table would replace
// but that are folders: moved aside, one would go with the staging folder and
// everything in it.
std::vector<std::string> foldersInPlaceOfTables(const RestorePlan& plan, const std::string& databaseDir)
{
    std::vector<std::string> folders;
    for (const TableToRestore& t : plan.tables) {
        const auto current = files::findInDir(databaseDir, t.tableFile);
        struct stat info {};
        if (current && ::lstat(current->c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            folders.push_back(files::fileNameOf(*current));
    }
    return folders;
}

// Takes every current table that the restore replaces exclusively, so that no
// other program has it open while it is replaced. Gives the tables held
// elsewhere.
std::vector<std::string> holdCurrentTables(RestorePlan& plan, const std::string& databaseDir)
{
    std::vector<std::string> inUse;
    for (TableToRestore& t : plan.tables) {
        const auto current = files::findInDir(databaseDir, t.tableFile);
        if (!current) continue;
        t.current = *current;
        auto opened = tables::TableServer::holdFile(*t.description, t.current, true);
        if (opened) {
            t.currentHold = std::move(opened.value());
        } else if (opened.status().code() == StatusCode::InUse) {
            inUse.push_back(files::fileNameOf(t.current));  // as the user finds it in the folder
        }
    }
    return inUse;
}

// Each restored table gets the access of the table it replaces: extracted
// with this user's defaults, it would shut out the users a shared database
// folder lets write it, or open it to those it keeps out.
std::optional<Message> takeCurrentAccess(const RestorePlan& plan)
{
    for (const TableToRestore& t : plan.tables) {
        if (t.current.empty()) continue;
        struct stat current {};
        if (::stat(t.current.c_str(), &current) != 0) return writeError(t.current, std::strerror(errno));
        if (::chmod(t.staged.c_str(), current.st_mode & 07777) != 0) return writeError(t.staged, std::strerror(errno));
    }
    return std::nullopt;
}

Status moveCurrentAside(TableToRestore& t, RestoreSystem& system)
{
    Status moved = system.moveTable(t.current, t.aside, t.currentHold.get());
    t.currentAside = moved.isOk();
    return moved;
}

Status moveRestoredIn(TableToRestore& t, RestoreSystem& system)
{
    Status moved = system.moveTable(t.staged, t.target, t.restoredHold.get());
    t.restoredIn = moved.isOk();
    return moved;
}

// A note of work that an ended program left on a table the restore replaces.
struct NoteAside {
    files::WorkNote note;  // held, so that no start takes it up meanwhile
    std::string aside;     // where it waits in the staging folder
    bool moved = false;
};

// Finished at a start, the work of such a note would go onto the restored
// tables: a delete or a save of before the restore would change them. So the
// notes go aside with the tables they stand beside, and come back with them.
std::vector<NoteAside> notesOfReplacedTables(const RestorePlan& plan, const std::string& databaseDir,
                                             const StagingFolder& staging)
{
    std::vector<NoteAside> notes;
    for (const TableToRestore& t : plan.tables)
        for (const std::string& prefix : bridge::notePrefixesOf(t.description->className))
            for (files::WorkNote& note : files::WorkNote::takeLeft(databaseDir, prefix)) {
                std::string aside = files::join(staging.oldDir(), files::fileNameOf(note.path()));
                notes.push_back({std::move(note), std::move(aside)});
            }
    return notes;
}

// What a failed move-back left where it should not be.
struct Stuck {
    std::vector<std::string> restored;  // restored tables still in the database directory
    std::vector<std::string> current;   // file names of current tables still aside

    bool empty() const { return restored.empty() && current.empty(); }
};

// Undoes whatever the moves did, the last first.
Stuck moveBack(RestorePlan& plan, std::vector<NoteAside>& notes, RestoreSystem& system)
{
    Stuck stuck;
    for (auto t = plan.tables.rbegin(); t != plan.tables.rend(); ++t) {
        if (!t->restoredIn) continue;
        if (system.moveTable(t->target, t->staged, t->restoredHold.get()))
            t->restoredIn = false;
        else
            stuck.restored.push_back(t->target);
    }
    for (auto n = notes.rbegin(); n != notes.rend(); ++n) {
        if (!n->moved) continue;
        if (system.moveTable(n->aside, n->note.path(), nullptr))
            n->moved = false;
        else
            stuck.current.push_back(files::fileNameOf(n->aside));
    }
    for (auto t = plan.tables.rbegin(); t != plan.tables.rend(); ++t) {
        if (!t->currentAside) continue;
        if (system.moveTable(t->aside, t->current, t->currentHold.get()))
            t->currentAside = false;
        else
            stuck.current.push_back(files::fileNameOf(t->aside));
    }
    return stuck;
}

// Every current table aside, then every restored one in; on any failure
// everything goes back where it was, and only then does `staleMark` go.
std::optional<Message> moveIntoPlace(RestorePlan& plan, StagingFolder& staging, const std::string& databaseDir,
                                     RestoreSystem& system, files::WorkNote& staleMark)
{
    for (TableToRestore& t : plan.tables) {
        // The database directory's own spelling of the file, when it has one.
        t.target = t.current.empty() ? files::join(databaseDir, t.tableFile) : t.current;
        if (!t.current.empty()) t.aside = files::join(staging.oldDir(), files::fileNameOf(t.current));
    }
    Status moved;
    for (TableToRestore& t : plan.tables) {
        if (t.current.empty()) continue;
        if (moved = moveCurrentAside(t, system); !moved) break;
    }
    std::vector<NoteAside> notes;
    if (moved) {
        notes = notesOfReplacedTables(plan, databaseDir, staging);
        for (NoteAside& n : notes) {
            if (moved = system.moveTable(n.note.path(), n.aside, nullptr); !moved) break;
            n.moved = true;
        }
    }
    if (moved) moved = staging.markMovingIn();
    if (moved) {
        for (TableToRestore& t : plan.tables) {
            if (moved = moveRestoredIn(t, system); !moved) break;
        }
    }
    if (moved) {
        files::syncDirectory(databaseDir);
        return std::nullopt;
    }

    staging.unmarkMovingIn();
    const Stuck stuck = moveBack(plan, notes, system);
    files::syncDirectory(databaseDir);
    std::string text = writeError(databaseDir, moved.toString()).text;
    if (stuck.empty()) {
        (void)staleMark.remove();
        return restoreError(text + "\r\nThe database is as it was before.");
    }
    if (!stuck.restored.empty()) text += "\r\nThese restored tables stay in their place:" + joinLines(stuck.restored);
    if (!stuck.current.empty()) {
        // What could not be put back must not be removed with the staging folder.
        staging.keep();
        text += "\r\nThese current tables could not be put back; they are kept in: " + staging.oldDir() +
                joinLines(stuck.current);
    }
    return restoreError(text);
}

RestoreOutcome notRestored(Message why)
{
    RestoreOutcome outcome;
    outcome.failure = std::move(why);
    return outcome;
}

}  // namespace

std::optional<std::uint64_t> RestoreSystem::freeSpace(const std::string& dir)
{
    struct statvfs stat {};
    if (::statvfs(dir.c_str(), &stat) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(stat.f_bavail) * stat.f_frsize;
}

Status RestoreSystem::moveTable(const std::string& from, const std::string& to, tables::TableServer* held)
{
    if (held != nullptr) return held->moveFile(to);
    if (const int err = files::moveNoReplace(from, to); err != 0) {
        return Status::error(StatusCode::IoError, to, "cannot move " + from + " here: " + std::strerror(err));
    }
    return Status::ok();
}

RestoreSystem& defaultRestoreSystem()
{
    static RestoreSystem system;
    return system;
}

HeldTables RestoreOutcome::held() const
{
    HeldTables view;
    for (const auto& [tableClass, table] : restoredTables) view.emplace(tableClass, table.get());
    return view;
}

std::optional<Message> tablesInUseRefusal(int tableHolders)
{
    if (tableHolders == 0) return std::nullopt;
    return Message{std::string(bridge::kDatabaseErrorTitle), "Close all windows and try again!", BoxKind::Error};
}

Message restoreStoppedMessage()
{
    return Message{"Restore", "Stopped: nothing was restored, the database is as it was.", BoxKind::Information};
}

RestoreOutcome restoreBackup(const std::string& archivePath, const std::string& databaseDir, int tableHolders,
                             RestoreSystem& system, Progress* progress)
{
    if (auto refused = tablesInUseRefusal(tableHolders)) return notRestored(*refused);
    archive::Et5LibraryHandle library;
    archive::et5Init(library);
    if (progress) {
        auto hooked = archive::et5SetProgress(library.get(), [progress](std::uint64_t done, std::uint64_t total) {
            return progress->advance(done, total);
        });
        if (!hooked.ok()) return notRestored(archiveError(archivePath, hooked));
    }

    RestorePlan plan;
    {
        archive::Et5ArchiveHandle zip;
        if (auto opened = archive::et5ZipOpen(library.get(), archivePath, zip); !opened.ok()) {
            return notRestored(archiveError(archivePath, opened));
        }
        std::vector<archive::Et5Entry> entries;
        if (auto listed = archive::et5ZipEntries(*zip, entries); !listed.ok()) {
            return notRestored(archiveError(archivePath, listed));
        }
        plan = planEntries(entries);
    }
    if (!plan.twice.empty()) return notRestored(twiceError(archivePath, plan.twice));
    if (plan.tables.empty()) return notRestored(restoreError("The Zip file holds no tables: " + archivePath));

    if (const auto folders = foldersInPlaceOfTables(plan, databaseDir); !folders.empty()) {
        return notRestored(restoreError("These are folders where the database directory should hold tables; "
                                        "nothing was restored:" +
                                        joinLines(folders)));
    }
    if (const auto inUse = holdCurrentTables(plan, databaseDir); !inUse.empty()) {
        return notRestored(
            restoreError("These tables are open in another program; nothing was restored:" + joinLines(inUse)));
    }

    removeStaleStagingFolders(databaseDir);
    std::uint64_t needed = 0;
    // Zip64 sizes a crafted archive declares can add up past the largest
    // number, to a sum that would pass for small.
    constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
    for (const TableToRestore& t : plan.tables)
        needed = t.declaredSize > kMost - needed ? kMost : needed + t.declaredSize;
    if (const auto free = system.freeSpace(databaseDir);
        free && (*free < kRestoreSpaceMargin || needed > *free - kRestoreSpaceMargin)) {
        return notRestored(restoreError("There is not enough free space to restore the Zip file: " + archivePath +
                                        "\r\nIts tables take " + std::to_string(needed) + " bytes; " +
                                        std::to_string(*free) + " bytes are free in " + databaseDir));
    }

    StagingFolder staging(databaseDir);
    if (!staging.ok()) return notRestored(writeError(databaseDir, staging.error()));
    std::vector<std::string> entryNames;
    for (TableToRestore& t : plan.tables) {
        entryNames.push_back(t.entry);
        t.staged = files::join(staging.newDir(), t.entry);
    }
    if (auto extracted = archive::et5QUnZip(library.get(), archivePath, staging.newDir(), entryNames);
        !extracted.ok()) {
        if (extracted.code == archive::Et5Code::Stopped) return notRestored(restoreStoppedMessage());
        return notRestored(archiveError(archivePath, extracted));
    }
    archive::et5ShutDown(library);
    if (auto refused = checkTables(plan)) return notRestored(*refused);
    if (auto failed = takeCurrentAccess(plan)) return notRestored(*failed);
    auto mark = markIndexesStale(databaseDir);
    if (!mark) return notRestored(writeError(databaseDir, mark.status().toString()));
    if (auto failed = moveIntoPlace(plan, staging, databaseDir, system, mark.value())) {
        return notRestored(*failed);
    }

    RestoreOutcome outcome;
    outcome.staleMark = std::move(mark.value());
    for (TableToRestore& t : plan.tables) {
        // The replaced tables go with the staging folder.
        if (t.currentHold) (void)t.currentHold->close();
        outcome.restoredTables.emplace(t.description->className, std::move(t.restoredHold));
    }
    if (!plan.leftOut.empty()) {
        outcome.notice = Message{"Restore", "These files of the Zip file were not restored:" + joinLines(plan.leftOut),
                                 BoxKind::Warning};
    }
    return outcome;
}

}  // namespace vldx::shell
