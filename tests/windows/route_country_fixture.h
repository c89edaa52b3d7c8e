#pragma once
// The link, normal-transport, country, economic and parameter windows in a
// shell over a copy of the example database and of the program directory's
// run-table; boxes answered by script, programs started by a recording
// launcher, and a registered listener that notes every broadcast it receives.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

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
#include "tables/table_server.h"
#include "windows/family/data_browser.h"
#include "windows/family/record_edit_window.h"
#include "windows/family/record_new_window.h"
#include "windows/register_windows.h"
#include "xbase/settings.h"

namespace vldx::windows::testing {

namespace fs = std::filesystem;

// A registered window that answers broadcasts by noting their symbols.
class BroadcastListener : public ui::ChildWindow {
 public:
  bool receivesBroadcasts() const override { return true; }
  void receiveBroadcastMessage(const QString& symbol) override { heard << symbol; }
  QStringList heard;
};

class RouteCountryFixture : public ::testing::Test {
 protected:
  void SetUp() override
  {
    std::string pattern = (fs::temp_directory_path() / "vldx-route-XXXXXX").string();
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

    shell::windowClasses().clear();
    registerWindows(shell::windowClasses());
    shell_ = std::make_unique<shell::VldxShellWindow>(shell::VldxShellWindow::Startup::SkipSettings);
    listener_ = new BroadcastListener;
    shell_->addChildWindow(listener_);
  }

  // The window classes the shell knows; it declares its table commands by them.
  virtual void registerWindows(shell::WindowClasses& classes)
  {
    registerRouteWindows(classes);
    registerCountryWindows(classes);
  }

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
        browser.view().follow();
        return;
      }
    ADD_FAILURE() << "no record with " << field << " " << value;
  }

  // A field of a record as a fresh server reads it, blanks trimmed.
  static std::string fieldOf(const std::string& serverClass, std::uint32_t recno, const std::string& field)
  {
    auto server = tables::createServer(serverClass);
    if (!server || !server->isOpen() || !server->table().goTo(recno).isOk()) return "<no record>";
    return text::trim(server->getString(field));
  }
  static std::uint32_t recordCount(const std::string& serverClass)
  {
    auto server = tables::createServer(serverClass);
    return server && server->isOpen() ? server->table().recCount() : 0;
  }
  // Appends a record through a server of its own, as another program would.
  static std::uint32_t appendRecord(const std::string& serverClass, const std::string& field, const std::string& value)
  {
    auto server = tables::createServer(serverClass);
    if (!server || !server->isOpen() || !server->table().append().isOk()) return 0;
    server->putString(field, value);
    server->table().commit();
    return server->table().recNo();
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
  static QString cell(DataBrowser& browser, int row, int column)
  {
    return browser.view().model().index(row, column).data().toString().trimmed();
  }
  static int rows(DataBrowser& browser)
  {
    auto& model = browser.view().model();
    while (model.canFetchMore({})) model.fetchMore({});
    return model.rowCount();
  }

  // The object names of the edits and buttons in tab order, from the control
  // named `from` on.
  static std::vector<std::string> tabStops(const ui::ChildWindow& window, const std::string& from, std::size_t count)
  {
    std::vector<std::string> names;
    QWidget* first = window.findChild<QWidget*>(QString::fromStdString(from));
    if (!first) return names;
    QWidget* w = first;
    do {
      if ((w->focusPolicy() & Qt::TabFocus) && (qobject_cast<QLineEdit*>(w) || qobject_cast<QPushButton*>(w)))
        names.push_back(w->objectName().toStdString());
      w = w->nextInFocusChain();
    } while (w != first && names.size() < count);
    return names;
  }

  std::string root_;
  std::string program_;
  std::string database_;
  ui::ScriptedDialogs dialogs_;
  process::RecordingLauncher launcher_;
  std::unique_ptr<shell::VldxShellWindow> shell_;
  BroadcastListener* listener_ = nullptr;
};

}  // namespace vldx::windows::testing
