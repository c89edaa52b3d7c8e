#pragma once
// The accident, weather and radial-distance windows in a shell over a copy of
// the example database and of the program directory's run-table; boxes
// answered by script, programs started by a recording launcher, and a
// registered probe that notes every broadcast.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/process.h"
#include "platform/runtime/recording_launcher.h"
#include "platform/runtime/search_path.h"
#include "platform/runtime/text.h"
#include "platform/ui/browse_view.h"
#include "platform/ui/child_window.h"
#include "platform/ui/scripted_dialogs.h"
#include "shell/vldx_shell_window.h"
#include "shell/window_classes.h"
#include "tables/directories.h"
#include "tables/registry.h"
#include "tables/table_server.h"
#include "windows/family/data_browser.h"
#include "windows/register_windows.h"
#include "xbase/settings.h"

namespace vldx::windows::weather_testing {

namespace fs = std::filesystem;

// Texts compared as UTF-8, which failure messages show as they read.
inline std::string u8(const QString& text) { return text.toStdString(); }

// A registered window that answers every broadcast by noting its symbol.
// (Each test group's fixture has a namespace of its own, so that classes of
// the same name in one test program stay apart.)
class BroadcastProbe : public ui::ChildWindow {
 public:
  bool receivesBroadcasts() const override { return true; }
  void receiveBroadcastMessage(const QString& symbol) override { heard.push_back(u8(symbol)); }
  std::vector<std::string> heard;
};

class WeatherFixture : public ::testing::Test {
 protected:
  void SetUp() override
  {
    std::string pattern = (fs::temp_directory_path() / "vldx-weather-XXXXXX").string();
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
    xbase::setDeletedHidden(true);
    xbase::setExclusive(false);
    process::setLauncher(&launcher_);

    // Registered before the shell is built: its menus follow what is there.
    shell::windowClasses().clear();
    registerAccidentWindows(shell::windowClasses());
    registerWeatherWindows(shell::windowClasses());
    shell_ = std::make_unique<shell::VldxShellWindow>(shell::VldxShellWindow::Startup::SkipSettings);
    probe_ = new BroadcastProbe;
    shell_->addChildWindow(probe_);
  }

  void TearDown() override
  {
    shell_->closeAllChildren();
    shell_.reset();
    shell::windowClasses().clear();
    shell::setDispersionResultLoader({});
    process::setLauncher(nullptr);
    searchpath::set("");
    directories::setProgramDirectory("");
    directories::setDatabaseDirectory("");
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  DataBrowser* openBrowser(const std::string& browserClass)
  {
    auto* browser = dynamic_cast<DataBrowser*>(shell_->openBrowser(QString::fromStdString(browserClass)));
    EXPECT_NE(browser, nullptr) << browserClass;
    return browser;
  }

  // Runs a child-menu command on `window` as the menu does, and returns the
  // window registered last.
  template <class W>
  W* command(ui::ChildWindow* window, const char* symbol)
  {
    EXPECT_TRUE(window->commands().run(QLatin1String(symbol))) << symbol;
    const auto windows = shell_->getChildWindows();
    return windows.empty() ? nullptr : dynamic_cast<W*>(windows.back());
  }

  // Moves the browser to the first record in its order whose fields read
  // `values` (trailing blanks removed).
  static void goToRecord(DataBrowser& browser, const std::vector<std::pair<std::string, std::string>>& values)
  {
    xbase::Table& t = browser.server().table();
    for (t.goTop(); !t.eof(); t.skip(1)) {
      bool all = true;
      for (const auto& [field, value] : values) all = all && text::trimRight(browser.server().getString(field)) == value;
      if (all) {
        browser.view().follow();
        return;
      }
    }
    ADD_FAILURE() << "no such record";
  }

  static int visibleRecords(const std::string& serverClass)
  {
    auto server = tables::createServer(serverClass);
    int n = 0;
    for (server->table().goTop(); !server->table().eof(); server->table().skip(1)) ++n;
    return n;
  }

  static QLineEdit* edit(const QWidget* window, const std::string& name)
  {
    auto* e = window->findChild<QLineEdit*>(QString::fromStdString(name));
    EXPECT_NE(e, nullptr) << name;
    return e;
  }
  static void click(const QWidget* window, const char* button)
  {
    auto* b = window->findChild<QPushButton*>(QLatin1String(button));
    ASSERT_NE(b, nullptr) << button;
    b->click();
  }

  std::string root_;
  std::string program_;
  std::string database_;
  ui::ScriptedDialogs dialogs_;
  process::RecordingLauncher launcher_;
  std::unique_ptr<shell::VldxShellWindow> shell_;
  BroadcastProbe* probe_ = nullptr;
};

}  // namespace vldx::windows::weather_testing
