/*
 * Each test gets a fresh temporary copy of the example database and program directory. The
 * directory, search path and xbase settings are pointed at that copy, and the data window family
 * is registered on a new shell along with a probe child window. Tests open browsers through the
 * shell, find windows by the order they were registered, and read ARATMZ straight from its file to
 * check what was written. TearDown destroys the shell first, then clears the window classes,
 * launcher and search path, and removes the directory tree.
 */
#pragma once
// The data window family on a copy of the example database: a program
// directory with the report run-table, the shell window, message boxes and
// the launcher answered by the test, and a window that records the
// broadcasts it receives.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/recording_launcher.h"
#include "platform/runtime/search_path.h"
#include "platform/runtime/text.h"
#include "platform/ui/child_window.h"
#include "platform/ui/scripted_dialogs.h"
#include "shell/vldx_shell_window.h"
#include "shell/window_classes.h"
#include "tables/directories.h"
#include "windows/accident/aratmz_windows.h"
#include "windows/family/data_browser.h"
#include "windows/family/record_edit_window.h"
#include "windows/family/record_new_window.h"
#include "xbase/settings.h"
#include "xbase/table.h"

namespace vldx::windows::testing {

namespace fs = std::filesystem;

// Answers true to receivesBroadcasts and keeps each symbol in arrival order, so a test can check
// that nothing was announced, or which table was.
class BroadcastProbe : public ui::ChildWindow {
 public:
  bool receivesBroadcasts() const override { return true; }
  void receiveBroadcastMessage(const QString& symbol) override { received.push_back(symbol); }
  std::vector<QString> received;
};

class FamilyFixture : public ::testing::Test {
 protected:
  void SetUp() override
  {
    std::string pattern = (fs::temp_directory_path() / "vldx-family-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so pattern then names the directory it made; if it
    // fails, the run aborts instead of going on without a directory of its own.
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = pattern;
    program_ = root_ + "/program/";
    database_ = root_ + "/database/";
    fs::create_directories(program_);
    fs::create_directories(database_);
    const std::string built = VLDX_PROGRAM_DIR;
    // Every file of the built Example directory is copied, so tests may change, cut short or
    // recreate tables without touching the built ones.
    for (const auto& entry : fs::directory_iterator(built + "/Example"))
      fs::copy_file(entry.path(), database_ + entry.path().filename().string());
    fs::copy_file(built + "/RRWRUNIN.DBF", program_ + "RRWRUNIN.DBF");
    directories::setProgramDirectory(program_);
    directories::setDatabaseDirectory(database_);
    searchpath::set(database_ + ";" + program_);
    xbase::setDeletedHidden(true);
    xbase::setExclusive(false);
    process::setLauncher(&launcher_);
    shell::windowClasses().clear();
    registerDataWindowFamily(shell::windowClasses(), aratmzWindows());
    shell_ = std::make_unique<shell::VldxShellWindow>(shell::VldxShellWindow::Startup::SkipSettings);
    // Added before any browser opens, so its list starts empty for each test.
    probe_ = new BroadcastProbe;
    shell_->addChildWindow(probe_);
  }

  void TearDown() override
  {
    // The shell goes first, while the launcher and search path it was built with are still set.
    shell_.reset();
    shell::windowClasses().clear();
    process::setLauncher(nullptr);
    searchpath::set("");
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    fs::remove_all(root_, ec);
  }

  DataBrowser* openBrowser()
  {
    return dynamic_cast<DataBrowser*>(shell_->openBrowser(QStringLiteral("ARATMZBROWSER")));
  }

  // The window last registered, as the type asked for.
  template <class Window>
  Window* lastWindow() const
  {
    const auto windows = shell_->getChildWindows();
    // Yields nullptr when no window is registered, and also when the last one is of another type.
    return windows.empty() ? nullptr : dynamic_cast<Window*>(windows.back());
  }

  bool registered(const ui::ChildWindow* window) const
  {
    // Compares addresses only and never dereferences window, so a window that has since closed can
    // be passed.
    for (const ui::ChildWindow* w : shell_->getChildWindows())
      if (w == window) return true;
    return false;
  }

  std::string aratmzFile() const { return database_ + "Aratmz.dbf"; }

  static std::string readFile(const std::string& path)
  {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // The records of ARATMZ in file order, fields trimmed and joined by "|";
  // a marked record starts with "*".
  std::vector<std::string> records() const
  {
    std::vector<std::string> out;
    auto opened = xbase::Table::open(aratmzFile(), {true, true});
    // A table that cannot be opened gives an empty list.
    if (!opened) return out;
    auto& table = *opened.value();
    const bool hidden = xbase::deletedHidden();
    // Hiding is turned off for the walk so deleted records appear, then restored; for example, a
    // deleted record with fields "A " and "B" gives "*A|B".
    xbase::setDeletedHidden(false);
    for (table.goTop(); !table.eof(); table.skip(1)) {
      std::string row = table.isDeleted() ? "*" : "";
      for (int pos = 1; pos <= table.fieldCount(); ++pos)
        row += (pos > 1 ? "|" : "") + text::trimRight(table.getString(pos));
      out.push_back(row);
    }
    xbase::setDeletedHidden(hidden);
    return out;
  }

  static QLineEdit* edit(const BuiltRecordForm& form, const char* name) { return form.edit(name); }

  std::string root_;
  std::string program_;
  std::string database_;
  ui::ScriptedDialogs dialogs_;
  process::RecordingLauncher launcher_;
  std::unique_ptr<shell::VldxShellWindow> shell_;
  BroadcastProbe* probe_ = nullptr;
};

}  // namespace vldx::windows::testing
