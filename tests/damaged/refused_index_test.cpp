// An index left behind its table by a program that does not keep it (the
// last row taken off by a script), against each caller that works in the table's
// order: every one refuses with the index's own "Database Error!" box, which
// names the index and says to run Reindex All Files, and writes nothing; the
// callers that do not need that index work as before.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bridge/database_error_box.h"
#include "cases/viewer/inp_data_browser.h"
#include "cases/windows/case_browser.h"
#include "cases/windows/case_form_window.h"
#include "cases/windows/name_picker.h"
#include "cases/windows/register_case_windows.h"
#include "platform/runtime/text.h"
#include "platform/ui/browse_view.h"
#include "platform/ui/scripted_dialogs.h"
#include "platform/ui/user_dialogs.h"
#include "shell/run_globals.h"
#include "shell/vldx_shell_window.h"
#include "shell/window_classes.h"
#include "shell_start.h"
#include "support/example_sandbox.h"
#include "support/script_changes.h"
#include "support/table_servers.h"
#include "tables/registry.h"
#include "tables/table_server.h"
#include "xbase/table.h"

namespace vldx {
namespace {

const std::string kLinkCase = "EXAMPLE LINK CASE: CS-137 AND CO-60 SOURCES BY ROAD AND RAIL";
const std::string kAggregateCase = "EXAMPLE AGGREGATE CASE: AM-241 AND CS-137 BY ROAD, RAIL AND FERRY";

// The tables whose index the script leaves behind.
const char* const kTables[] = {"MAIN", "MAINPACK", "MAINLINK", "MAINNORM", "PACKAGE",
                               "LINK", "PASQUILL", "NORMAL",   "MATERIAL"};

// The MAIN record of a case, read in record order; 0 when there is none.
std::uint32_t recnoOf(const std::string& title)
{
    auto main = testing::serverOf("MAIN");
    std::uint32_t recno = 0;
    EXPECT_TRUE(main->walk([&] {
        if (text::trimRight(main->getString("TITLE")) == title) recno = main->recNo();
        return recno == 0;
    }));
    return recno;
}

// A fresh copy of the example database with a program folder, its boxes
// answered by script, and the shell once opened.
class Scene {
public:
    Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene()
    {
        if (shell_) shell_->closeAllChildren();
        shell_.reset();
        shell::windowClasses().clear();
        shell::caseLists() = {};
    }

    void openShell()
    {
        shell::windowClasses().clear();
        cases::registerCaseWindows(shell::windowClasses());
        shell_ = std::make_unique<shell::VldxShellWindow>(shell::VldxShellWindow::Startup::SkipSettings);
    }

    // The table's index left naming a record past its end (see testing::leaveIndexBehind).
    void leaveIndexBehind(const char* className)
    {
        const tables::TableDescription* table = tables::findTable(className);
        std::vector<std::string> indexes;
        for (const auto& index : table->indexes) indexes.push_back(index.fileName);
        testing::leaveIndexBehind(sandbox_.file(table->fileName), indexes);
    }

    // Every table and index of the database, but for the deck's work table
    // unless `withDeck`.
    std::map<std::string, std::string> files(bool withDeck = false) const
    {
        std::map<std::string, std::string> bytes;
        for (const auto& entry : std::filesystem::directory_iterator(sandbox_.path())) {
            const std::string name = entry.path().filename().string();
            if (!withDeck && text::upper1252(name) == "CASETEMP.DBF") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream all;
            all << in.rdbuf();
            bytes[name] = all.str();
        }
        return bytes;
    }

    // The edit window on a stored case, as the case browser's Open makes it;
    // nullptr after its box when it cannot load the case.
    cases::CaseEditWindow* openCase(const std::string& title)
    {
        auto* window = new cases::CaseEditWindow(*shell_);
        if (!bridge::databaseOk(shell_.get(), window->setup(recnoOf(title)))) {
            delete window;
            return nullptr;
        }
        shell_->addChildWindow(window);
        return window;
    }

    cases::CaseNewWindow* openNewCase()
    {
        auto* window = new cases::CaseNewWindow(*shell_);
        window->setup();
        shell_->addChildWindow(window);
        return window;
    }

    template <class W>
    W* lastWindow() const
    {
        const auto windows = shell_->getChildWindows();
        return windows.empty() ? nullptr : dynamic_cast<W*>(windows.back());
    }

    // Start-up as the program runs it, from a program folder whose stored
    // database directory is the sandbox; false when a set-name list is empty.
    bool startUp()
    {
        shell_ = vldx::testing::startShellIn(sandbox_);
        return !shell::caseLists().pasquillSetNames.empty() && !shell::caseLists().normalSetNames.empty();
    }

    // The "Database Error!" boxes shown so far.
    std::vector<QString> errors() const
    {
        std::vector<QString> texts;
        for (const ui::DialogRequest& box : dialogs_.boxes())
            if (box.title == QStringLiteral("Database Error!")) texts.push_back(box.text);
        return texts;
    }

    testing::ExampleSandbox sandbox_{{.programFolder = true}};
    ui::ScriptedDialogs dialogs_;
    std::unique_ptr<shell::VldxShellWindow> shell_;
};

// A caller and the tables whose refused index it must refuse on; it gives
// true when it did its work.
struct Caller {
    const char* what;
    std::set<std::string> refusesOn;
    std::function<bool(Scene&)> run;
};

class RefusedIndex : public ::testing::TestWithParam<std::size_t> {
public:
    static const std::vector<Caller>& callers();
};

const std::vector<Caller>& RefusedIndex::callers()
{
    static const std::set<std::string> caseTables = {"MAIN", "MAINPACK", "MAINLINK", "MAINNORM"};
    static const std::vector<Caller> list = {
        {"the case browser opens",
         {"MAIN"},
         [](Scene& f) {
             f.openShell();
             auto* browser = dynamic_cast<cases::CaseBrowser*>(f.shell_->openBrowser(QStringLiteral("CASEBROWSER")));
             return browser && browser->view().model().rowCount() == 2;
         }},
        // Its lists in index order, and what a save compares with.
        {"a case opens for editing", caseTables,
         [](Scene& f) {
             f.openShell();
             return f.openCase(kAggregateCase) != nullptr;
         }},
        {"a case is saved again", caseTables,
         [](Scene& f) {
             f.openShell();
             cases::CaseEditWindow* window = f.openCase(kLinkCase);
             if (!window) return false;
             f.dialogs_.answerBox(ui::AnswerYes);  // overwrite
             window->okButton();
             const auto boxes = f.dialogs_.boxes();
             // The overwrite question alone.
             return boxes.size() == 1 && boxes[0].title == QStringLiteral("Edit Case");
         }},
        {"a new link case is saved",
         {"MAIN", "MAINPACK", "MAINLINK"},
         [](Scene& f) {
             f.openShell();
             cases::CaseNewWindow* window = f.openNewCase();
             window->findChild<QLineEdit*>(QStringLiteral("CTITLE"))->setText(QStringLiteral("A NEW CASE"));
             window->lists().packages = {"CS137SOURCE"};
             window->lists().links = {"ROAD-URBAN"};
             window->okButton();
             return recnoOf("A NEW CASE") != 0;
         }},
        {"a case is deleted in the case browser", caseTables,
         [](Scene& f) {
             f.openShell();
             auto* browser = dynamic_cast<cases::CaseBrowser*>(f.shell_->openBrowser(QStringLiteral("CASEBROWSER")));
             if (!browser) return false;
             EXPECT_TRUE(browser->server().goTo(recnoOf(kAggregateCase)));
             browser->view().follow();
             f.dialogs_.answerBox(ui::AnswerYes);
             browser->deleteButton();
             return recnoOf(kAggregateCase) == 0;
         }},
        {"the package picker opens",
         {"PACKAGE"},
         [](Scene& f) {
             f.openShell();
             f.openNewCase()->addPackageButton();
             return f.lastWindow<cases::NamePicker>() != nullptr;
         }},
        {"the link picker opens",
         {"LINK"},
         [](Scene& f) {
             f.openShell();
             f.openNewCase()->addLinkButton();
             return f.lastWindow<cases::NamePicker>() != nullptr;
         }},
        {"the set-name lists are built at start-up", {"PASQUILL", "NORMAL"}, [](Scene& f) { return f.startUp(); }},
        // Every data table the example link case names.
        {"the link case is generated",
         {"MAIN", "MAINPACK", "MAINLINK", "MAINNORM", "PACKAGE", "LINK", "PASQUILL", "NORMAL", "MATERIAL"},
         [](Scene& f) {
             f.openShell();
             cases::CaseEditWindow* window = f.openCase(kLinkCase);
             if (!window) return false;
             window->caseButton();
             return f.lastWindow<cases::InpDataBrowser>() != nullptr;
         }},
    };
    return list;
}

// Each caller on a copy of its own, one test per table.
TEST_P(RefusedIndex, EachCallerRefusesOnlyWhereItNeedsTheIndex)
{
    const char* table = kTables[GetParam()];
    const std::string index = tables::findTable(table)->indexes.front().fileName;
    for (const Caller& caller : callers()) {
        const bool refuses = caller.refusesOn.count(table) != 0;
        SCOPED_TRACE(std::string(caller.what) + " with " + index + " behind its table");
        Scene scene;
        scene.leaveIndexBehind(table);
        const auto before = scene.files();
        const bool done = caller.run(scene);

        const std::vector<QString> errors = scene.errors();
        if (!refuses) {
            EXPECT_TRUE(done);
            EXPECT_TRUE(errors.empty()) << errors.front().toStdString();
            continue;
        }
        EXPECT_FALSE(done);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].contains(QString::fromStdString(index), Qt::CaseInsensitive)) << errors[0].toStdString();
        EXPECT_TRUE(errors[0].contains(QStringLiteral("run Reindex All Files"))) << errors[0].toStdString();
        EXPECT_EQ(scene.files(), before) << "a refused caller wrote";
    }
}

INSTANTIATE_TEST_SUITE_P(ScriptChanges, RefusedIndex, ::testing::Range<std::size_t>(0, std::size(kTables)),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return std::string(kTables[info.param]);
                         });

// An index met while the deck is written (RADIST's, for the dispersion
// section): the stop names it, even while the viewer of the last deck holds
// CASETEMP, and that deck stays as it was.
TEST(IndexBehind, AStopWhileTheDeckIsWrittenNamesTheIndexAndLeavesTheLastDeck)
{
    Scene scene;
    scene.openShell();
    cases::CaseEditWindow* window = scene.openCase(kLinkCase);
    ASSERT_NE(window, nullptr);
    window->caseButton();
    ASSERT_NE(scene.lastWindow<cases::InpDataBrowser>(), nullptr);
    scene.dialogs_.clear();

    scene.leaveIndexBehind("RADIST");
    const auto before = scene.files(true);
    window->caseButton();
    const std::vector<QString> told = scene.errors();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].contains(QStringLiteral("Radist.ntx: "))) << told[0].toStdString();
    EXPECT_EQ(scene.files(true), before);
}

}  // namespace
}  // namespace vldx
