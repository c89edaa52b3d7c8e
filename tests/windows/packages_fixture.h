/*
 * Gives each test a sandbox of its own: a fresh temporary folder holding a copy of the Example
 * database and the program directory's RRWRUNIN.DBF. The search path, directories, xBase settings
 * and process launcher are pointed at it, the package window classes are registered, and a shell
 * is built on top. TearDown undoes these in turn and removes the folder. The helpers open browsers
 * and run menu commands through the shell, and find edits and buttons by object name. They read
 * tables through servers opened afresh, so checks see what reached the files rather than what a
 * window holds.
 */
#pragma once
// The package, material and isotope-definition windows in a shell over a copy
// of the example database and of the program directory's run-table; boxes
// answered by script, programs started by a recording launcher.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/process.h"
#include "platform/runtime/recording_launcher.h"
#include "platform/runtime/search_path.h"
#include "platform/runtime/text.h"
#include "platform/ui/browse_view.h"
#include "platform/ui/scripted_dialogs.h"
#include "platform/ui/table_text.h"
#include "shell/vldx_shell_window.h"
#include "shell/window_classes.h"
#include "tables/directories.h"
#include "tables/table_server.h"
#include "windows/family/data_browser.h"
#include "windows/family/record_edit_window.h"
#include "windows/family/record_new_window.h"
#include "windows/register_windows.h"
#include "xbase/settings.h"

namespace vldx::windows::testing {

namespace fs = std::filesystem;

class PackagesFixture : public ::testing::Test {
 protected:
  void SetUp() override
  {
    std::string pattern = (fs::temp_directory_path() / "vldx-packages-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, hence the writable string. Without a folder no test
    // can run, so a failure aborts.
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = pattern;
    program_ = root_ + "/program/";
    database_ = root_ + "/db/";
    fs::create_directories(program_);
    fs::copy(std::string(VLDX_PROGRAM_DIR) + "/Example", database_, fs::copy_options::recursive);
    fs::copy_file(std::string(VLDX_PROGRAM_DIR) + "/RRWRUNIN.DBF", program_ + "RRWRUNIN.DBF");
    searchpath::set(database_ + ";" + program_);
    directories::setProgramDirectory(program_);
    directories::setDatabaseDirectory(database_);
    // Deleted records are hidden from skip, which visibleRecords counts on. Tables open shared, so
    // the fresh servers of fieldOf and recordCount can open a table a window already holds.
    xbase::setDeletedHidden(true);
    xbase::setExclusive(false);
    process::setLauncher(&launcher_);

    // The registry is cleared first, so only the package window classes are registered when the
    // shell is built.
    shell::windowClasses().clear();
    registerPackageWindows(shell::windowClasses());
    shell_ = std::make_unique<shell::VldxShellWindow>(shell::VldxShellWindow::Startup::SkipSettings);
  }

  void TearDown() override
  {
    // Children close while the shell still stands, then the shell goes. The launcher pointer is
    // reset because launcher_ is destroyed with the fixture.
    shell_->closeAllChildren();
    shell_.reset();
    shell::windowClasses().clear();
    process::setLauncher(nullptr);
    searchpath::set("");
    directories::setProgramDirectory("");
    directories::setDatabaseDirectory("");
    // The error_code overload keeps a folder that cannot be removed from throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  DataBrowser* openBrowser(const std::string& browserClass)
  {
    auto* browser = dynamic_cast<DataBrowser*>(shell_->openBrowser(QString::fromStdString(browserClass)));
    EXPECT_NE(browser, nullptr) << browserClass;
    return browser;
  }

  // Runs a menu command on `window` (a child window or the shell) as the menu
  // does, and returns the window registered last.
  template <class W, class Sender>
  W* command(Sender* window, const char* symbol)
  {
    EXPECT_TRUE(window->commands().run(QLatin1String(symbol))) << symbol;
    // Whatever window is last after the command is returned. A command that opens nothing
    // therefore yields the previous last window, or nullptr when that window is not a W.
    return lastWindow<W>();
  }
  template <class W>
  W* lastWindow() const
  {
    const auto windows = shell_->getChildWindows();
    return windows.empty() ? nullptr : dynamic_cast<W*>(windows.back());
  }
  bool registered(const ui::ChildWindow* window) const
  {
    for (const ui::ChildWindow* w : shell_->getChildWindows())
      if (w == window) return true;
    return false;
  }

  // Moves the browser to the record whose `field` reads `value`.
  static void goToRecord(DataBrowser& browser, const std::string& field, const std::string& value)
  {
    xbase::Table& t = browser.server().table();
    for (t.goTop(); !t.eof(); t.skip(1))
      if (text::trimRight(browser.server().getString(field)) == value) {
        // The table was moved underneath the browser, and follow() brings the view to the record
        // found. With no match the table is left at its end.
        browser.view().follow();
        return;
      }
    ADD_FAILURE() << "no record with " << field << " " << value;
  }

  // A field of a record as a fresh server reads it, without surrounding blanks.
  static std::string fieldOf(const std::string& serverClass, std::uint32_t recno, const std::string& field)
  {
    auto server = tables::createServer(serverClass);
    // Any failure gives the text <no record>, so an expectation against it fails with that text
    // shown.
    if (!server || !server->isOpen() || !server->table().goTo(recno).isOk()) return "<no record>";
    return text::trim(server->getString(field));
  }
  static std::uint32_t recordCount(const std::string& serverClass)
  {
    auto server = tables::createServer(serverClass);
    // recCount counts every record, deleted ones too. visibleRecords counts only those skip
    // reaches with deleted records hidden.
    return server && server->isOpen() ? server->table().recCount() : 0;
  }
  static int visibleRecords(const std::string& serverClass)
  {
    auto server = tables::createServer(serverClass);
    int n = 0;
    for (server->table().goTop(); !server->table().eof(); server->table().skip(1)) ++n;
    return n;
  }

  static QLineEdit* edit(const ui::ChildWindow* window, const std::string& name)
  {
    auto* e = window->findChild<QLineEdit*>(QString::fromStdString(name));
    EXPECT_NE(e, nullptr) << name;
    return e;
  }
  static void click(const ui::ChildWindow* window, const char* button)
  {
    auto* b = window->findChild<QPushButton*>(QLatin1String(button));
    ASSERT_NE(b, nullptr) << button;
    b->click();
  }
  // The shown text of a browse cell, trailing blanks removed.
  static QString cell(DataBrowser& browser, int row, int column)
  {
    return browser.view().model().index(row, column).data().toString().trimmed();
  }

  std::string root_;
  std::string program_;
  std::string database_;
  // Answers boxes as scripted and keeps each box shown, which tests read through boxes().
  ui::ScriptedDialogs dialogs_;
  process::RecordingLauncher launcher_;
  std::unique_ptr<shell::VldxShellWindow> shell_;
};

}  // namespace vldx::windows::testing
