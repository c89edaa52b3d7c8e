#pragma once
// "&Make a Backup" and "Re&Store Backup": the 19 data tables of the database
// directory into a zip archive and back. The window layer owns the backup
// window, the dialogs and the busy pointer; these functions do the work and
// hand back what to show.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/message.h"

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

// The backup window's information text while a file is compressed, and after
// a backup has succeeded.
std::string compressingText(std::string_view fileName);
std::string readyText(std::string_view archivePath);

// Writes the archive `archivePath` of the database directory's tables.
// `showInfo` receives each information text for the window (repaint at once).
// An existing archive of that name is replaced only by a complete new one.
// Nothing on success; else the failure to show (the window stays open).
std::optional<Message> makeBackup(const std::string& databaseDir, const std::string& archivePath,
                                  const std::function<void(const std::string&)>& showInfo);

struct RestoreOutcome {
  // Nothing was restored, and no reindex follows.
  std::optional<Message> failure;
  // The tables were restored, but entries of the archive were left out;
  // shown before the forced reindex.
  std::optional<Message> notice;

  bool restored() const { return !failure.has_value(); }
};

// Why a restore is refused before its open dialog: while child windows are
// open their tables would be replaced under them. Nothing when it may go on.
std::optional<Message> restoreRefusal(int openChildWindows);

// Restores the tables of `archivePath` into the database directory. Refused
// while `openChildWindows` > 0. Only entries that are plain file names of
// backup tables are extracted, into a temporary folder inside the database
// directory, and moved into place only when each is a readable table. After a
// restore the caller runs the forced reindex. Refused as restoreRefusal() says.
RestoreOutcome restoreBackup(const std::string& archivePath, const std::string& databaseDir,
                             int openChildWindows);

}  // namespace vldx::shell
