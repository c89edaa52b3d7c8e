#pragma once
// "&Make a Backup" and "Re&Store Backup": the 19 data tables of the database
// directory into a zip archive and back. The window layer owns the backup
// window, the dialogs and the busy pointer; these functions do the work and
// hand back what to show.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/message.h"
#include "platform/runtime/progress.h"
#include "shell/commands/reindex.h"
#include "tables/table_server.h"

namespace vldx::shell {

// The window BACKUPWINDOW as the window layer builds it.
struct BackupWindowTexts {
    static constexpr std::string_view caption = "Create Backup";
    static constexpr std::string_view ok = "OK";
    static constexpr std::string_view quit = "Quit";
};

// The table files of a backup, in archive order, as entry names in upper case.
const std::vector<std::string>& backupTableFiles();

// "V2-" + year, month, day as eight digits + ".ZIP", offered in the
// input/output directory.
std::string defaultArchiveName(int year, unsigned month, unsigned day);
std::string defaultArchiveNameToday();  // local date at the moment of the call

// The backup window's information text while a file is compressed, after
// a backup has succeeded, and after the user stopped one (saying so when an
// archive of that name from before is still there, as it was).
std::string compressingText(std::string_view fileName);
std::string readyText(std::string_view archivePath);
std::string stoppedText(std::string_view archivePath, bool earlierKept);

// Writes the archive `archivePath` of the database directory's tables.
// `showInfo` receives each information text for the window (repaint at once);
// `progress`, when given, the bytes of the tables read so far of all of them,
// and may stop the backup. An existing archive of that name is replaced only
// by a complete new one. Each table is archived as of one moment: it is read
// under its file lock, which other users' changes wait for, and it stays open
// until then, so that no restore, pack or rebuild elsewhere replaces it. A
// table another program holds exclusively, or one that cannot be opened,
// fails the backup before the archive is begun. Nothing on success or after
// a stop (the last text says which); else the failure to show (the window
// stays open).
std::optional<Message> makeBackup(const std::string& databaseDir, const std::string& archivePath,
                                  const std::function<void(const std::string&)>& showInfo,
                                  Progress* progress = nullptr);

// What a restore asks of the system; the tests answer in its place.
class RestoreSystem {
public:
    virtual ~RestoreSystem() = default;
    // Bytes this program may still write on the file system that holds `dir`;
    // nothing when that cannot be told.
    virtual std::optional<std::uint64_t> freeSpace(const std::string& dir);
    // Moves a table file within the database directory's file system, never
    // over an existing file. `held` is the restore's exclusive open of it, when
    // it has one; the open follows the file.
    virtual Status moveTable(const std::string& from, const std::string& to, tables::TableServer* held);
};
RestoreSystem& defaultRestoreSystem();

// Kept free beyond the declared sizes of the restored tables, for their
// indexes and everything else that writes to the disk.
inline constexpr std::uint64_t kRestoreSpaceMargin = std::uint64_t{32} << 20;

struct RestoreOutcome {
    // Nothing was restored, and no reindex follows.
    std::optional<Message> failure;
    // The tables were restored, but entries of the archive were left out;
    // shown before the forced reindex.
    std::optional<Message> notice;
    // The restored tables, open exclusively by server class ("LINK"), so that
    // no other program uses them before their indexes are rebuilt. Let go when
    // the outcome goes, after the forced reindex.
    std::map<std::string, std::unique_ptr<tables::TableServer>, std::less<>> restoredTables;
    // Held from before the first table was replaced until the forced reindex
    // has rebuilt every index (see markIndexesStale()).
    files::WorkNote staleMark;

    bool restored() const { return !failure.has_value(); }
    // The restored tables as the reindex takes them.
    HeldTables held() const;
};

// A restore killed on its way leaves its staging folder in the database
// directory, maybe with the only copy of the database's current tables. Each
// such folder of a process no longer running is settled and told once, in
// one text that says what happened and what is now: a restore killed while it
// moved the restored tables into place is finished; one killed before that is
// undone, its current tables put back. A table that cannot be settled (the
// database directory has one of that name too, or a move fails) stays in the
// folder, which is then kept and named. Nothing when there is nothing to tell.
// A look killed before it had told is taken up by the next one. The tables
// move as a restore moves them, through `system`. Its indexes are rebuilt
// apart (indexesLeftStale()).
struct RestoreRecovery {
    std::string told;     // what happened and what is now
    bool settled = true;  // nothing left in a folder for the user
};
std::optional<RestoreRecovery> recoverInterruptedRestores(const std::string& databaseDir,
                                                          RestoreSystem& system = defaultRestoreSystem());
// The one box that tells of a killed restore: `recovery`, or with none a
// restore that ended before its indexes were rebuilt (killed, or the
// rebuild cancelled or stopped); and that the indexes are rebuilt now when
// `rebuildsIndexes`.
Message interruptedRestoreNotice(const std::optional<RestoreRecovery>& recovery, bool rebuildsIndexes);

// Why a restore or a change of the database directory is refused before its
// dialog: while windows hold tables of the database, those tables would be
// replaced under them. Nothing when it may go on.
std::optional<Message> tablesInUseRefusal(int tableHolders);

// Restores the tables of `archivePath` into the database directory: only the
// entries that are plain file names of backup tables, each of its table's
// layout, only when no other program has one of the tables it replaces open,
// and only when their declared sizes fit the free space. They are extracted
// into a temporary folder inside the database directory and moved into place
// all together or not at all. The notes of unfinished work that ended
// programs left beside the tables it replaces go with those tables, so that
// no start finishes that work on the restored ones. After a restore the
// caller runs the forced reindex with `held()` and `staleMark`. Refused as
// tablesInUseRefusal() says.
// `progress`, when given, hears the bytes of the tables extracted so far of
// all of them, and may stop the restore before anything is moved into place:
// the failure is then restoreStoppedMessage() and the database as it was.
RestoreOutcome restoreBackup(const std::string& archivePath, const std::string& databaseDir, int tableHolders,
                             RestoreSystem& system = defaultRestoreSystem(), Progress* progress = nullptr);
Message restoreStoppedMessage();

}  // namespace vldx::shell
