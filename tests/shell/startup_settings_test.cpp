#include "shell/startup_settings.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <utility>

#include "platform/runtime/files.h"
#include "platform/runtime/process.h"
#include "platform/runtime/search_path.h"
#include "platform/runtime/text.h"
#include "platform/ui/child_window.h"
#include "platform/ui/command_menu.h"
#include "platform/ui/dialog_units.h"
#include "shell/app.h"
#include "shell/commands/backup_restore.h"
#include "shell/commands/dispersion_launch.h"
#include "shell/commands/reindex.h"
#include "shell/commands_fixture.h"
#include "shell/directory_commands.h"
#include "shell/directory_settings_file.h"
#include "shell/reindex_window.h"
#include "shell/run_globals.h"
#include "shell/vldx_shell_menu.h"
#include "shell/vldx_shell_window.h"
#include "shell_fixture.h"
#include "support/faulty_files.h"
#include "support/peer.h"
#include "xbase/table.h"
#include "xbase/table_process_support.h"
#include "xbase/table_test_support.h"

namespace vldx::shell {
namespace {

using vldx::testing::ShellFixture;

class StartupSettingsTest : public ShellFixture {};

std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A restore killed right before its move `n` (1 for the first).
class KillingMoves : public RestoreSystem {
public:
    explicit KillingMoves(int n) : n_(n) {}
    Status moveTable(const std::string& from, const std::string& to, tables::TableServer* held) override
    {
        if (++moves_ == n_) ::kill(::getpid(), SIGKILL);
        return RestoreSystem::moveTable(from, to, held);
    }

private:
    int n_;
    int moves_ = 0;
};

TEST_F(StartupSettingsTest, BlankStoredDirectoryChoosesTheExampleDatabaseSilentlyAndStoresIt)
{
    runStartupSettings(nullptr);

    EXPECT_TRUE(dialogs_.boxes().empty());
    EXPECT_EQ(vldx::directories::programDirectory(), program_);
    EXPECT_EQ(vldx::directories::databaseDirectory(), program_ + "Example/");
    EXPECT_EQ(storedDbfPath(), program_ + "Example/");
    EXPECT_EQ(vldx::searchpath::get(), program_ + "Example/;" + program_);
    EXPECT_EQ(ioDirectory(), "");
}

TEST_F(StartupSettingsTest, PathTableWithoutRecordGetsOne)
{
    runStartupSettings(nullptr);
    EXPECT_EQ(column(pathDbf(), "DBFPATH").size(), 1u);
}

TEST_F(StartupSettingsTest, StoredDirectoryWithoutTheAerosolTableSaysSoAndFallsBackToTheExample)
{
    std::filesystem::create_directories(root_ + "/empty");
    appendRecords(pathDbf(), {{{"DBFPATH", root_ + "/empty/"}, {"IOPATH", root_ + "/io/"}}});

    runStartupSettings(nullptr);

    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    const auto box = dialogs_.boxes().front();
    EXPECT_EQ(box.title, QStringLiteral("Default Example database is selected.."));
    EXPECT_EQ(box.text, QStringLiteral("You can select another database directory! (Menu: System) "));
    EXPECT_EQ(box.type, 16);
    EXPECT_FALSE(box.hadOwner);
    EXPECT_EQ(vldx::directories::databaseDirectory(), program_ + "Example/");
    EXPECT_EQ(storedDbfPath(), program_ + "Example/");
    EXPECT_EQ(ioDirectory(), root_ + "/io/");
}

// The settings as another xBase program reads them from the top of
// PATH.DBF, deleted records shown or hidden: DBFPATH and IOPATH trimmed, or
// why the top record is not the settings.
std::string settingsReadByOthers(const std::string& path, bool hideDeleted)
{
    auto opened = vldx::xbase::Table::open(path, {.shared = true, .readOnly = true, .hideDeleted = hideDeleted});
    if (!opened) return "<cannot open>";
    auto& table = *opened.value();
    if (!table.goTop() || table.eof()) return "<no record>";
    if (table.isDeleted()) return "<deleted>";
    return vldx::text::trimRight(table.getString(table.fieldPos("DBFPATH"))) + "|" +
           vldx::text::trimRight(table.getString(table.fieldPos("IOPATH")));
}

// Another program's DELETE marks PATH.DBF's only record: what it held is
// not taken for the user's folders (a first start, without a word), and
// what is stored after is read from the top of the file by any program,
// deleted records shown or hidden, the marked folders nowhere.
TEST_F(StartupSettingsTest, APathDbfWhoseOnlyRecordIsDeletedHoldsNoFoldersAndStoresSoundly)
{
    const std::string data = root_ + "/data/";
    makeDatabase(data);
    appendRecords(pathDbf(), {{{"DBFPATH", data}, {"IOPATH", root_ + "/old-io/"}}});
    {
        auto opened = vldx::xbase::Table::open(pathDbf(), {.shared = false, .readOnly = false});
        ASSERT_TRUE(opened.isOk());
        vldx::testing::expectOk(opened.value()->goTop());
        vldx::testing::expectOk(opened.value()->deleteRecord());
        vldx::testing::expectOk(opened.value()->close());
    }

    runStartupSettings(nullptr);

    EXPECT_TRUE(dialogs_.boxes().empty()) << dialogs_.boxes()[0].text.toStdString();
    EXPECT_EQ(vldx::directories::databaseDirectory(), program_ + "Example/");
    EXPECT_EQ(ioDirectory(), "");
    dialogs_.answerPath(QString::fromStdString(root_ + "/io"));
    ASSERT_TRUE(changeIoDirectory(nullptr));
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "deleted hidden" : "deleted shown");
        EXPECT_EQ(settingsReadByOthers(pathDbf(), hidden), program_ + "Example/|" + root_ + "/io/");
    }
}

// A stored database folder that cannot be reached at the start (a share not
// mounted, a folder removed): the user is told first, the folder named, the
// Example database serves this run, and the folder stays stored for the
// start after, when it may be back.
TEST_F(StartupSettingsTest, AStoredFolderThatCannotBeReachedIsToldByNameAndStaysStored)
{
    std::ofstream(root_ + "/plain-file") << "x";
    const struct {
        const char* what;
        std::string folder;
    } cases[] = {
        {"removed", root_ + "/removed/"},
        {"below a file", root_ + "/plain-file/data/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        makeTable("WHATPATH", pathDbf(), {{{"DBFPATH", c.folder}, {"IOPATH", root_ + "/io/"}}});
        const std::string before = readFile(pathDbf());
        dialogs_.clear();

        runStartupSettings(nullptr);

        ASSERT_FALSE(dialogs_.requests().empty());
        const auto box = dialogs_.requests().front();
        EXPECT_EQ(box.title, QStringLiteral("Default Example database is selected.."));
        EXPECT_TRUE(box.text.contains(QString::fromStdString(c.folder))) << box.text.toStdString();
        EXPECT_EQ(box.type, 16);
        EXPECT_EQ(dialogs_.boxes().size(), 1u);
        EXPECT_EQ(vldx::directories::databaseDirectory(), program_ + "Example/");
        EXPECT_EQ(ioDirectory(), root_ + "/io/");
        EXPECT_TRUE(readFile(pathDbf()) == before) << "PATH.DBF changed";
    }
}

// A PATH.DBF that cannot be read is not a first start: the user is told, the
// file named, and the folder it holds is still there for the next start.
TEST_F(StartupSettingsTest, AnUnreadablePathDbfIsToldAndKeepsTheStoredFolder)
{
    using vldx::testing::FaultyFiles;
    const std::string data = root_ + "/data/";
    makeDatabase(data);
    appendRecords(pathDbf(), {{{"DBFPATH", data}}});
    const std::string before = readFile(pathDbf());
    FaultyFiles failing;
    failing.decide = [](const FaultyFiles::Call& c) {
        const bool hit = c.kind == FaultyFiles::Kind::Read && vldx::files::fileNameOf(c.path) == "PATH.DBF";
        return FaultyFiles::Fault{.error = hit ? EIO : 0};
    };
    vldx::tables::setFileAccess(&failing);
    runStartupSettings(nullptr);
    vldx::tables::setFileAccess(nullptr);

    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_EQ(dialogs_.boxes()[0].title, QStringLiteral("Database Error!"));
    EXPECT_TRUE(dialogs_.boxes()[0].text.startsWith(QStringLiteral("The stored folders could not be read:\n")))
        << dialogs_.boxes()[0].text.toStdString();
    EXPECT_TRUE(dialogs_.boxes()[0].text.contains(QStringLiteral("PATH.DBF")))
        << dialogs_.boxes()[0].text.toStdString();
    EXPECT_EQ(vldx::directories::databaseDirectory(), program_ + "Example/");
    EXPECT_TRUE(readFile(pathDbf()) == before) << "PATH.DBF changed";
}

// A first start whose PATH.DBF holds no record and cannot be given one (a
// full disk): what failed is told as the writing it was, the file named;
// the Example database serves the run.
TEST_F(StartupSettingsTest, AnEmptyPathDbfThatCannotBeWrittenIsToldAsNotStored)
{
    using vldx::testing::FaultyFiles;
    const std::string before = readFile(pathDbf());
    FaultyFiles full;
    full.decide = [](const FaultyFiles::Call& c) {
        const bool hit = c.kind == FaultyFiles::Kind::Write && vldx::files::fileNameOf(c.path) == "PATH.DBF";
        return FaultyFiles::Fault{.error = hit ? ENOSPC : 0};
    };
    vldx::tables::setFileAccess(&full);
    runStartupSettings(nullptr);
    vldx::tables::setFileAccess(nullptr);

    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_EQ(dialogs_.boxes()[0].title, QStringLiteral("Database Error!"));
    EXPECT_TRUE(dialogs_.boxes()[0].text.startsWith(
        QStringLiteral("The folder could not be stored for the next start:\n") + QString::fromStdString(pathDbf())))
        << dialogs_.boxes()[0].text.toStdString();
    EXPECT_EQ(vldx::directories::databaseDirectory(), program_ + "Example/");
    EXPECT_TRUE(readFile(pathDbf()) == before) << "PATH.DBF changed";
}

// A PATH.DBF this user may read but not write, as in a program folder only
// its administrator changes: the folders it keeps are used without a word,
// and a choice that cannot be stored in it is told, the file named.
TEST_F(StartupSettingsTest, APathDbfThatCannotBeWrittenStillGivesItsFolders)
{
    const std::string data = root_ + "/data/";
    makeDatabase(data);
    appendRecords(pathDbf(), {{{"DBFPATH", data}, {"IOPATH", root_ + "/io/"}}});
    const std::string before = readFile(pathDbf());
    vldx::xbase::tabletest::Unwritable unwritable(pathDbf());
    if (!unwritable) GTEST_SKIP() << "this user can write any file";

    runStartupSettings(nullptr);

    EXPECT_TRUE(dialogs_.boxes().empty()) << dialogs_.boxes()[0].text.toStdString();
    EXPECT_EQ(vldx::directories::databaseDirectory(), data);
    EXPECT_EQ(ioDirectory(), root_ + "/io/");

    dialogs_.clear();
    dialogs_.answerPath(QString::fromStdString(root_ + "/other"));
    EXPECT_TRUE(changeIoDirectory(nullptr));
    EXPECT_EQ(ioDirectory(), root_ + "/other/");
    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_TRUE(
        dialogs_.boxes()[0].text.startsWith(QStringLiteral("The folder could not be stored for the next start:\n") +
                                            QString::fromStdString(pathDbf() + ": cannot open")))
        << dialogs_.boxes()[0].text.toStdString();
    EXPECT_TRUE(readFile(pathDbf()) == before) << "PATH.DBF changed";
}

// What a killed restore left aside is put back before the folder is checked
// for the aerosol table; a table it had put in place goes out again. One box
// tells what happened and what is now, naming no folder that is gone.
TEST_F(StartupSettingsTest, AKilledRestoreIsUndoneBeforeTheDirectoryIsChecked)
{
    const std::string data = root_ + "/data/";
    makeDatabase(data);
    const std::string aerosol = vldx::tables::findTable("RIDUDE")->fileName;
    const std::string main = vldx::tables::findTable("MAIN")->fileName;
    const std::string folder = data + ".restore-" + std::to_string(std::numeric_limits<pid_t>::max()) + "-x";
    std::filesystem::create_directories(folder + "/old");
    std::filesystem::create_directories(folder + "/new");
    std::filesystem::rename(data + aerosol, folder + "/old/" + aerosol);
    std::filesystem::copy_file(data + main, folder + "/old/" + main);
    const std::string mainBefore = readBytes(data + main);
    appendRecords(data + main, {{{"TITLE", "RESTORED"}}});
    appendRecords(pathDbf(), {{{"DBFPATH", data}, {"IOPATH", root_ + "/io/"}}});

    runStartupSettings(nullptr);

    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    const auto box = dialogs_.boxes().front();
    EXPECT_EQ(box.type, 48);
    EXPECT_EQ(box.text, QStringLiteral("A restore of a backup was cut short before it had put the tables of the "
                                       "backup in place. The backup was not restored: the database is as it was "
                                       "before.\nNothing is left to do by hand."));
    EXPECT_TRUE(std::filesystem::exists(data + aerosol));
    EXPECT_EQ(readBytes(data + main), mainBefore);
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_EQ(vldx::directories::databaseDirectory(), data);

    runStartupSettings(nullptr);
    EXPECT_EQ(dialogs_.boxes().size(), 1u) << "told twice";
}

// A restore cut at a chosen move, then the start: one box says whether the
// backup went in and that the indexes are rebuilt now, the rebuild follows
// at once without a further question, and the tables are the database's
// before or the backup's, whole.
TEST_F(StartupSettingsTest, TheStartAfterACutRestoreSaysInOneBoxWhatHappenedAndWhatIsNow)
{
    const std::string data = root_ + "/data/";
    const std::string zip = root_ + "/io/V2.ZIP";
    std::filesystem::create_directories(root_ + "/io");
    std::filesystem::create_directories(data);
    testing::writeDatabase(data, 1);
    ASSERT_EQ(makeBackup(data, zip, [](const std::string&) {}), std::nullopt);
    testing::writeDatabase(data, 2);
    std::map<std::string, std::string> current, archived;
    for (const auto& entry : std::filesystem::directory_iterator(data))
        current[entry.path().filename().string()] = readBytes(entry.path().string());
    {
        vldx::testing::TempDir scratch;
        testing::writeDatabase(scratch.path(), 1);
        for (const auto& [name, bytes] : current) archived[name] = readBytes(scratch / name);
    }
    appendRecords(pathDbf(), {{{"DBFPATH", data}, {"IOPATH", root_ + "/io/"}}});
    const QString notRestored = QStringLiteral(
        "A restore of a backup was cut short before it had put the tables of the backup in place. The backup was "
        "not restored: the database is as it was before.\nIts indexes are rebuilt now.\nNothing is left to do "
        "by hand.");
    const QString restored = QStringLiteral(
        "A restore of a backup was cut short while it put the tables of the backup in place. It is finished now: "
        "the database holds the tables of the backup.\nIts indexes are rebuilt now.\nNothing is left to do "
        "by hand.");
    // The 19 tables go aside with moves 1 to 19, the restored ones come in with 20 to 38.
    for (const int killedAt : {1, 12, 20, 30}) {
        SCOPED_TRACE(killedAt);
        for (const auto& [name, bytes] : current) std::ofstream(data + name, std::ios::binary) << bytes;
        {
            xbase::tabletest::Child child([&](int) {
                KillingMoves moves(killedAt);
                (void)restoreBackup(zip, data, 0, moves);
                return 0;
            });
            ASSERT_TRUE(child.started());
            ASSERT_EQ(child.wait(), -1) << "the restore was not killed";
        }
        dialogs_.clear();

        runStartupSettings(nullptr);

        const auto& requests = dialogs_.requests();
        ASSERT_EQ(requests.size(), 1u) << "the rebuild asks nothing more";
        EXPECT_EQ(requests[0].text, killedAt < 20 ? notRestored : restored);
        for (const auto& [name, bytes] : current) {
            if (name.ends_with(".dbf")) {
                EXPECT_EQ(readBytes(data + name), killedAt < 20 ? bytes : archived[name]) << name;
            }
        }
        EXPECT_FALSE(indexesLeftStale(data));
        for (const auto& entry : std::filesystem::directory_iterator(data))
            EXPECT_FALSE(entry.path().filename().string().starts_with(".restore-")) << entry.path();
    }
}

TEST_F(StartupSettingsTest, IndexesARestoreLeftStaleAreRebuiltAtOnceBeforeAnythingReadsThem)
{
    const std::string data = root_ + "/data/";
    makeDatabase(data);
    for (const ReindexStep& step : reindexSteps()) {
        const std::string file = vldx::tables::findTable(step.tableClass)->fileName;
        if (!std::filesystem::exists(data + file)) makeTable(std::string(step.tableClass), data + file, {});
    }
    appendRecords(pathDbf(), {{{"DBFPATH", data}, {"IOPATH", root_ + "/io/"}}});
    // What a restore killed before its reindex ended leaves: a mark no one holds.
    auto mark = markIndexesStale(data);
    ASSERT_TRUE(mark);
    mark->release();

    runStartupSettings(nullptr);

    const auto& requests = dialogs_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].text, QStringLiteral("A restore of a backup ended before it had rebuilt the indexes: the "
                                               "database holds the tables of the backup.\nIts indexes are "
                                               "rebuilt now.\nNothing is left to do by hand."));
    EXPECT_TRUE(vldx::files::findInDir(data, "Sevfrc2.ntx").has_value());
    EXPECT_FALSE(indexesLeftStale(data));

    dialogs_.clear();
    runStartupSettings(nullptr);
    for (const auto& request : dialogs_.requests()) EXPECT_NE(request.objectName, QStringLiteral("REINDEXWINDOW"));
}

TEST_F(StartupSettingsTest, ValidStoredDirectoryIsUsedAndItsSetNamesListedOnce)
{
    const std::string data = root_ + "/data/";
    makeDatabase(data);
    // The aerosol table's own file, spelt otherwise: the test is case-blind.
    std::filesystem::rename(data + vldx::tables::findTable("RIDUDE")->fileName, data + "AERSOL.DBF");
    // File order without an index: a name that comes back later is listed once.
    appendRecords(data + vldx::tables::findTable("PASQUILL")->fileName,
                  {{{"PASQNAME", "WINTER"}}, {{"PASQNAME", "SUMMER"}}, {{"PASQNAME", "WINTER"}}});
    appendRecords(data + vldx::tables::findTable("NORMAL")->fileName, {{{"NORMNAME", "ROAD"}}});
    appendRecords(pathDbf(), {{{"DBFPATH", data}, {"IOPATH", root_ + "/io/"}}});

    runStartupSettings(nullptr);

    EXPECT_TRUE(dialogs_.boxes().empty());
    EXPECT_EQ(vldx::directories::databaseDirectory(), data);
    EXPECT_EQ(storedDbfPath(), data);
    const auto& lists = caseLists();
    EXPECT_EQ(lists.pasquillSetNames, (std::vector<std::string>{"WINTER      ", "SUMMER      "}));
    EXPECT_EQ(lists.normalSetNames, (std::vector<std::string>{"ROAD        "}));
}

// Other xBase programs pad a character field with NUL bytes where this one
// pads with blanks: the folders such a PATH.DBF names are the ones used, and
// they stay stored.
TEST_F(StartupSettingsTest, StoredFoldersPaddedWithNulBytesAreUsedAndKept)
{
    const std::string data = root_ + "/data/";
    makeDatabase(data);
    const std::string io = root_ + "/io/";
    const int width = DirectorySettingsFile::maxPathLength();
    const auto nulPadded = [&](const std::string& path) { return path + std::string(width - path.size(), '\0'); };
    const struct {
        const char* what;
        std::string dbf, io;
    } cases[] = {
        {"NUL bytes only", nulPadded(data), nulPadded(io)},
        {"blanks, then NUL bytes", nulPadded(data + "  "), nulPadded(io + " ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        makeTable("WHATPATH", pathDbf(), {{{"DBFPATH", c.dbf}, {"IOPATH", c.io}}});
        const std::string before = readFile(pathDbf());
        dialogs_.clear();

        runStartupSettings(nullptr);

        EXPECT_TRUE(dialogs_.boxes().empty()) << dialogs_.boxes()[0].text.toStdString();
        EXPECT_EQ(vldx::directories::databaseDirectory(), data);
        EXPECT_EQ(ioDirectory(), io);
        EXPECT_EQ(vldx::searchpath::get(), data + ";" + program_);
        EXPECT_TRUE(readFile(pathDbf()) == before) << "PATH.DBF changed";
    }
}

// Folders PATH.DBF names relative to the program directory, as another
// program or the user may store them, are those folders wherever the
// program was started from, and stay so when a command moves the current
// directory; what the file holds is left as it is.
TEST_F(StartupSettingsTest, StoredFoldersRelativeToTheProgramDirectoryStayThoseFolders)
{
    makeDatabase(program_ + "data/");
    std::filesystem::create_directories(program_ + "io");
    std::ofstream(program_ + "DORVASK.EXE") << "";
    appendRecords(pathDbf(), {{{"DBFPATH", "data/"}, {"IOPATH", "io/"}}});
    const std::string before = readFile(pathDbf());

    runStartupSettings(nullptr);
    process::RecordingLauncher launcher;
    ASSERT_EQ(launchDispersionProgram("", vldx::directories::programDirectory(), vldx::directories::databaseDirectory(),
                                      launcher),
              std::nullopt);

    EXPECT_TRUE(dialogs_.boxes().empty()) << dialogs_.boxes()[0].text.toStdString();
    EXPECT_EQ(vldx::directories::databaseDirectory(), program_ + "data/");
    EXPECT_EQ(ioDirectory(), program_ + "io/");
    EXPECT_EQ(vldx::searchpath::locate(vldx::tables::aerosolFileName()),
              program_ + "data/" + vldx::tables::aerosolFileName());
    EXPECT_TRUE(readFile(pathDbf()) == before) << "PATH.DBF changed";
}

TEST_F(StartupSettingsTest, SetNamesBeginningWithABlankAreSkippedOnlyUntilTheFirstNameIsTaken)
{
    // File order without an index, where such names can follow a data-set name.
    appendRecords(program_ + "Example/" + vldx::tables::findTable("PASQUILL")->fileName, {{{"PASQNAME", ""}},
                                                                                          {{"PASQNAME", " EARLY"}},
                                                                                          {{"PASQNAME", "WINTER"}},
                                                                                          {{"PASQNAME", " LATE"}},
                                                                                          {{"PASQNAME", ""}}});
    appendRecords(program_ + "Example/" + vldx::tables::findTable("NORMAL")->fileName, {{{"NORMNAME", " ROAD"}}});

    runStartupSettings(nullptr);

    EXPECT_EQ(caseLists().pasquillSetNames, (std::vector<std::string>{"WINTER      ", " LATE       ", "            "}));
    EXPECT_TRUE(caseLists().normalSetNames.empty());
}

// Other xBase programs pad a name with NUL bytes where this one pads with
// blanks: padded either way it is one name, listed as this program pads it,
// and a name of NUL bytes alone is a blank one.
TEST_F(StartupSettingsTest, SetNamesPaddedWithNulBytesAreTheSameNamesPaddedWithBlanks)
{
    const std::string nul(12, '\0');
    appendRecords(program_ + "Example/" + vldx::tables::findTable("PASQUILL")->fileName,
                  {{{"PASQNAME", nul}},
                   {{"PASQNAME", "WINTER" + std::string(6, '\0')}},
                   {{"PASQNAME", "WINTER"}},
                   {{"PASQNAME", nul}},
                   {{"PASQNAME", ""}}});

    runStartupSettings(nullptr);

    EXPECT_EQ(caseLists().pasquillSetNames, (std::vector<std::string>{"WINTER      ", "            "}));
}

// A set-name table that is there but cannot be opened (its header damaged
// by a write cut short) is told by name: its data sets are missing from
// every case window, which a table the database lacks is not.
TEST_F(StartupSettingsTest, ASetNameTableThatCannotBeOpenedIsToldByName)
{
    const std::string name = vldx::tables::findTable("PASQUILL")->fileName;
    const std::string pasquill = program_ + "Example/" + name;
    appendRecords(pasquill, {{{"PASQNAME", "WINTER"}}});
    {
        std::fstream f(pasquill, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(32);
        f.write(std::string(64, '\xFF').data(), 64);
        ASSERT_TRUE(f);
    }

    runStartupSettings(nullptr);

    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_EQ(dialogs_.boxes()[0].title, QStringLiteral("Database Error!"));
    EXPECT_TRUE(dialogs_.boxes()[0].text.contains(QString::fromStdString(name)))
        << dialogs_.boxes()[0].text.toStdString();
    EXPECT_TRUE(caseLists().pasquillSetNames.empty());
}

// Both set-name tables damaged: the one box names each, or the normal-mode
// sets would be missing from the case windows without a word.
TEST_F(StartupSettingsTest, BothSetNameTablesThatCannotBeOpenedAreToldByNameInOneBox)
{
    std::vector<std::string> names;
    for (const char* table : {"PASQUILL", "NORMAL"}) {
        names.push_back(vldx::tables::findTable(table)->fileName);
        std::fstream f(program_ + "Example/" + names.back(), std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(32);
        f.write(std::string(64, '\xFF').data(), 64);
        ASSERT_TRUE(f) << table;
    }

    runStartupSettings(nullptr);

    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    for (const std::string& name : names)
        EXPECT_TRUE(dialogs_.boxes()[0].text.contains(QString::fromStdString(name)))
            << name << " not in: " << dialogs_.boxes()[0].text.toStdString();
}

TEST_F(StartupSettingsTest, StartShowsTheOpeningDialogFirstAndTheShellWithTheDirectoryInItsCaption)
{
    auto shell = App().openShell();

    ASSERT_FALSE(dialogs_.requests().empty());
    EXPECT_EQ(dialogs_.requests().front().kind, vldx::ui::DialogRequest::Modal);
    EXPECT_EQ(dialogs_.requests().front().objectName, QStringLiteral("OPENINGDIALOG"));
    EXPECT_TRUE(vldx::tables::deletedHidden());
    EXPECT_TRUE(shell->isVisible());
    EXPECT_FALSE(shell->isMaximized());
    EXPECT_FALSE(shell->isMinimized());
    EXPECT_EQ(shell->windowTitle(), QStringLiteral("The Vorlandex2 Package - Database Directory: ") +
                                        QString::fromStdString(program_) + QStringLiteral("Example/"));
    EXPECT_EQ(shell->pos(), QPoint(0, 0));
}

TEST_F(StartupSettingsTest, AtItsStartSizeTheShellShowsEveryMenuOfAChildAndTheLargestBrowserWhole)
{
    auto shell = App().openShell();
    // The tool-bar row is there from the start, the child windows' buttons greyed.
    auto* idle = shell->findChild<QToolBar*>(QStringLiteral("NOTOOLBAR"));
    ASSERT_NE(idle, nullptr);
    EXPECT_TRUE(idle->isVisible());
    EXPECT_FALSE(idle->isEnabled());
    EXPECT_EQ(idle->actions().size(), static_cast<qsizetype>(vldxChildMenuTable().toolBar.size()));
    EXPECT_GE(shell->width(), 400);
    EXPECT_GE(shell->height(), 300);
    // A child with the largest browser form and the child menu, the widest bar.
    auto* form = new QWidget;
    form->resize(vldx::ui::dialogunits::toPixels(QSize(382, 195)));
    auto* child = new vldx::ui::ChildWindow;
    child->setForm(form);
    child->setChildMenu(new VldxChildMenu);
    shell->addChildWindow(child);
    QCoreApplication::processEvents();

    QMenuBar* bar = child->childMenu()->menuBar();
    ASSERT_TRUE(bar->isVisible());
    const QList<QAction*> menus = bar->actions();
    ASSERT_EQ(menus.size(), 7);
    for (QAction* menu : menus) {
        const QRect place = bar->actionGeometry(menu);
        EXPECT_TRUE(!place.isEmpty() && bar->rect().contains(place)) << menu->text().toStdString();
    }
    // Qt's overflow button would hide the menus that do not fit.
    for (auto* button : bar->findChildren<QToolButton*>()) EXPECT_FALSE(button->isVisible());
    const QRect room(QPoint(0, 0), shell->mdiArea()->viewport()->size());
    EXPECT_TRUE(room.contains(child->geometry()))
        << child->width() << "x" << child->height() << " in " << room.width() << "x" << room.height();
}

TEST_F(StartupSettingsTest, ClosingAsksAndOnlyYesCloses)
{
    VldxShellWindow shell(VldxShellWindow::Startup::SkipSettings);
    shell.show();
    dialogs_.answerBox(vldx::ui::AnswerNo);
    EXPECT_FALSE(shell.close());
    EXPECT_TRUE(shell.isVisible());
    dialogs_.answerBox(vldx::ui::AnswerYes);
    EXPECT_TRUE(shell.close());
    ASSERT_EQ(dialogs_.boxes().size(), 2u);
    EXPECT_EQ(dialogs_.boxes()[0].title, QStringLiteral("The Vorlandex2 package"));
    EXPECT_EQ(dialogs_.boxes()[0].text, QStringLiteral("Are you sure you want to leave?"));
    EXPECT_EQ(dialogs_.boxes()[0].type, 36);
}

class DirectoryCommandsTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        runStartupSettings(nullptr);
        dialogs_.clear();
    }
};

TEST_F(DirectoryCommandsTest, RefusedWhileAChildWindowIsOpen)
{
    EXPECT_FALSE(changeDatabaseDirectory(nullptr, 1));
    ASSERT_EQ(dialogs_.requests().size(), 1u);
    EXPECT_EQ(dialogs_.requests()[0].title, QStringLiteral("Database Error!"));
    EXPECT_EQ(dialogs_.requests()[0].text, QStringLiteral("Close all windows and try again!"));
}

TEST_F(DirectoryCommandsTest, CancelAndAFolderWithoutTablesChangeNothing)
{
    EXPECT_FALSE(changeDatabaseDirectory(nullptr, 0));  // cancelled
    std::filesystem::create_directories(root_ + "/empty");
    dialogs_.answerPath(QString::fromStdString(root_ + "/empty"));
    EXPECT_FALSE(changeDatabaseDirectory(nullptr, 0));
    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_EQ(dialogs_.boxes()[0].title, QStringLiteral("Databases are Missing!"));
    EXPECT_EQ(dialogs_.boxes()[0].text, QStringLiteral("Enter a valid directory for Databases!"));
    EXPECT_EQ(vldx::directories::databaseDirectory(), program_ + "Example/");
    EXPECT_EQ(storedDbfPath(), program_ + "Example/");
}

TEST_F(DirectoryCommandsTest, AValidFolderBecomesTheDatabaseDirectoryAndIsStoredInTheProgramDirectory)
{
    const std::string data = root_ + "/data/";
    makeDatabase(data);
    // A PATH.DBF in the database directory must not swallow the choice.
    makeTable("WHATPATH", data + "PATH.DBF", {});
    appendRecords(data + vldx::tables::findTable("PASQUILL")->fileName, {{{"PASQNAME", "NEWDB"}}});
    caseLists().pasquillSetNames = {"LEFT OVER   "};
    dialogs_.answerPath(QString::fromStdString(root_ + "/data"));

    EXPECT_TRUE(changeDatabaseDirectory(nullptr, 0));

    EXPECT_EQ(dialogs_.requests()[0].title, QStringLiteral("Data Directory"));
    EXPECT_EQ(vldx::directories::databaseDirectory(), data);
    EXPECT_EQ(vldx::searchpath::get(), data + ";" + program_);
    EXPECT_EQ(storedDbfPath(), data);
    EXPECT_TRUE(column(data + "PATH.DBF", "DBFPATH").empty());
    // The set names are the new database's.
    EXPECT_EQ(caseLists().pasquillSetNames, std::vector<std::string>{"NEWDB       "});
}

// A folder name may hold the ";" that joins the search path's folders: the
// tables are read from the folder chosen, not from the pieces of its name.
TEST_F(DirectoryCommandsTest, AFolderWhoseNameHoldsASemicolonIsSearchedWhole)
{
    for (const std::string name : {"risk;2026", "risk; old "}) {
        SCOPED_TRACE(name);
        const std::string data = root_ + "/" + name + "/";
        makeDatabase(data);
        appendRecords(data + vldx::tables::findTable("PASQUILL")->fileName, {{{"PASQNAME", "CHOSEN"}}});
        dialogs_.answerPath(QString::fromStdString(data));

        ASSERT_TRUE(changeDatabaseDirectory(nullptr, 0));

        EXPECT_EQ(vldx::directories::databaseDirectory(), data);
        EXPECT_EQ(vldx::searchpath::locate(vldx::tables::aerosolFileName()), data + vldx::tables::aerosolFileName());
        EXPECT_EQ(caseLists().pasquillSetNames, std::vector<std::string>{"CHOSEN      "});
    }
}

TEST_F(DirectoryCommandsTest, InputOutputDirectoryIsStoredUnlessCancelled)
{
    EXPECT_FALSE(changeIoDirectory(nullptr));
    EXPECT_EQ(ioDirectory(), "");
    dialogs_.answerPath(QString::fromStdString(root_ + "/io"));
    EXPECT_TRUE(changeIoDirectory(nullptr));
    EXPECT_EQ(dialogs_.requests()[1].title, QStringLiteral("Default Input/Output Directory"));
    EXPECT_EQ(ioDirectory(), root_ + "/io/");
    auto stored = column(pathDbf(), "IOPATH").front();
    EXPECT_EQ(stored.substr(0, stored.find_last_not_of(' ') + 1), root_ + "/io/");
}

// Another analyst's program, on the same program directory, stores a setting
// while this one's folder dialog is open: the choice made here is stored
// too, and where both chose the same setting the later choice wins.
TEST_F(DirectoryCommandsTest, AChoiceIsStoredBesideAnotherProgramsChangeMadeWhileTheDialogWasOpen)
{
    using Set = Status (DirectorySettingsFile::*)(const std::string&);
    using Get = std::string (DirectorySettingsFile::*)() const;
    struct Case {
        Set other, ours;
        Get otherField, ourField;
    };
    const Set dbf = &DirectorySettingsFile::setDbfPath;
    const Set io = &DirectorySettingsFile::setIoPath;
    const Get dbfField = &DirectorySettingsFile::dbfPath;
    const Get ioField = &DirectorySettingsFile::ioPath;
    const Case cases[] = {{dbf, io, dbfField, ioField}, {io, dbf, ioField, dbfField}, {io, io, ioField, ioField}};
    for (const Case& c : cases) {
        const std::string n = std::to_string(&c - cases);
        SCOPED_TRACE(n);
        DirectorySettingsFile ours(program_);  // read as the dialog opens
        {
            DirectorySettingsFile other(program_);
            ASSERT_TRUE((other.*c.other)("/other" + n + "/"));
        }
        EXPECT_TRUE((ours.*c.ours)("/ours" + n + "/"));
        ours.close();
        const DirectorySettingsFile stored(program_);
        EXPECT_EQ((stored.*c.ourField)(), "/ours" + n + "/");
        if (c.otherField != c.ourField) {
            EXPECT_EQ((stored.*c.otherField)(), "/other" + n + "/");
        }
    }
}

// Another program's DELETE of PATH.DBF's record while the folder dialog is
// open: the choice is not written into the record marked deleted, which
// the next start takes for no folders at all, but stored where it is read.
TEST_F(DirectoryCommandsTest, AChoiceMadeAfterAnotherProgramDeletedTheRecordIsStored)
{
    for (const bool io : {false, true}) {
        SCOPED_TRACE(io ? "IOPATH" : "DBFPATH");
        makeTable("WHATPATH", pathDbf(), {{{"DBFPATH", root_ + "/old-db/"}, {"IOPATH", root_ + "/old-io/"}}});
        DirectorySettingsFile ours(program_);  // read as the dialog opens
        {
            auto opened = vldx::xbase::Table::open(pathDbf(), {.shared = true, .readOnly = false});
            ASSERT_TRUE(opened.isOk());
            vldx::testing::expectOk(opened.value()->goTop());
            vldx::testing::expectOk(opened.value()->deleteRecord());
            vldx::testing::expectOk(opened.value()->close());
        }
        vldx::testing::expectOk(io ? ours.setIoPath(root_ + "/ours/") : ours.setDbfPath(root_ + "/ours/"));
        ours.close();

        const DirectorySettingsFile stored(program_);
        EXPECT_EQ(io ? stored.ioPath() : stored.dbfPath(), root_ + "/ours/");
        EXPECT_EQ(io ? stored.dbfPath() : stored.ioPath(), "") << "a folder the other program deleted";
    }
}

// Another analyst's program on the same program directory storing its
// input/output folder: args are the program directory and the folder.
VLDX_PEER(StoreIoFolder)(const vldx::testing::PeerArgs& args, vldx::testing::PeerIo&)
{
    DirectorySettingsFile settings(args.at(0));
    return settings.setIoPath(args.at(1)) ? 0 : 1;
}

// Runs `step` once, just before the first lock this process takes to write
// a record of PATH.DBF.
class StepAtPathWrite : public xbase::FileAccess {
public:
    std::function<void()> step;
    int lock(int fd, const std::string& path, const xbase::LockSpan& lock, xbase::LockMode mode,
             std::chrono::milliseconds patience) override
    {
        if (step && mode == xbase::LockMode::Write && vldx::files::fileNameOf(path) == "PATH.DBF")
            std::exchange(step, nullptr)();
        return FileAccess::lock(fd, path, lock, mode, patience);
    }
};

// The other program stores its setting between the moment this one reads
// the record again and the moment it writes its own: both are stored, and
// this one's is not refused.
TEST_F(DirectoryCommandsTest, AChoiceIsStoredBesideAnotherProgramsChangeMadeAsItIsWritten)
{
    const std::string data = root_ + "/data/";
    makeDatabase(data);
    StepAtPathWrite files;
    files.step = [&] {
        vldx::testing::Peer other("StoreIoFolder", {program_, root_ + "/theirs/"});
        EXPECT_EQ(other.wait(), 0) << "the other program could not store its folder";
    };
    dialogs_.answerPath(QString::fromStdString(data));
    vldx::tables::setFileAccess(&files);
    const bool changed = changeDatabaseDirectory(nullptr, 0);
    vldx::tables::setFileAccess(nullptr);

    EXPECT_TRUE(changed);
    EXPECT_FALSE(files.step) << "the other program did not run";
    EXPECT_TRUE(dialogs_.boxes().empty()) << dialogs_.boxes()[0].text.toStdString();
    const DirectorySettingsFile stored(program_);
    EXPECT_EQ(stored.dbfPath(), data);
    EXPECT_EQ(stored.ioPath(), root_ + "/theirs/");
}

// Another analyst's program starting on the same program directory: it
// reads PATH.DBF, taking back its record when every record is deleted.
VLDX_PEER(StartOnSettings)(const vldx::testing::PeerArgs& args, vldx::testing::PeerIo&)
{
    DirectorySettingsFile settings(args.at(0));
    return settings.isOpen() ? 0 : 1;
}

// Two programs start at one moment on a PATH.DBF whose records are all
// deleted: the other takes the record back between this one's read and its
// write. This one uses that record, without a word, and stores its folders
// there.
TEST_F(StartupSettingsTest, TwoStartsOnAPathDbfWithOnlyDeletedRecordsBothReadIt)
{
    appendRecords(pathDbf(), {{{"DBFPATH", root_ + "/old/"}, {"IOPATH", root_ + "/old-io/"}}});
    {
        auto opened = vldx::xbase::Table::open(pathDbf(), {.shared = false, .readOnly = false});
        ASSERT_TRUE(opened.isOk());
        vldx::testing::expectOk(opened.value()->goTop());
        vldx::testing::expectOk(opened.value()->deleteRecord());
        vldx::testing::expectOk(opened.value()->close());
    }
    StepAtPathWrite files;
    files.step = [&] {
        vldx::testing::Peer other("StartOnSettings", {program_});
        EXPECT_EQ(other.wait(), 0) << "the other program could not read PATH.DBF";
    };
    vldx::tables::setFileAccess(&files);
    runStartupSettings(nullptr);
    vldx::tables::setFileAccess(nullptr);

    EXPECT_FALSE(files.step) << "the other program did not run";
    EXPECT_TRUE(dialogs_.boxes().empty()) << dialogs_.boxes()[0].text.toStdString();
    EXPECT_EQ(vldx::directories::databaseDirectory(), program_ + "Example/");
    EXPECT_EQ(column(pathDbf(), "DBFPATH").size(), 1u);
    EXPECT_EQ(settingsReadByOthers(pathDbf(), false), program_ + "Example/|");
}

// Paths are the file system's bytes: a folder named in another script goes
// into PATH.DBF unconverted and is found again at the next start.
TEST_F(DirectoryCommandsTest, AFolderNamedInAnyScriptSurvivesARestart)
{
    const std::string data = root_ + "/\xd0\x94\xd0\xb0\xd0\xbd\xd0\xbd\xd1\x8b\xd0\xb5/";  // "Данные"
    const std::string io = root_ + "/\xce\x95\xce\xbe\xce\xbf\xce\xb4\xce\xbf\xcf\x82/";    // "Εξοδος"
    makeDatabase(data);
    dialogs_.answerPath(QString::fromUtf8(data.c_str()));
    ASSERT_TRUE(changeDatabaseDirectory(nullptr, 0));
    dialogs_.answerPath(QString::fromUtf8(io.c_str()));
    ASSERT_TRUE(changeIoDirectory(nullptr));
    EXPECT_EQ(storedDbfPath(), data);
    EXPECT_EQ(vldx::text::trimRight(column(pathDbf(), "IOPATH").front()), io);

    // The next start.
    vldx::directories::setDatabaseDirectory("");
    setIoDirectory("");
    dialogs_.clear();
    runStartupSettings(nullptr);
    EXPECT_TRUE(dialogs_.boxes().empty());
    EXPECT_EQ(vldx::directories::databaseDirectory(), data);
    EXPECT_EQ(ioDirectory(), io);
    EXPECT_EQ(VldxShellWindow::captionFor(data),
              QStringLiteral("The Vorlandex2 Package - Database Directory: ") + QString::fromUtf8(data.c_str()));
}

// A path longer than PATH.DBF holds is refused when chosen, not kept for the
// run only.
TEST_F(DirectoryCommandsTest, APathTooLongForPathDbfIsRefusedWhenChosen)
{
    const std::string longDir = root_ + "/" + std::string(150, 'a') + "/" + std::string(150, 'b');
    std::filesystem::create_directories(longDir);
    for (const char* file : {"RIDUDE"}) makeTable(file, longDir + "/" + vldx::tables::findTable(file)->fileName, {});
    struct Case {
        const char* title;
        std::function<bool()> command;
    };
    const Case cases[] = {
        {"Data Directory", [] { return changeDatabaseDirectory(nullptr, 0); }},
        {"Default Input/Output Directory", [] { return changeIoDirectory(nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        dialogs_.clear();
        dialogs_.answerPath(QString::fromStdString(longDir));
        EXPECT_FALSE(c.command());
        ASSERT_EQ(dialogs_.boxes().size(), 1u);
        EXPECT_EQ(dialogs_.boxes()[0].title, QLatin1String(c.title));
        EXPECT_TRUE(dialogs_.boxes()[0].text.contains(QStringLiteral("at most 254")))
            << dialogs_.boxes()[0].text.toStdString();
    }
    EXPECT_EQ(vldx::directories::databaseDirectory(), program_ + "Example/");
    EXPECT_EQ(storedDbfPath(), program_ + "Example/");
    EXPECT_EQ(ioDirectory(), "");
}

// PATH.DBF that takes no write (a full disk) or is not there: the folder
// chosen serves this run, and the user is told, the file named, that the
// next start will not find it.
TEST_F(DirectoryCommandsTest, AChoicePathDbfCannotStoreIsToldAndServesThisRunOnly)
{
    using vldx::testing::FaultyFiles;
    const std::string data = root_ + "/data/";
    makeDatabase(data);
    const std::string before = readFile(pathDbf());
    FaultyFiles full;
    full.decide = [](const FaultyFiles::Call& c) {
        const bool hit = c.kind == FaultyFiles::Kind::Write && vldx::files::fileNameOf(c.path) == "PATH.DBF";
        return FaultyFiles::Fault{.error = hit ? ENOSPC : 0};
    };
    struct Command {
        const char* title;
        std::function<bool()> run;
        std::function<std::string()> inUse;
    };
    const Command commands[] = {
        {"Data Directory", [] { return changeDatabaseDirectory(nullptr, 0); },
         [] { return vldx::directories::databaseDirectory(); }},
        {"Default Input/Output Directory", [] { return changeIoDirectory(nullptr); }, [] { return ioDirectory(); }},
    };
    for (const bool missing : {false, true}) {
        for (const Command& c : commands) {
            SCOPED_TRACE(std::string(c.title) + (missing ? ", no PATH.DBF" : ", full disk"));
            vldx::directories::setDatabaseDirectory(program_ + "Example/");
            setIoDirectory("");
            if (missing) std::filesystem::remove(pathDbf());
            dialogs_.clear();
            dialogs_.answerPath(QString::fromStdString(root_ + "/data"));
            vldx::tables::setFileAccess(missing ? nullptr : &full);
            const bool done = c.run();
            vldx::tables::setFileAccess(nullptr);
            EXPECT_TRUE(done);
            EXPECT_EQ(c.inUse(), data);
            const std::vector<ui::DialogRequest> boxes = dialogs_.boxes();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].title, QStringLiteral("Database Error!"));
            EXPECT_EQ(boxes[0].type, ui::ErrorBox);
            EXPECT_TRUE(
                boxes[0].text.startsWith(QStringLiteral("The folder could not be stored for the next start:\n") +
                                         QString::fromStdString(pathDbf())))
                << boxes[0].text.toStdString();
            EXPECT_TRUE(boxes[0].text.endsWith(QStringLiteral("\nIt is used until the program ends.")))
                << boxes[0].text.toStdString();
            if (!missing) {
                EXPECT_EQ(readFile(pathDbf()), before);
            }
        }
    }
}

}  // namespace
}  // namespace vldx::shell

namespace vldx::shell {
namespace {

// The program directory as the build assembles it (the tests' own), copied so
// that the start-up may write its PATH.DBF, into a folder named in another
// script, and started from another working directory: the program's own folder
// is where it looks, and the stored path brings the next start back to the
// same database.
TEST(BuiltProgramDirectoryTest, StartsOnTheExampleDatabaseOfItsOwnFolderWhereverItIsStartedFrom)
{
    const std::filesystem::path built = VLDX_TEST_PROGRAM_DIR;
    if (!std::filesystem::exists(built / "Example")) GTEST_SKIP() << "no example database built";
    vldx::ui::ScriptedDialogs dialogs;
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "vldx-shell-built";
    const std::filesystem::path copy =
        root / "\xd0\x9f\xd1\x80\xd0\xbe\xd0\xb3\xd1\x80\xd0\xb0\xd0\xbc\xd0\xbc\xd0\xb0";
    const std::filesystem::path elsewhere = root / "home";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(copy);
    std::filesystem::create_directories(elsewhere);
    for (const auto& entry : std::filesystem::directory_iterator(built))
        if (entry.path().filename() != "vorlandex2")
            std::filesystem::copy(entry.path(), copy / entry.path().filename(),
                                  std::filesystem::copy_options::recursive);
    const std::string previous = vldx::currentdir::get();
    vldx::currentdir::change(elsewhere.string());

    App::useProgramDirectory(copy.string());
    runStartupSettings(nullptr);

    const std::string example = copy.string() + "/Example/";
    EXPECT_EQ(vldx::currentdir::get(), copy.string());
    EXPECT_EQ(vldx::directories::programDirectory(), copy.string() + "/");
    EXPECT_EQ(vldx::directories::databaseDirectory(), example);
    EXPECT_TRUE(dialogs.boxes().empty());
    EXPECT_FALSE(caseLists().pasquillSetNames.empty());
    EXPECT_FALSE(caseLists().normalSetNames.empty());
    for (const auto& name : caseLists().pasquillSetNames) EXPECT_EQ(name.size(), 12u);

    // The next start reads the stored path back as it was written.
    vldx::directories::setDatabaseDirectory("");
    runStartupSettings(nullptr);
    EXPECT_TRUE(dialogs.boxes().empty());
    EXPECT_EQ(vldx::directories::databaseDirectory(), example);

    vldx::currentdir::change(previous);
    vldx::searchpath::set("");
    std::filesystem::remove_all(root);
}

// The executable in a folder whose name is Latin-1 rather than UTF-8, or
// UTF-8, started from elsewhere: the folder it takes for its own is the one
// it lies in, byte for byte.
TEST(BuiltProgramDirectoryTest, TheProgramsFolderIsTheOneItLiesInWhateverItsBytes)
{
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "vldx-shell-own-folder";
    std::filesystem::remove_all(root);
    for (const char* name : {"Donn\xe9\x65s", "Donn\xc3\xa9\x65s"}) {
        const std::string folder = (root / name).string();
        std::filesystem::create_directories(folder);
        const std::string program = folder + "/own_folder";
        std::filesystem::copy_file(VLDX_OWN_FOLDER_PROGRAM, program);
        const std::string told = (root / "told").string();
        const process::ExitStatus ran = process::PosixLauncher().run(program, {told}, root.string());
        ASSERT_TRUE(ran.ok()) << ran.error << " exit " << ran.exitCode;
        std::ifstream in(told, std::ios::binary);
        const std::string directory{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(directory, folder);
    }
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace vldx::shell
