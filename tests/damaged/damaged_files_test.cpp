// Damaged tables and indexes of the example database, as a disk fault or a copy
// cut short leaves them: each use meets the damage, says "Database Error!"
// naming the file and the reason (and for an index, to run Reindex), stops
// there and never hangs.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "cases/generator/generate_deck.h"
#include "cases/store/case_load.h"
#include "platform/runtime/search_path.h"
#include "platform/ui/browse_view.h"
#include "platform/ui/scripted_dialogs.h"
#include "shell/run_globals.h"
#include "shell/vldx_shell_window.h"
#include "shell/window_classes.h"
#include "shell_start.h"
#include "support/deadline.h"
#include "support/example_sandbox.h"
#include "support/script_changes.h"
#include "support/table_servers.h"
#include "tables/directories.h"
#include "tables/registry.h"
#include "tables/table_server.h"
#include "windows/data_windows.h"
#include "windows/family/data_browser.h"
#include "xbase/table.h"

namespace vldx {
namespace {

using testing::ExampleSandbox;

const std::string kLinkCase = "EXAMPLE LINK CASE: CS-137 AND CO-60 SOURCES BY ROAD AND RAIL";

// What the user was told: the title and text of the one message.
struct Told {
    std::string title;
    std::string text;
};

class DamagedFiles : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (shell_) shell_->closeAllChildren();
        shell_.reset();
        shell::windowClasses().clear();
        shell::caseLists() = {};
    }

public:
    // The one box shown, or an empty title when there was none or more.
    Told onlyBox() const
    {
        const auto boxes = dialogs_.boxes();
        EXPECT_EQ(boxes.size(), 1u);
        if (boxes.size() != 1) return {};
        return {boxes[0].title.toStdString(), boxes[0].text.toStdString()};
    }

    // Start-up as the program runs it, from a program folder whose stored
    // database directory is the damaged copy; it must reach the shell.
    Told startUp()
    {
        shell_ = vldx::testing::startShellIn(sandbox_);
        EXPECT_TRUE(shell::caseLists().pasquillSetNames.empty() || shell::caseLists().normalSetNames.empty())
            << "the list that could not be read is empty";
        return onlyBox();
    }

    // A browser of the table: the rows it could read, the message, no spin.
    Told browse(const char* browserClass)
    {
        windows::registerDataWindows(shell::windowClasses());
        shell_ = std::make_unique<shell::VldxShellWindow>(shell::VldxShellWindow::Startup::SkipSettings);
        auto* browser = dynamic_cast<windows::DataBrowser*>(shell_->openBrowser(QString::fromLatin1(browserClass)));
        EXPECT_NE(browser, nullptr) << browserClass;
        if (!browser) return {};
        const Told opened = onlyBox();
        // The moves of the menu meet damaged pages again and end, each with its
        // message; over an index left unattached the browser walks record order.
        ui::BrowseView& view = *browser->findChild<ui::BrowseView*>();
        const bool unreadable = view.failure().failed();
        view.skipNext();
        view.goBottom();
        EXPECT_EQ(dialogs_.boxes().size(), unreadable ? 3u : 1u);
        return opened;
    }

    // The example link case, as its window loads it, changed by `adjust`, generated.
    // The example link case as MAIN holds it now.
    static std::optional<cases::CaseState> linkCase()
    {
        auto main = vldx::testing::serverOf("MAIN");
        std::uint32_t recno = 0;
        EXPECT_TRUE(main->walk([&] {
            if (main->getString("TITLE").rfind(kLinkCase, 0) == 0) recno = main->recNo();
            return recno == 0;
        }));
        EXPECT_NE(recno, 0u);
        auto loaded = cases::store::loadCase(*main, recno);
        EXPECT_TRUE(loaded) << loaded.status().toString();
        EXPECT_TRUE(main->close());
        if (!loaded) return std::nullopt;
        return std::move(*loaded);
    }

    static Told generate(const std::function<void(cases::CaseState&)>& adjust)
    {
        std::optional<cases::CaseState> state = linkCase();
        if (!state) return {};
        adjust(*state);
        const cases::generator::DeckResult deck = cases::generator::generateDeck(*state);
        EXPECT_TRUE(deck.stopped) << "a deck built on what could not be read";
        if (!deck.stopped) return {};
        return {deck.stop()->title, deck.stop()->text};
    }

protected:
    ExampleSandbox sandbox_{{.programFolder = true}};
    ui::ScriptedDialogs dialogs_;
    std::unique_ptr<shell::VldxShellWindow> shell_;
};

void asIs(cases::CaseState&) {}

void withCountry(cases::CaseState& s)
{
    s.countryData = true;
    s.countrySet = "EXAMPLE";
}

void withPasquillData(cases::CaseState& s)
{
    s.pasquillButton = 2;
    s.pasquillSet = "EXAMPLE";
    s.pasquillCategory = "D";
}

struct Damage {
    const char* what;
    const char* file;      // as the example database spells it
    std::uint64_t offset;  // the page (or header part) overwritten
    std::size_t length;
    std::function<Told(DamagedFiles&)> use;
};

constexpr std::uint64_t kFirstPage = 1024;  // every example index has its one page here
constexpr std::size_t kPage = 1024;

class DamagedFilesTable : public DamagedFiles {
public:
    static std::vector<Damage> cases()
    {
        return {
            {"start-up with Pasquill.ntx damaged", "Pasquill.ntx", kFirstPage, kPage,
             [](DamagedFiles& f) { return f.startUp(); }},
            {"start-up with Normal.ntx damaged", "Normal.ntx", kFirstPage, kPage,
             [](DamagedFiles& f) { return f.startUp(); }},
            {"a browser on a damaged index", "Pasquill.ntx", kFirstPage, kPage,
             [](DamagedFiles& f) { return f.browse("PASQUILLBROWSER"); }},
            // The key size in the header, which no longer matches the expression.
            {"a browser on an index with a damaged header", "Pasquill.ntx", 12, 4,
             [](DamagedFiles& f) { return f.browse("PASQUILLBROWSER"); }},
            {"the generator on an index with a damaged header", "Link.ntx", 12, 4,
             [](DamagedFiles&) { return generate(asIs); }},
            {"the generator's look-up of LINK", "Link.ntx", kFirstPage, kPage,
             [](DamagedFiles&) { return generate(asIs); }},
            {"the generator's look-up of COUNTRY", "Country.ntx", kFirstPage, kPage,
             [](DamagedFiles&) { return generate(withCountry); }},
            {"the generator's look-up of PASQUILL", "Pasquill.ntx", kFirstPage, kPage,
             [](DamagedFiles&) { return generate(withPasquillData); }},
            {"the generator's walk over MATERIAL", "Material.ntx", kFirstPage, kPage,
             [](DamagedFiles&) { return generate(asIs); }},
            // The field descriptors of the header, after its first 32 bytes.
            {"a damaged DBF header", "Link.dbf", 32, 64, [](DamagedFiles&) { return generate(asIs); }},
        };
    }
    void run(const Damage& d)
    {
        sandbox_.damage(d.file, d.offset, d.length);
        Told told;
        {
            testing::Deadline deadline(d.what, std::chrono::seconds(20));
            told = d.use(*this);
        }
        EXPECT_EQ(told.title, "Database Error!");
        EXPECT_NE(told.text.find(d.file), std::string::npos) << told.text;
        const bool index = std::string(d.file).ends_with(".ntx");
        EXPECT_EQ(told.text.find("Reindex") != std::string::npos, index) << told.text;
    }
};

// One test per case, so that each starts from a fresh copy and shell.
class DamagedFileCase : public DamagedFilesTable, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(DamagedFileCase, TellsTheFileAndReasonAndStops)
{
    const Damage d = cases()[GetParam()];
    SCOPED_TRACE(d.what);
    run(d);
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedFileCase, ::testing::Range<std::size_t>(0, DamagedFilesTable::cases().size()));

// The example's Link.dbf changed by a program that does not keep Link.ntx,
// then the link case generated: the look-up of its links stops with the
// index named and Reindex advised, never taking one link's values for another's.
class StaleLinkIndex : public DamagedFiles,
                       public ::testing::WithParamInterface<std::pair<const char*, void (*)(testing::ScriptedTable&)>> {
};

// A LINK row: name, description, mode, then seven numbers as text.
std::string linkRow(const std::string& name)
{
    std::string row = " " + name;
    row.resize(110, ' ');
    return row;
}

TEST_P(StaleLinkIndex, GenerateStopsNamingTheIndex)
{
    const auto& [what, change] = GetParam();
    SCOPED_TRACE(what);
    testing::ScriptedTable link(sandbox_.file("Link.dbf"));
    change(link);
    link.save();
    const Told stop = generate(asIs);
    EXPECT_EQ(stop.title, "Database Error!");
    EXPECT_NE(stop.text.find("Link.ntx"), std::string::npos) << stop.text;
    EXPECT_NE(stop.text.find("Reindex"), std::string::npos) << stop.text;
}

INSTANTIATE_TEST_SUITE_P(
    ScriptChanges, StaleLinkIndex,
    ::testing::Values(std::pair{"a script renamed a link",
                                +[](testing::ScriptedTable& t) { t.put(4, 1, "RAIL-SOUTH  "); }},  // was RAIL-MAIN
                      std::pair{"a script deleted and packed a link", +[](testing::ScriptedTable& t) { t.remove(1); }},
                      std::pair{"a spreadsheet saved it with a row at the top",
                                +[](testing::ScriptedTable& t) { t.saveWithFirstRow(linkRow("ALPHA-LINK")); }},
                      // As many records as before: each link after the top row one record off.
                      std::pair{"a spreadsheet saved it with a row at the top and a deleted link left out",
                                +[](testing::ScriptedTable& t) {
                                    t.put(5, 0, "*");
                                    t.saveWithFirstRow(linkRow("ALPHA-LINK"));
                                }},
                      std::pair{"a spreadsheet stopped writing at row 3",
                                +[](testing::ScriptedTable& t) { t.cutAfter(3); }}));

// Records lost from the end of Link.dbf, which Link.ntx still names: the
// stop says to restore the table from a backup before the index is rebuilt,
// since a rebuild would make the loss final.
TEST_F(DamagedFiles, RecordsLostFromATableAreToldWithTheRestoreBeforeTheReindex)
{
    testing::ScriptedTable link(sandbox_.file("Link.dbf"));
    link.cutAfter(3);
    link.save();
    const Told stop = generate(asIs);
    const std::size_t restore = stop.text.find("restore it from a backup");
    EXPECT_NE(restore, std::string::npos) << stop.text;
    EXPECT_LT(restore, stop.text.find("Reindex All Files")) << stop.text;
}

// A link a script appended, or a blank record whose appender died before its
// keys (the header written anew since), gets its keys at the next open, as a
// rebuild gives them: the link case generates the deck it generated before.
TEST_F(DamagedFiles, ALinkAppendedWithoutKeysIsKeyedAndTheDeckStaysTheSame)
{
    const auto deck = [] {
        const std::optional<cases::CaseState> state = linkCase();
        if (!state) return std::vector<std::string>();
        const cases::generator::DeckResult result = cases::generator::generateDeck(*state);
        EXPECT_FALSE(result.stopped) << (result.stop() ? result.stop()->text : "");
        return result.lines;
    };
    const std::vector<std::string> before = deck();
    ASSERT_FALSE(before.empty());
    testing::ScriptedTable link(sandbox_.file("Link.dbf"));
    link.append(linkRow("RAIL-SPUR"));
    link.append(std::string(110, ' '));
    link.zeroReserved();
    link.save();
    EXPECT_EQ(deck(), before);
    EXPECT_TRUE(dialogs_.boxes().empty());
}

// A folder named in other letters than Latin ones: the box shows the path as
// the folder is named, whatever encoding the reason comes in.
TEST_F(DamagedFiles, APathOfNonLatinLettersIsShownAsTheFolderIsNamed)
{
    sandbox_.damage("Link.dbf", 32, 64);
    // "Данные" in UTF-8
    const std::string folder = sandbox_.root() + "/\xD0\x94\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x8B\xD0\xB5";
    std::filesystem::rename(sandbox_.path(), folder);
    searchpath::set(folder + ";" + sandbox_.program());
    directories::setDatabaseDirectory(folder + "/");
    windows::registerDataWindows(shell::windowClasses());
    shell_ = std::make_unique<shell::VldxShellWindow>(shell::VldxShellWindow::Startup::SkipSettings);
    EXPECT_EQ(shell_->openBrowser(QStringLiteral("LINKBROWSER")), nullptr);
    const Told told = onlyBox();
    EXPECT_EQ(told.title, "Database Error!");
    EXPECT_NE(told.text.find(folder + "/Link.dbf: "), std::string::npos) << told.text;
    // The generator's stop names the file the same way.
    const Told stop = generate(asIs);
    EXPECT_EQ(stop.title, "Database Error!");
    EXPECT_NE(stop.text.find(folder + "/Link.dbf"), std::string::npos) << stop.text;
}

// A FIFO under a table's name, as a mistaken copy may leave one: the window
// says so at once instead of waiting for a writer that never comes.
TEST_F(DamagedFiles, AFifoUnderATablesNameIsRefusedAtOnce)
{
    const std::string country = sandbox_.file("Country.dbf");
    std::filesystem::remove(country);
    ASSERT_EQ(::mkfifo(country.c_str(), 0644), 0);
    windows::registerDataWindows(shell::windowClasses());
    shell_ = std::make_unique<shell::VldxShellWindow>(shell::VldxShellWindow::Startup::SkipSettings);
    {
        testing::Deadline deadline("opening a browser on a FIFO", std::chrono::seconds(20));
        EXPECT_EQ(shell_->openBrowser(QStringLiteral("COUNTRYBROWSER")), nullptr);
    }
    const Told told = onlyBox();
    EXPECT_EQ(told.title, "Database Error!");
    EXPECT_NE(told.text.find("Country.dbf"), std::string::npos) << told.text;
    EXPECT_NE(told.text.find("not a regular file"), std::string::npos) << told.text;
}

// The same look-ups on the undamaged copy: the cases above fail for the damage only.
TEST_F(DamagedFiles, TheUndamagedCopyGeneratesEveryVariant)
{
    for (const auto& adjust : {asIs, withCountry, withPasquillData}) {
        std::optional<cases::CaseState> loaded = linkCase();
        ASSERT_TRUE(loaded);
        cases::CaseState state = std::move(*loaded);
        adjust(state);
        const cases::generator::DeckResult deck = cases::generator::generateDeck(state);
        EXPECT_FALSE(deck.stopped) << (deck.stopped ? deck.stop()->text : std::string());
    }
}

}  // namespace
}  // namespace vldx
