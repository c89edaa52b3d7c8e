#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "platform/archive/et5.h"
#include "platform/runtime/files.h"
#include "platform/runtime/text.h"
#include "shell/commands/backup_restore.h"
#include "xbase/table.h"

namespace vldx::shell {
namespace {

namespace fs = std::filesystem;

// The platform's error box with its standard title.
Message restoreError(std::string text) { return {"The Vorlandex2 package", std::move(text), BoxKind::Error}; }

// The archive's entries sorted into what is restored and what is not.
struct EntryPlan {
  std::vector<std::string> tables;   // entry names as stored
  std::vector<std::string> leftOut;  // every other entry, refused names included
};

// The backup table an entry restores, matched without regard to case; "" when none.
std::string tableOfEntry(const std::string& entry) {
  if (!archive::isPlainEntryName(entry)) return {};
  const std::string upper = text::upper1252(entry);
  for (const std::string& name : backupTableFiles()) {
    if (name == upper) return name;
  }
  return {};
}

EntryPlan planEntries(const std::vector<std::string>& entries) {
  EntryPlan plan;
  std::set<std::string> taken;
  for (const std::string& entry : entries) {
    const std::string table = tableOfEntry(entry);
    // A second entry for the same table is left out: the first one counts.
    if (!table.empty() && taken.insert(table).second) {
      plan.tables.push_back(entry);
    } else {
      plan.leftOut.push_back(entry);
    }
  }
  return plan;
}

// A folder inside the database directory, so the final moves are renames
// within one file system; removed with what is left in it.
class StagingFolder {
 public:
  explicit StagingFolder(const std::string& databaseDir) {
    std::string pattern = files::join(databaseDir, ".restore-XXXXXX");
    if (::mkdtemp(pattern.data()) != nullptr)
      path_ = pattern;
    else
      error_ = std::strerror(errno);
  }
  ~StagingFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }
  const std::string& error() const { return error_; }

 private:
  std::string path_;
  std::string error_;
};

Message writeError(const std::string& where, const std::string& reason) {
  return restoreError("Can't write the restored tables into: " + where + "\r\n" + reason);
}

Message archiveError(const std::string& archivePath, const archive::Et5Result& result) {
  switch (result.code) {
    case archive::Et5Code::NotFound:
      return restoreError("Can't find Zip file: " + archivePath);
    case archive::Et5Code::Damaged:
      return restoreError("The Zip file is damaged: " + archivePath + "\r\n" + result.toString());
    case archive::Et5Code::WriteFailed:
      return writeError(result.file, result.reason);
    default:
      return restoreError("Can't read the Zip file: " + archivePath + "\r\n" + result.toString());
  }
}

std::optional<Message> checkTables(const std::string& folder, const EntryPlan& plan) {
  for (const std::string& entry : plan.tables) {
    auto opened =
        xbase::Table::open(files::join(folder, entry), {.shared = true, .readOnly = true});
    if (!opened) {
      return restoreError("The Zip file holds a damaged table: " + entry + "\r\n" +
                          opened.status().toString());
    }
  }
  return std::nullopt;
}

std::optional<Message> moveIntoPlace(const std::string& folder, const EntryPlan& plan,
                                     const std::string& databaseDir) {
  for (const std::string& entry : plan.tables) {
    // The database directory's own spelling of the file, when it has one.
    const std::string target = files::pathForCreate(databaseDir, tableOfEntry(entry));
    std::error_code ec;
    fs::rename(files::join(folder, entry), target, ec);
    if (ec) return writeError(target, ec.message());
  }
  return std::nullopt;
}

std::string joinLines(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) joined += "\r\n" + line;
  return joined;
}

}  // namespace

std::optional<Message> restoreRefusal(int openChildWindows) {
  if (openChildWindows == 0) return std::nullopt;
  return Message{"Database Error!", "Close all windows and try again!", BoxKind::Error};
}

RestoreOutcome restoreBackup(const std::string& archivePath, const std::string& databaseDir,
                             int openChildWindows) {
  if (auto refused = restoreRefusal(openChildWindows)) return {refused, {}};
  archive::Et5LibraryHandle library;
  if (!archive::et5Init(library).ok()) return {Message{"Zip Error!", "Et5Init Failed"}, {}};

  EntryPlan plan;
  {
    archive::Et5ArchiveHandle zip;
    if (auto opened = archive::et5ZipOpen(library.get(), archivePath, zip); !opened.ok()) {
      return {archiveError(archivePath, opened), {}};
    }
    std::vector<std::string> entries;
    if (auto listed = archive::et5ZipEntries(*zip, entries); !listed.ok()) {
      return {archiveError(archivePath, listed), {}};
    }
    plan = planEntries(entries);
  }
  if (plan.tables.empty())
    return {restoreError("The Zip file holds no tables: " + archivePath), {}};

  StagingFolder staging(databaseDir);
  if (staging.path().empty()) return {writeError(databaseDir, staging.error()), {}};
  if (auto extracted = archive::et5QUnZip(library.get(), archivePath, staging.path(), plan.tables);
      !extracted.ok()) {
    return {archiveError(archivePath, extracted), {}};
  }
  archive::et5ShutDown(library);
  if (auto damaged = checkTables(staging.path(), plan)) return {damaged, {}};
  if (auto failed = moveIntoPlace(staging.path(), plan, databaseDir)) return {failed, {}};

  RestoreOutcome outcome;
  if (!plan.leftOut.empty()) {
    outcome.notice = Message{
        "Restore", "These files of the Zip file were not restored:" + joinLines(plan.leftOut),
        BoxKind::Warning};
  }
  return outcome;
}

}  // namespace vldx::shell
