#include <fcntl.h>
#include <stdlib.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/archive/et5.h"
#include "platform/runtime/files.h"
#include "platform/runtime/replacement.h"
#include "platform/runtime/text.h"
#include "shell/case_table_upgrade.h"
#include "shell/commands/backup_restore.h"
#include "shell/package_title.h"
#include "tables/registry.h"
#include "xbase/table.h"

namespace vldx::shell {
namespace {

namespace fs = std::filesystem;
using xbase::Status;
using xbase::StatusCode;
using xbase::Table;

// The platform's error box with its standard title.
Message restoreError(std::string text) { return {kPackageTitle, std::move(text), BoxKind::Error}; }

std::string joinLines(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) joined += "\r\n" + line;
  return joined;
}

// The backup table an entry restores, matched without regard to case; "" when none.
std::string tableOfEntry(const std::string& entry) {
  if (!archive::isPlainEntryName(entry)) return {};
  const std::string upper = text::upper1252(entry);
  for (const std::string& name : backupTableFiles()) {
    if (name == upper) return name;
  }
  return {};
}

const tables::TableDescription* descriptionOf(const std::string& tableFile) {
  for (const tables::TableDescription* table : tables::allTables()) {
    if (text::upper1252(table->fileName) == tableFile) return table;
  }
  return nullptr;
}

// One table of the archive on its way into the database directory.
struct TableToRestore {
  std::string entry;      // as the archive spells it
  std::string tableFile;  // as the backup names it: "LINK.DBF"
  const tables::TableDescription* description = nullptr;
  std::uint64_t declaredSize = 0;
  std::string current;  // the database's file of the table; "" when it has none
  std::string target;   // where the restored table goes
  std::string aside;    // where the current one waits meanwhile
  std::string staged;   // where the restored one is extracted
  // The restore's exclusive opens: of the current table (when it can be read
  // at all; a damaged one no program can have open) and of the restored one.
  std::unique_ptr<Table> currentHold;
  std::unique_ptr<Table> restoredHold;
  bool currentAside = false;
  bool restoredIn = false;
};

struct Plan {
  std::vector<TableToRestore> tables;
  std::vector<std::string> leftOut;  // every other entry, refused names included
  std::string twice;                 // a table the archive holds more than once
};

Plan planEntries(const std::vector<archive::Et5Entry>& entries) {
  Plan plan;
  for (const archive::Et5Entry& entry : entries) {
    const std::string table = tableOfEntry(entry.name);
    if (table.empty()) {
      plan.leftOut.push_back(entry.name);
      continue;
    }
    const bool seen = std::any_of(plan.tables.begin(), plan.tables.end(),
                                  [&](const TableToRestore& t) { return t.tableFile == table; });
    // Which of two copies is the right one nobody can tell.
    if (seen && plan.twice.empty()) plan.twice = table;
    TableToRestore planned;
    planned.entry = entry.name;
    planned.tableFile = table;
    planned.description = descriptionOf(table);
    planned.declaredSize = entry.size;
    plan.tables.push_back(std::move(planned));
  }
  return plan;
}

Message twiceError(const std::string& archivePath, const std::string& name) {
  const bool table = !tableOfEntry(name).empty();
  return restoreError(std::string("The Zip file holds the same ") + (table ? "table" : "file") +
                      " twice: " + archivePath + "\r\n" + name);
}

Message writeError(const std::string& where, const std::string& reason) {
  return restoreError("Can't write the restored tables into: " + where + "\r\n" + reason);
}

Message archiveError(const std::string& archivePath, const archive::Et5Result& result) {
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

// A folder inside the database directory, so that every move is a rename
// within one file system: "new" takes the extracted tables, "old" the current
// ones while the restored ones are moved in. Removed with what is left in it,
// unless it keeps tables that could not be put back.
// Its name carries the process id, so that one a killed restore left behind is
// known as such.
constexpr std::string_view kStagingPrefix = ".restore-";

class StagingFolder {
 public:
  explicit StagingFolder(const std::string& databaseDir) {
    std::string pattern = files::processTaggedPattern(databaseDir, kStagingPrefix);
    if (::mkdtemp(pattern.data()) == nullptr) {
      error_ = std::strerror(errno);
      return;
    }
    path_ = pattern;
    std::error_code ec;
    if (!fs::create_directory(newDir(), ec) || !fs::create_directory(oldDir(), ec))
      error_ = ec.message();
  }
  ~StagingFolder() {
    std::error_code ignored;
    if (!path_.empty() && !kept_) fs::remove_all(path_, ignored);
  }
  bool ok() const { return error_.empty(); }
  const std::string& path() const { return path_; }
  const std::string& error() const { return error_; }
  std::string newDir() const { return files::join(path_, "new"); }
  std::string oldDir() const { return files::join(path_, "old"); }
  void keep() { kept_ = true; }

 private:
  std::string path_;
  std::string error_;
  bool kept_ = false;
};

// The staging folders in the database directory of restores whose process
// no longer runs.
std::vector<fs::path> deadStagingFolders(const std::string& databaseDir) {
  std::vector<fs::path> dead;
  for (const std::string& leftover : files::leftoversOfEndedProcesses(databaseDir, kStagingPrefix)) {
    std::error_code ec;
    if (fs::is_directory(leftover, ec)) dead.emplace_back(leftover);
  }
  return dead;
}

bool holdsCurrentTables(const fs::path& folder) {
  std::error_code ec;
  const bool empty = fs::is_empty(folder / "old", ec);
  // One that cannot be looked into may hold them.
  if (ec) return ec != std::errc::no_such_file_or_directory;
  return !empty;
}

// Removes what killed restores left in the database directory, except a
// folder that holds current tables moved aside: they may be the only copy.
void removeStaleStagingFolders(const std::string& databaseDir) {
  for (const fs::path& folder : deadStagingFolders(databaseDir)) {
    if (holdsCurrentTables(folder)) continue;
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
}

// Marks a folder as told to the user; false when it was already (by this
// program or another one that looked at the same time).
bool markTold(const fs::path& folder) {
  const int fd = ::open((folder / ".told").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  // A folder that cannot take the mark is told again rather than never.
  return errno != EEXIST;
}

// The current tables one killed restore left aside: those the database
// directory lacks go back, the others stay. Nothing once it was told.
std::optional<std::string> recoverFolder(const fs::path& folder, const std::string& databaseDir) {
  if (!holdsCurrentTables(folder) || !markTold(folder)) return std::nullopt;
  const std::string oldDir = (folder / "old").string();
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(oldDir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    names.push_back(it->path().filename().string());
  const std::error_code unread = ec;
  std::sort(names.begin(), names.end());

  std::vector<std::string> back, kept, stuck;
  for (const std::string& name : names) {
    if (files::findInDir(databaseDir, name)) {
      kept.push_back(name);
    } else if (const int err = files::moveNoReplace(files::join(oldDir, name),
                                                    files::join(databaseDir, name));
               err != 0) {
      stuck.push_back(name + ": " + std::strerror(err));
    } else {
      back.push_back(name);
    }
  }
  if (!back.empty()) files::syncDirectory(databaseDir);

  std::string text = "A restore was interrupted before all its tables were in place. It had "
                     "moved the tables of the database from before it aside into: " + oldDir;
  if (unread) text += "\r\nThat folder cannot be read: " + unread.message();
  if (!back.empty())
    text += "\r\nThese were missing from the database directory and are back in it:" + joinLines(back);
  if (!kept.empty()) {
    text += "\r\nThese stay in that folder, as the database directory has a table of the same "
            "name; compare them before you delete the folder:" + joinLines(kept);
  }
  if (!stuck.empty()) text += "\r\nThese could not be moved back:" + joinLines(stuck);
  text += "\r\nReindex all files from the System menu.";
  if (!unread && kept.empty() && stuck.empty()) {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  return text;
}

// Takes every current table that the restore replaces exclusively, so that no
// other program has it open while it is replaced. Gives the tables held
// elsewhere.
std::vector<std::string> holdCurrentTables(Plan& plan, const std::string& databaseDir) {
  std::vector<std::string> inUse;
  for (TableToRestore& t : plan.tables) {
    const auto current = files::findInDir(databaseDir, t.tableFile);
    if (!current) continue;
    t.current = *current;
    auto opened = Table::open(t.current, {.shared = false, .readOnly = true});
    if (opened) {
      t.currentHold = std::move(*opened);
    } else if (opened.status().code() == StatusCode::InUse) {
      inUse.push_back(t.tableFile);
    }
  }
  return inUse;
}

std::string fieldText(const xbase::FieldInfo& field) {
  std::string text = field.name + " " + static_cast<char>(field.type) + " " +
                     std::to_string(field.length);
  if (field.decimals != 0) text += "." + std::to_string(field.decimals);
  return text;
}

// How the table's fields differ from its description's; "" when they do not.
std::string layoutDifference(const Table& table, const tables::TableDescription& description) {
  // The start-up upgrade brings the case table's older layout up to date.
  if (description.className == "MAIN" && table.fieldCount() == kOlderCaseFieldCount) return {};
  const std::vector<xbase::FieldInfo> expected = description.layout();
  const int count = table.fieldCount();
  const int wanted = static_cast<int>(expected.size());
  for (int pos = 1; pos <= std::min(count, wanted); ++pos) {
    const xbase::FieldInfo& have = table.field(pos);
    const xbase::FieldInfo& want = expected[static_cast<std::size_t>(pos) - 1];
    if (fieldText(have) != fieldText(want)) {
      return "field " + std::to_string(pos) + " is " + fieldText(have) + " where " +
             fieldText(want) + " is expected";
    }
  }
  if (count != wanted) {
    return "it has " + std::to_string(count) + " fields where " + std::to_string(wanted) +
           " are expected";
  }
  return {};
}

// Opens each extracted table exclusively and compares it with its description.
std::optional<Message> checkTables(Plan& plan) {
  for (TableToRestore& t : plan.tables) {
    auto opened = Table::open(t.staged, {.shared = false, .readOnly = false});
    if (!opened) {
      return restoreError("The Zip file holds a damaged table: " + t.entry + "\r\n" +
                          opened.status().toString());
    }
    t.restoredHold = std::move(*opened);
    if (const std::string differs = layoutDifference(*t.restoredHold, *t.description);
        !differs.empty()) {
      return restoreError("The Zip file holds a table of another layout: " + t.entry + "\r\n" +
                          differs);
    }
  }
  return std::nullopt;
}

Status moveCurrentAside(TableToRestore& t, RestoreSystem& system) {
  Status moved = system.moveTable(t.current, t.aside, t.currentHold.get());
  t.currentAside = moved.isOk();
  return moved;
}

Status moveRestoredIn(TableToRestore& t, RestoreSystem& system) {
  Status moved = system.moveTable(t.staged, t.target, t.restoredHold.get());
  t.restoredIn = moved.isOk();
  return moved;
}

// What a failed move-back left where it should not be.
struct Stuck {
  std::vector<std::string> restored;  // restored tables still in the database directory
  std::vector<std::string> current;   // file names of current tables still aside

  bool empty() const { return restored.empty() && current.empty(); }
};

// Undoes whatever the moves did, the last first.
Stuck moveBack(Plan& plan, RestoreSystem& system) {
  Stuck stuck;
  for (auto t = plan.tables.rbegin(); t != plan.tables.rend(); ++t) {
    if (!t->restoredIn) continue;
    if (system.moveTable(t->target, t->staged, t->restoredHold.get()))
      t->restoredIn = false;
    else
      stuck.restored.push_back(t->target);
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
// everything goes back where it was.
std::optional<Message> moveIntoPlace(Plan& plan, StagingFolder& staging,
                                     const std::string& databaseDir, RestoreSystem& system) {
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
  if (moved) {
    for (TableToRestore& t : plan.tables) {
      if (moved = moveRestoredIn(t, system); !moved) break;
    }
  }
  if (moved) {
    files::syncDirectory(databaseDir);
    return std::nullopt;
  }

  const Stuck stuck = moveBack(plan, system);
  files::syncDirectory(databaseDir);
  std::string text = "Can't write the restored tables into: " + databaseDir + "\r\n" +
                     moved.toString();
  if (stuck.empty()) return restoreError(text + "\r\nThe database is as it was before.");
  if (!stuck.restored.empty())
    text += "\r\nThese restored tables stay in their place:" + joinLines(stuck.restored);
  if (!stuck.current.empty()) {
    // What could not be put back must not be removed with the staging folder.
    staging.keep();
    text += "\r\nThese current tables could not be put back; they are kept in: " +
            staging.oldDir() + joinLines(stuck.current);
  }
  return restoreError(text);
}

}  // namespace

std::optional<std::uint64_t> RestoreSystem::freeSpace(const std::string& dir) {
  struct statvfs stat {};
  if (::statvfs(dir.c_str(), &stat) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(stat.f_bavail) * stat.f_frsize;
}

Status RestoreSystem::moveTable(const std::string& from, const std::string& to, Table* held) {
  if (held != nullptr) return held->moveFile(to);
  if (const int err = files::moveNoReplace(from, to); err != 0) {
    return Status::error(StatusCode::IoError, to,
                         "cannot move " + from + " here: " + std::strerror(err));
  }
  return Status::ok();
}

RestoreSystem& defaultRestoreSystem() {
  static RestoreSystem system;
  return system;
}

HeldTables RestoreOutcome::held() const {
  HeldTables view;
  for (const auto& [tableClass, table] : restoredTables) view.emplace(tableClass, table.get());
  return view;
}

std::optional<Message> recoverInterruptedRestores(const std::string& databaseDir) {
  std::string text;
  for (const fs::path& folder : deadStagingFolders(databaseDir)) {
    if (const auto told = recoverFolder(folder, databaseDir))
      text += (text.empty() ? "" : "\r\n\r\n") + *told;
  }
  if (text.empty()) return std::nullopt;
  return Message{kPackageTitle, std::move(text), BoxKind::Warning};
}

std::optional<Message> restoreRefusal(int openChildWindows) {
  if (openChildWindows == 0) return std::nullopt;
  return Message{"Database Error!", "Close all windows and try again!", BoxKind::Error};
}

RestoreOutcome restoreBackup(const std::string& archivePath, const std::string& databaseDir,
                             int openChildWindows, RestoreSystem& system) {
  if (auto refused = restoreRefusal(openChildWindows)) return {refused, {}, {}};
  archive::Et5LibraryHandle library;
  if (!archive::et5Init(library).ok()) return {Message{"Zip Error!", "Et5Init Failed"}, {}, {}};

  Plan plan;
  {
    archive::Et5ArchiveHandle zip;
    if (auto opened = archive::et5ZipOpen(library.get(), archivePath, zip); !opened.ok()) {
      return {archiveError(archivePath, opened), {}, {}};
    }
    std::vector<archive::Et5Entry> entries;
    if (auto listed = archive::et5ZipEntries(*zip, entries); !listed.ok()) {
      return {archiveError(archivePath, listed), {}, {}};
    }
    plan = planEntries(entries);
  }
  if (!plan.twice.empty()) return {twiceError(archivePath, plan.twice), {}, {}};
  if (plan.tables.empty())
    return {restoreError("The Zip file holds no tables: " + archivePath), {}, {}};

  if (const auto inUse = holdCurrentTables(plan, databaseDir); !inUse.empty()) {
    return {restoreError("These tables are open in another program; nothing was restored:" +
                         joinLines(inUse)),
            {},
            {}};
  }

  removeStaleStagingFolders(databaseDir);
  std::uint64_t needed = 0;
  for (const TableToRestore& t : plan.tables) needed += t.declaredSize;
  if (const auto free = system.freeSpace(databaseDir);
      free && (*free < kRestoreSpaceMargin || needed > *free - kRestoreSpaceMargin)) {
    return {restoreError("There is not enough free space to restore the Zip file: " +
                         archivePath + "\r\nIts tables take " + std::to_string(needed) +
                         " bytes; " + std::to_string(*free) + " bytes are free in " +
                         databaseDir),
            {},
            {}};
  }

  StagingFolder staging(databaseDir);
  if (!staging.ok()) return {writeError(databaseDir, staging.error()), {}, {}};
  std::vector<std::string> entryNames;
  for (TableToRestore& t : plan.tables) {
    entryNames.push_back(t.entry);
    t.staged = files::join(staging.newDir(), t.entry);
  }
  if (auto extracted =
          archive::et5QUnZip(library.get(), archivePath, staging.newDir(), entryNames);
      !extracted.ok()) {
    return {archiveError(archivePath, extracted), {}, {}};
  }
  archive::et5ShutDown(library);
  if (auto refused = checkTables(plan)) return {refused, {}, {}};
  if (auto failed = moveIntoPlace(plan, staging, databaseDir, system)) return {failed, {}, {}};

  RestoreOutcome outcome;
  for (TableToRestore& t : plan.tables) {
    // The replaced tables go with the staging folder.
    if (t.currentHold) (void)t.currentHold->close();
    outcome.restoredTables.emplace(t.description->className, std::move(t.restoredHold));
  }
  if (!plan.leftOut.empty()) {
    outcome.notice = Message{
        "Restore", "These files of the Zip file were not restored:" + joinLines(plan.leftOut),
        BoxKind::Warning};
  }
  return outcome;
}

}  // namespace vldx::shell
