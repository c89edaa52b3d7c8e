#pragma once
// The data windows in a shell over a copy of the example database and of the
// program directory's run-table; boxes answered by script, programs started by
// a recording launcher, and a registered probe that notes every broadcast it
// receives. Every table's windows are registered unless a subclass says otherwise.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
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
#include "platform/ui/table_text.h"
#include "shell/vldx_shell_window.h"
#include "shell/window_classes.h"
#include "support/example_sandbox.h"
#include "support/status_check.h"
#include "support/table_servers.h"
#include "tables/directories.h"
#include "tables/registry.h"
#include "tables/run_settings.h"
#include "tables/table_server.h"
#include "windows/data_windows.h"
#include "windows/family/data_browser.h"
#include "windows/family/record_edit_window.h"
#include "windows/family/record_new_window.h"
#include "xbase/table.h"

// Texts in failure messages read as UTF-8.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace vldx::windows::testing {

namespace fs = std::filesystem;

// Texts compared as UTF-8, which failure messages show as they read.
inline std::string u8(const QString& text) { return text.toStdString(); }

// A registered window that answers every broadcast by noting its symbol.
class BroadcastProbe : public ui::ChildWindow {
public:
    bool receivesBroadcasts() const override { return true; }
    void receiveBroadcastMessage(const QString& symbol) override { received << symbol; }
    QStringList received;
};

class WindowsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = sandbox_.root();
        program_ = sandbox_.program();
        database_ = sandbox_.database();
        process::setLauncher(&launcher_);

        // Registered before the shell is built: its menus follow what is there.
        shell::windowClasses().clear();
        registerWindows(shell::windowClasses());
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
    }

    // The window classes the shell knows; it declares its table commands by them.
    virtual void registerWindows(shell::WindowClasses& classes) { registerDataWindows(classes); }

    // Closes every window and starts afresh: a new probe, no boxes, no launches.
    void closeAll()
    {
        shell_->closeAllChildren();
        probe_ = new BroadcastProbe;
        shell_->addChildWindow(probe_);
        dialogs_.clear();
        launcher_.clear();
    }

    // Runs `body` once per case, named in failures by its browser, starting
    // afresh after each.
    template <class Case, class Body>
    void forEachTable(const std::vector<Case>& cases, const Body& body)
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.browser);
            body(c);
            closeAll();
        }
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
        return lastWindow<W>();
    }

    // The window last registered, as the type asked for.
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

    // Moves the browser to the first record in its order whose fields read
    // `values` (trailing blanks removed).
    static void goToRecord(DataBrowser& browser, const std::vector<std::pair<std::string, std::string>>& values)
    {
        for (vldx::testing::expectOk(browser.server().goTop()); !browser.server().eof();
             vldx::testing::expectOk(browser.server().skip(1))) {
            bool all = true;
            for (const auto& [field, value] : values)
                all = all && text::trimRight(browser.server().getString(field)) == value;
            if (all) {
                browser.view().follow();
                return;
            }
        }
        ADD_FAILURE() << "no such record";
    }
    static void goToRecord(DataBrowser& browser, const std::string& field, const std::string& value)
    {
        goToRecord(browser, {{field, value}});
    }

    // A field of a record as a fresh server reads it, blanks trimmed.
    static std::string fieldOf(const std::string& serverClass, std::uint32_t recno, const std::string& field)
    {
        auto server = vldx::testing::serverOf(serverClass);
        if (!server || !server->isOpen() || !server->goTo(recno).isOk()) return "<no record>";
        return text::trim(server->getString(field));
    }
    // Every field of a record, by name, as fieldOf() reads each.
    static std::map<std::string, std::string> recordOf(const std::string& serverClass, std::uint32_t recno)
    {
        std::map<std::string, std::string> fields;
        for (const auto& f : tables::findTable(serverClass)->fields)
            fields[f.symbol] = fieldOf(serverClass, recno, f.symbol);
        return fields;
    }
    static std::uint32_t recordCount(const std::string& serverClass)
    {
        auto server = vldx::testing::serverOf(serverClass);
        return server && server->isOpen() ? server->recCount() : 0;
    }
    static int visibleRecords(const std::string& serverClass)
    {
        auto server = vldx::testing::serverOf(serverClass);
        int n = 0;
        for (vldx::testing::expectOk(server->goTop()); !server->eof(); vldx::testing::expectOk(server->skip(1))) ++n;
        return n;
    }
    // Appends a record through a server of its own, as another program would.
    static std::uint32_t appendRecord(const std::string& serverClass, const std::string& field,
                                      const std::string& value)
    {
        auto server = vldx::testing::serverOf(serverClass);
        if (!server || !server->isOpen() || server->append().failed()) return 0;
        vldx::testing::expectOk(server->putString(field, value));
        vldx::testing::expectOk(server->commit());
        return server->recNo();
    }

    static QLineEdit* edit(const QWidget* window, const std::string& name)
    {
        auto* e = window->findChild<QLineEdit*>(QString::fromStdString(name));
        EXPECT_NE(e, nullptr) << name;
        return e;
    }
    static QLineEdit* edit(const BuiltRecordForm& form, const char* name) { return form.edit(name); }
    static void click(const QWidget* window, const char* button)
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
    static int rows(DataBrowser& browser)
    {
        auto& model = browser.view().model();
        while (model.canFetchMore({})) model.fetchMore({});
        return model.rowCount();
    }

    // The object names of the edits and buttons in tab order, from the control
    // named `from` on, or from the window's first edit.
    static std::vector<std::string> tabStops(const ui::ChildWindow& window, const std::string& from, std::size_t count)
    {
        std::vector<std::string> names;
        QWidget* first = from.empty() ? window.findChildren<QLineEdit*>().value(0)
                                      : window.findChild<QWidget*>(QString::fromStdString(from));
        if (!first) return names;
        QWidget* w = first;
        do {
            if ((w->focusPolicy() & Qt::TabFocus) && (qobject_cast<QLineEdit*>(w) || qobject_cast<QPushButton*>(w)))
                names.push_back(w->objectName().toStdString());
            w = w->nextInFocusChain();
        } while (w != first && names.size() < count);
        return names;
    }
    static std::vector<std::string> tabStops(const ui::ChildWindow& window, std::size_t count)
    {
        return tabStops(window, {}, count);
    }

    // Print Records went through without a box: the run-table's `slot` names
    // the report and the table's files, and the report writer was started once
    // on that slot. The files as they are found on disk.
    void expectPrinted(int slot, const std::string& report, const std::string& master, const std::string& index)
    {
        EXPECT_TRUE(dialogs_.boxes().empty());
        ASSERT_EQ(launcher_.calls().size(), 1u);
        EXPECT_EQ(launcher_.calls()[0].program, program_ + "rrwrun");
        EXPECT_EQ(launcher_.calls()[0].args,
                  (std::vector<std::string>{program_ + "RRWRUNIN.DBF", std::to_string(slot), "/R", "/WY"}));
        auto runTable = vldx::testing::serverOf("RRWRUNTABLE");
        ASSERT_TRUE(runTable && runTable->isOpen());
        ASSERT_TRUE(runTable->goTo(static_cast<std::uint32_t>(slot)).isOk());
        EXPECT_EQ(text::trimRight(runTable->getString("RI_REPORT")), program_ + report);
        EXPECT_EQ(text::trimRight(runTable->getString("RI_MASTER")), database_ + master);
        EXPECT_EQ(text::trimRight(runTable->getString("RI_MINDEX")), database_ + index);
    }

    std::string tableFile(const std::string& serverClass) const
    {
        return database_ + tables::findTable(serverClass)->fileName;
    }
    static std::string readFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    vldx::testing::ExampleSandbox sandbox_{{.programFolder = true}};
    std::string root_;
    std::string program_;
    std::string database_;
    ui::ScriptedDialogs dialogs_;
    process::RecordingLauncher launcher_;
    std::unique_ptr<shell::VldxShellWindow> shell_;
    BroadcastProbe* probe_ = nullptr;
};

// The accident-rate table's windows alone.
class FamilyFixture : public WindowsFixture {
protected:
    void registerWindows(shell::WindowClasses& classes) override { registerDataWindowFamily(classes, aratmzWindows()); }

    using WindowsFixture::openBrowser;
    // nullptr when the browser could not be opened.
    DataBrowser* openBrowser()
    {
        return dynamic_cast<DataBrowser*>(shell_->openBrowser(QStringLiteral("ARATMZBROWSER")));
    }

    std::string aratmzFile() const { return database_ + "Aratmz.dbf"; }

    // The records of ARATMZ in file order, fields trimmed and joined by "|";
    // a marked record starts with "*".
    std::vector<std::string> records() const
    {
        std::vector<std::string> out;
        auto opened = xbase::Table::open(aratmzFile(), {true, true, false});
        if (!opened) return out;
        auto& table = *opened.value();
        for (vldx::testing::expectOk(table.goTop()); !table.eof(); vldx::testing::expectOk(table.skip(1))) {
            std::string row = table.isDeleted() ? "*" : "";
            for (int pos = 1; pos <= table.fieldCount(); ++pos)
                row += (pos > 1 ? "|" : "") + text::trimRight(table.getString(pos));
            out.push_back(row);
        }
        return out;
    }
};

using PackagesFixture = WindowsFixture;

class FractionsFixture : public WindowsFixture {
protected:
    // The records of a table in file order, fields trimmed and joined by "|",
    // trailing empty fields left off.
    std::vector<std::string> records(const std::string& serverClass) const
    {
        std::vector<std::string> out;
        auto opened = xbase::Table::open(tableFile(serverClass), {true, true});
        if (!opened) return out;
        auto& table = *opened.value();
        for (vldx::testing::expectOk(table.goTop()); !table.eof(); vldx::testing::expectOk(table.skip(1))) {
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
        auto server = vldx::testing::serverOf(serverClass);
        ASSERT_TRUE(server && server->isOpen()) << serverClass;
        const std::string keyField = server->description().fields[0].symbol;
        ASSERT_TRUE(server->append().isOk());
        if (server->description().fields[0].type == xbase::FieldType::Numeric)
            ASSERT_TRUE(server->putNumber(keyField, std::stod(key)).isOk());
        else
            ASSERT_TRUE(server->putString(keyField, key).isOk());
        ASSERT_TRUE(server->putNumber("NSEV", nsev).isOk());
        ASSERT_TRUE(server->commit().isOk());
        ASSERT_TRUE(server->close().isOk());
    }
};

using RouteCountryFixture = WindowsFixture;
using WeatherFixture = WindowsFixture;

}  // namespace vldx::windows::testing
