/*
 * Runs the release, aerosol and respirable fraction windows against private copies of the example
 * database and the run-table, inside a fresh temporary directory for each test. SetUp points the
 * search path, the directory settings, the xbase options and the process launcher at those copies,
 * then builds a shell that knows only the fraction window classes and holds a probe window for
 * broadcasts. TearDown undoes those settings and deletes the directory, so tests do not share
 * state. Tests open browsers, find the windows these browsers open, and read the table files
 * directly in file order to check what was written.
 */
#pragma once
// The release, aerosol and respirable fraction windows in a shell over a copy
// of the example database and of the program directory's run-table; boxes
// answered by script, programs started by a recording launcher, and a window
// that records the broadcasts it receives.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <cstdlib>
#include <filesystem>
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
#include "tables/registry.h"
#include "tables/table_server.h"
#include "windows/family/data_browser.h"
#include "windows/family/record_edit_window.h"
#include "windows/family/record_new_window.h"
#include "windows/register_windows.h"
#include "xbase/settings.h"
#include "xbase/table.h"

namespace vldx::windows::testing {

namespace fs = std::filesystem;

// A child window whose only job is to log broadcasts: every symbol passed to
// receiveBroadcastMessage is appended to received in arrival order, and nothing clears it within a
// test.
class FractionsProbe : public ui::ChildWindow {
 public:
  bool receivesBroadcasts() const override { return true; }
  void receiveBroadcastMessage(const QString& symbol) override { received.push_back(symbol); }
  std::vector<QString> received;
};

class FractionsFixture : public ::testing::Test {
 protected:
  // The order matters: the copies must exist before the search path and directories name them, and
  // the launcher and window classes must be set before the shell is built.
  void SetUp() override
  {
    std::string pattern = (fs::temp_directory_path() / "vldx-fractions-XXXXXX").string();
    // mkdtemp writes the unique name over the XXXXXX in pattern's own buffer, so pattern holds the
    // created path afterwards; a null result means no directory exists and every later path would
    // be wrong.
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = pattern;
    // The trailing slashes are needed because file names are appended directly, as in program_ +
    // "RRWRUNIN.DBF" and in tableFile.
    program_ = root_ + "/program/";
    database_ = root_ + "/db/";
    fs::create_directories(program_);
    fs::copy(std::string(VLDX_PROGRAM_DIR) + "/Example", database_, fs::copy_options::recursive);
    fs::copy_file(std::string(VLDX_PROGRAM_DIR) + "/RRWRUNIN.DBF", program_ + "RRWRUNIN.DBF");
    // The database directory comes before the program directory in this semicolon-separated list.
    searchpath::set(database_ + ";" + program_);
    directories::setProgramDirectory(program_);
    directories::setDatabaseDirectory(database_);
    xbase::setDeletedHidden(true);
    xbase::setExclusive(false);
    process::setLauncher(&launcher_);

    // Clearing first leaves the shell with the fraction window classes only.
    shell::windowClasses().clear();
    registerFractionWindows(shell::windowClasses());
    shell_ = std::make_unique<shell::VldxShellWindow>(shell::VldxShellWindow::Startup::SkipSettings);
    // probe_ is handed to the shell as an ordinary child window, and the fixture never deletes it.
    probe_ = new FractionsProbe;
    shell_->addChildWindow(probe_);
  }

  // Children are closed while the shell still exists. The global settings are then reset so the
  // next test starts from SetUp alone. The error_code overload keeps a failed removal from
  // throwing.
  void TearDown() override
  {
    shell_->closeAllChildren();
    shell_.reset();
    shell::windowClasses().clear();
    process::setLauncher(nullptr);
    searchpath::set("");
    directories::setProgramDirectory("");
    directories::setDatabaseDirectory("");
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  DataBrowser* openBrowser(const std::string& browserClass)
  {
    // A null result, either because nothing opened or because the window is not a DataBrowser, is
    // recorded as a failure and still returned, so callers must check it.
    auto* browser = dynamic_cast<DataBrowser*>(shell_->openBrowser(QString::fromStdString(browserClass)));
    EXPECT_NE(browser, nullptr) << browserClass;
    return browser;
  }

  // The window last registered, as the type asked for.
  template <class Window>
  Window* lastWindow() const
  {
    const auto windows = shell_->getChildWindows();
    return windows.empty() ? nullptr : dynamic_cast<Window*>(windows.back());
  }

  // Windows are matched by pointer, so a closed window no longer counts, even though its address
  // is still held.
  bool registered(const ui::ChildWindow* window) const
  {
    for (const ui::ChildWindow* w : shell_->getChildWindows())
      if (w == window) return true;
    return false;
  }

  std::string tableFile(const std::string& serverClass) const
  {
    // tables::findTable must know serverClass, because its result is dereferenced without a check.
    return database_ + tables::findTable(serverClass)->fileName;
  }

  // The records of a table in file order, fields trimmed and joined by "|",
  // trailing empty fields left off.
  std::vector<std::string> records(const std::string& serverClass) const
  {
    std::vector<std::string> out;
    auto opened = xbase::Table::open(tableFile(serverClass), {true, true});
    if (!opened) return out;
    auto& table = *opened.value();
    for (table.goTop(); !table.eof(); table.skip(1)) {
      std::string row;
      for (int pos = 1; pos <= table.fieldCount(); ++pos)
        row += (pos > 1 ? "|" : "") + text::trim(table.getString(pos));
      while (!row.empty() && row.back() == '|') row.pop_back();
      out.push_back(row);
    }
    return out;
  }

  // Adds a record through the table's server, so that its index follows.
  static void addRecord(const std::string& serverClass, const std::string& key, double nsev)
  {
    // ASSERT_* in this helper returns only from addRecord, so a failure here does not stop the
    // calling test.
    auto server = tables::createServer(serverClass);
    ASSERT_TRUE(server && server->isOpen()) << serverClass;
    const std::string keyField = server->description().fields[0].symbol;
    ASSERT_TRUE(server->table().append().isOk());
    // A numeric key is parsed with std::stod, so "5" is stored as 5. A character key such as "UO2"
    // is stored as typed.
    if (server->description().fields[0].type == xbase::FieldType::Numeric)
      ASSERT_TRUE(server->putNumber(keyField, std::stod(key)).isOk());
    else
      ASSERT_TRUE(server->putString(keyField, key).isOk());
    ASSERT_TRUE(server->putNumber("NSEV", nsev).isOk());
    ASSERT_TRUE(server->table().commit().isOk());
    ASSERT_TRUE(server->close().isOk());
  }

  std::string root_;
  std::string program_;
  std::string database_;
  // Records every box shown, with its title, type and text, and answers boxes with whatever
  // answerBox has queued.
  ui::ScriptedDialogs dialogs_;
  process::RecordingLauncher launcher_;
  std::unique_ptr<shell::VldxShellWindow> shell_;
  FractionsProbe* probe_ = nullptr;
};

}  // namespace vldx::windows::testing
