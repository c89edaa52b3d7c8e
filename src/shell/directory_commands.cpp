#include "shell/directory_commands.h"

#include <QString>

#include "platform/runtime/files.h"
#include "platform/ui/user_dialogs.h"
#include "shell/database_error_box.h"
#include "shell/directory_settings_file.h"
#include "shell/run_globals.h"
#include "shell/set_name_lists.h"
#include "shell/startup_settings.h"
#include "tables/directories.h"
#include "tables/registry.h"

namespace vldx::shell {

namespace {
std::string chosenDirectory(const QString& folder)
{
  std::string dir = folder.trimmed().toStdString();
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}
}  // namespace

bool changeDatabaseDirectory(QWidget* shell, int openChildren)
{
  if (openChildren > 0) {
    ui::userDialogs().messageBox(shell, QStringLiteral("Database Error!"),
                                 QStringLiteral("Close all windows and try again!"), ui::ErrorBox);
    return false;
  }
  DirectorySettingsFile settings(vldx::directories::programDirectory());
  const QString folder = ui::userDialogs().folder(shell, QStringLiteral("Data Directory"),
                                                  QString::fromStdString(settings.dbfPath()));
  if (folder.trimmed().isEmpty()) return false;
  const std::string candidate = chosenDirectory(folder);
  if (!vldx::files::find(candidate + vldx::tables::aerosolFileName())) {
    ui::userDialogs().messageBox(shell, QStringLiteral("Databases are Missing!"),
                                 QStringLiteral("Enter a valid directory for Databases!"), ui::ErrorBox);
    return false;
  }
  vldx::directories::setDatabaseDirectory(candidate);
  applySearchPath();
  settings.setDbfPath(candidate);
  settings.close();
  if (xbase::Status lists = rebuildCaseLists(); !lists) showDatabaseError(shell, lists);
  return true;
}

bool changeIoDirectory(QWidget* shell)
{
  DirectorySettingsFile settings(vldx::directories::programDirectory());
  const QString folder = ui::userDialogs().folder(shell, QStringLiteral("Default Input/Output Directory"),
                                                  QString::fromStdString(settings.ioPath()));
  if (folder.trimmed().isEmpty()) return false;
  const std::string dir = chosenDirectory(folder);
  settings.setIoPath(dir);
  setIoDirectory(dir);
  return true;
}

}  // namespace vldx::shell
