#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

#include "platform/archive/et5.h"
#include "platform/archive/zip_fixture.h"
#include "platform/runtime/files.h"
#include "platform/runtime/search_path.h"
#include "platform/runtime/temp_dir.h"
#include "platform/runtime/work_note.h"
#include "shell/case_table_upgrade.h"
#include "shell/commands/backup_restore.h"
#include "shell/commands/reindex.h"
#include "shell/commands/restore_staging.h"
#include "shell/commands_fixture.h"
#include "support/peer.h"
#include "support/progress_sink.h"
#include "tables/registry.h"
#include "xbase/table_process_support.h"

namespace vldx::shell {
namespace {

namespace fs = std::filesystem;
using testing::listDir;
using testing::listDirButStaleMark;
using vldx::testing::TempDir;

std::vector<std::string> entriesOf(const std::string& zipPath)
{
    archive::Et5LibraryHandle library;
    archive::et5Init(library);
    archive::Et5ArchiveHandle zip;
    std::vector<archive::Et5Entry> entries;
    if (archive::et5ZipOpen(library.get(), zipPath, zip).ok()) {
        EXPECT_TRUE(archive::et5ZipEntries(*zip, entries).ok());
    }
    std::vector<std::string> names;
    for (const archive::Et5Entry& entry : entries) names.push_back(entry.name);
    return names;
}

TEST(BackupTexts, NamesAndWindowTexts)
{
    EXPECT_EQ(defaultArchiveName(2024, 1, 2), "V2-20240102.ZIP");
    EXPECT_EQ(compressingText("/db/RESP.DBF"), "\r\nKomprimerar:\r\n/db/RESP.DBF");
    EXPECT_EQ(readyText("/io/V2-20240102.ZIP"), "\r\n/io/V2-20240102.ZIP Ready!\r\n");
    EXPECT_EQ(stoppedText("/io/V2-20240102.ZIP", false), "\r\nStopped: /io/V2-20240102.ZIP was not written.\r\n");
    EXPECT_EQ(stoppedText("/io/V2-20240102.ZIP", true),
              "\r\nStopped: /io/V2-20240102.ZIP was not written; the earlier backup of that name is kept.\r\n");
    EXPECT_EQ(backupTableFiles().size(), 19u);
    EXPECT_EQ(backupTableFiles().front(), "AERSOL.DBF");
    EXPECT_EQ(backupTableFiles().back(), "SEVFRC.DBF");
}

class BackupRestoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(testing::backupTables().size(), 19u);
        testing::writeDatabase(db_.path(), 1);
    }
    std::string backup(std::vector<std::string>* shown = nullptr)
    {
        const std::string zipPath = io_ / "V2-20240102.ZIP";
        const auto failure = makeBackup(db_.path(), zipPath, [&](const std::string& text) {
            if (shown) shown->push_back(text);
        });
        EXPECT_EQ(failure, std::nullopt) << failure->text;
        return zipPath;
    }

    TempDir db_;
    TempDir io_;
};

TEST_F(BackupRestoreTest, RoundTripRestoresEveryTableByteForByte)
{
    std::vector<std::string> shown;
    const std::string zipPath = backup(&shown);
    EXPECT_EQ(entriesOf(zipPath), backupTableFiles());
    ASSERT_EQ(shown.size(), 20u);
    EXPECT_EQ(shown.front(), compressingText(db_ / "Aersol.dbf"));
    EXPECT_EQ(shown.back(), readyText(zipPath));

    // Another database with other contents; one table spelled in lower case.
    TempDir other;
    testing::writeDatabase(other.path(), 2);
    fs::rename(other / "Resp.dbf", other / "resp.dbf");
    const RestoreOutcome outcome = restoreBackup(zipPath, other.path(), 0);
    ASSERT_TRUE(outcome.restored()) << outcome.failure->text;
    EXPECT_EQ(outcome.notice, std::nullopt);
    for (const auto* table : testing::backupTables()) {
        const std::string restored = table->fileName == "Resp.dbf" ? "resp.dbf" : table->fileName;
        EXPECT_EQ(other.read(restored), db_.read(table->fileName)) << table->fileName;
    }
    EXPECT_EQ(listDirButStaleMark(other.path()).size(), 19u);  // no second spelling, no staging folder
}

using Sink = vldx::testing::ProgressSink;

// The bytes of the tables as they are read, and a stop wherever it is asked
// for: the archive of the day before stays, and nothing else is left.
TEST_F(BackupRestoreTest, ProgressCountsTheTablesBytesAndAStopLeavesNoArchive)
{
    std::uint64_t tableBytes = 0;
    for (const std::string& name : backupTableFiles()) tableBytes += fs::file_size(*files::findInDir(db_.path(), name));

    const std::string zipPath = io_ / "V2-20240102.ZIP";
    Sink all;
    ASSERT_EQ(makeBackup(
                  db_.path(), zipPath, [](const std::string&) {}, &all),
              std::nullopt);
    ASSERT_FALSE(all.calls.empty());
    EXPECT_EQ(all.calls.back(), std::make_pair(tableBytes, tableBytes));
    EXPECT_TRUE(std::is_sorted(all.calls.begin(), all.calls.end()));
    EXPECT_EQ(entriesOf(zipPath), backupTableFiles());

    for (const std::size_t stopAt : {std::size_t{1}, all.calls.size() / 2, all.calls.size()}) {
        io_.write("V2-20240102.ZIP", "the archive of yesterday");
        Sink stopping;
        stopping.stopAt = stopAt;
        std::vector<std::string> shown;
        const auto failure = makeBackup(
            db_.path(), zipPath, [&](const std::string& text) { shown.push_back(text); }, &stopping);
        EXPECT_EQ(failure, std::nullopt) << "a stop is no failure";
        EXPECT_EQ(stopping.calls.size(), stopAt) << "nothing is read after the stop";
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), stoppedText(zipPath, true)) << "says that the archive of yesterday is kept";
        EXPECT_EQ(io_.read("V2-20240102.ZIP"), "the archive of yesterday") << stopAt;
        EXPECT_EQ(listDir(io_.path()), std::vector<std::string>{"V2-20240102.ZIP"}) << "no partial archive";
    }
    // With no archive of that name before, there is none to speak of, even
    // beside one whose name differs only in case.
    fs::remove(zipPath);
    io_.write("v2-20240102.zip", "another archive");
    Sink stopping;
    stopping.stopAt = 1;
    std::vector<std::string> shown;
    EXPECT_EQ(makeBackup(
                  db_.path(), zipPath, [&](const std::string& text) { shown.push_back(text); }, &stopping),
              std::nullopt);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), stoppedText(zipPath, false));
    EXPECT_EQ(listDir(io_.path()), std::vector<std::string>{"v2-20240102.zip"});
}

TEST_F(BackupRestoreTest, MissingTableFailsTheBackupAndKeepsTheOldArchive)
{
    const std::string zipPath = io_.write("V2-20240102.ZIP", "the archive of yesterday");
    fs::remove(db_ / "Resp.dbf");
    const auto failure = makeBackup(db_.path(), zipPath, [](const std::string&) {});
    EXPECT_EQ(failure, (Message{"Zip Error!", "Can't find: " + (db_ / "RESP.DBF"), BoxKind::Error}));
    EXPECT_EQ(io_.read("V2-20240102.ZIP"), "the archive of yesterday");
    EXPECT_EQ(listDir(io_.path()), std::vector<std::string>{"V2-20240102.ZIP"});
}

TEST_F(BackupRestoreTest, CraftedArchiveWritesNothingOutsideTheDatabaseDirectory)
{
    TempDir outer;  // stands around the database directory
    const std::string dbDir = outer / "db";
    fs::create_directory(dbDir);
    const std::string resp = db_.read("Resp.dbf");
    const std::string absolute = outer / "absolute.DBF";
    const std::string zipPath = io_ / "crafted.zip";
    vldx::testing::writeStoredZip(zipPath, {{"../x", "escaped"},
                                            {absolute, "escaped"},
                                            {"readme.txt", "hello"},
                                            {"sub/RESP.DBF", resp},
                                            {"resp.dbf", resp},
                                            {"up", outer.path()}});
    vldx::testing::markSymbolicLink(zipPath, "up");

    const RestoreOutcome outcome = restoreBackup(zipPath, dbDir, 0);
    ASSERT_TRUE(outcome.restored()) << outcome.failure->text;
    EXPECT_EQ(listDirButStaleMark(dbDir), std::vector<std::string>{"RESP.DBF"});
    EXPECT_EQ(listDir(outer.path()), std::vector<std::string>{"db"});
    EXPECT_FALSE(fs::is_symlink(fs::path(dbDir) / "RESP.DBF"));
    ASSERT_TRUE(outcome.notice.has_value());
    EXPECT_EQ(*outcome.notice, (Message{"Restore",
                                        "These files of the Zip file were not restored:\r\n../x\r\n" + absolute +
                                            "\r\nreadme.txt\r\nsub/RESP.DBF\r\nup",
                                        BoxKind::Warning}));
}

// As other zip tools write a table when they do not know its size beforehand.
TEST_F(BackupRestoreTest, ATableInAZip64EntryIsRestored)
{
    TempDir other;
    testing::writeDatabase(other.path(), 2);
    const std::string link = other.read("Link.dbf");
    const std::string zipPath = io_ / "zip64.zip";
    std::ofstream(zipPath, std::ios::binary)
        << vldx::testing::zip64Declaring(io_ / "source.zip", {{"LINK.DBF", link}}, link.size());

    const RestoreOutcome outcome = restoreBackup(zipPath, db_.path(), 0);
    ASSERT_TRUE(outcome.restored()) << outcome.failure->text;
    EXPECT_EQ(db_.read("Link.dbf"), link);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file and folder below `dir` with its bytes, by path relative to it.
std::map<std::string, std::string> snapshot(const std::string& dir)
{
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const std::string relative = fs::relative(entry.path(), dir).string();
        if (entry.is_directory()) {
            found[relative] = "(folder)";
        } else {
            found[relative] = readFile(entry.path());
        }
    }
    return found;
}

// An empty table of `layout`, as bytes.
std::string tableBytes(const std::vector<xbase::FieldInfo>& layout)
{
    TempDir dir;
    EXPECT_TRUE(xbase::Table::create(dir / "T.DBF", layout).isOk());
    return dir.read("T.DBF");
}

std::string fieldText(const xbase::FieldInfo& field)
{
    return field.name + " " + static_cast<char>(field.type) + " " + std::to_string(field.length) +
           (field.decimals != 0 ? "." + std::to_string(field.decimals) : "");
}

// The system as a restore asks it, with a free-space figure and a failing
// move that a case sets.
class TestSystem : public RestoreSystem {
public:
    std::optional<std::uint64_t> free;
    int failingMove = 0;      // 1 for the first move; 0 for none
    int failingMoveBack = 0;  // a second one, while the first failure is undone
    int killingMove = 0;      // the process dies right before this move
    std::string failedTarget;

    std::optional<std::uint64_t> freeSpace(const std::string& dir) override
    {
        return free ? free : RestoreSystem::freeSpace(dir);
    }
    Status moveTable(const std::string& from, const std::string& to, tables::TableServer* held) override
    {
        ++moves_;
        if (moves_ == killingMove) ::kill(::getpid(), SIGKILL);
        if (moves_ == failingMove || moves_ == failingMoveBack) {
            if (failedTarget.empty()) failedTarget = to;
            return Status::error(StatusCode::IoError, to, "no room in the directory");
        }
        return RestoreSystem::moveTable(from, to, held);
    }

private:
    int moves_ = 0;
};

TEST_F(BackupRestoreTest, RefusedRestoresLeaveTheDatabaseByteForByteAsItWas)
{
    const std::string full = backup();
    TempDir other;  // the tables the crafted archives carry, other than the database's
    testing::writeDatabase(other.path(), 2);
    const std::string aersol = other.read("Aersol.dbf");
    const std::string link = other.read("Link.dbf");
    const std::string aratmz = other.read("Aratmz.dbf");
    const auto zip = [&](const std::string& name, const vldx::testing::ZipEntries& entries,
                         zip_int32_t method = ZIP_CM_STORE) {
        vldx::testing::writeZip(io_ / name, entries, method);
        return io_ / name;
    };
    const auto rewrite = [&](const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path;
    };
    const std::vector<xbase::FieldInfo> linkLayout = tables::findTable("LINK")->layout();
    std::vector<xbase::FieldInfo> linkPlusOne = linkLayout;
    linkPlusOne.push_back({"EXTRA", xbase::FieldType::Character, 4, 0});
    const std::string zeros(4 << 20, '\0');

    const std::string db = db_.path();
    const std::string sameTableTwice = "The Zip file holds the same table twice: ";
    const std::string damaged = "The Zip file is damaged: ";
    const std::string otherLayout = "The Zip file holds a table of another layout: ";
    const std::string cantWrite = "Can't write the restored tables into: " + db + "\r\n";
    // The platform's error box with its standard title.
    static const std::string kStandardTitle = "The Vorlandex2 package";
    struct Case {
        std::string archive;
        std::string text;       // "{moved}" stands for the target of the failing move
        bool wholeText = true;  // else `text` is how the message begins
        std::string title = kStandardTitle;
        int openWindows = 0;
        std::optional<std::uint64_t> free = std::nullopt;
        int failingMove = 0;
        std::string heldByAnother = "";
    };
    const std::string none = io_ / "none.zip";
    const std::string junk = io_.write("junk.zip", "this is no zip file at all");
    const std::string truncated = rewrite(io_ / "truncated.zip", readFile(full).substr(0, readFile(full).size() / 2));
    const std::string crc =
        rewrite(io_ / "crc.zip",
                vldx::testing::replaceAll(readFile(zip("crc-source.zip", {{"AERSOL.DBF", aersol}, {"LINK.DBF", link}})),
                                          "S2R1", "S9R1"));
    const std::string lying = rewrite(
        io_ / "lying.zip", vldx::testing::declareSize(
                               readFile(zip("lying-source.zip", {{"LINK.DBF", link + zeros}}, ZIP_CM_DEFLATE)), 100));
    // A deflated table whose entry declares more bytes than its data gives.
    const std::string shortOne =
        rewrite(io_ / "short.zip",
                vldx::testing::declareSize(readFile(zip("short-source.zip", {{"LINK.DBF", link}}, ZIP_CM_DEFLATE)),
                                           static_cast<std::uint32_t>(link.size() + 100)));
    const std::string twice =
        rewrite(io_ / "twice.zip",
                vldx::testing::replaceAll(readFile(zip("twice-source.zip", {{"LINK.DBF", link}, {"LINK.DBX", link}})),
                                          "LINK.DBX", "LINK.DBF"));
    // A link is no table: its data, where it leads, is extracted as a file and refused.
    const std::string linked = zip("linked.zip", {{"AERSOL.DBF", aersol}, {"LINK.DBF", "../../../etc/passwd"}});
    vldx::testing::markSymbolicLink(linked, "LINK.DBF");
    const std::string bomb = zip("bomb.zip", {{"LINK.DBF", zeros}}, ZIP_CM_DEFLATE);
    const std::uint64_t bombFree = kRestoreSpaceMargin + (1 << 20);
    // Sizes that add up past 2^64, to a sum that would fit.
    const std::string bomb64 = rewrite(
        io_ / "bomb64.zip", vldx::testing::zip64Declaring(io_ / "bomb64-source.zip",
                                                          {{"LINK.DBF", zeros}, {"AERSOL.DBF", zeros}}, 1ULL << 63));

    const Case cases[] = {
        {full, "Close all windows and try again!", true, "Database Error!", 1},
        {none, "Can't find Zip file: " + none},
        {junk, damaged + junk + "\r\n", false},
        {truncated, damaged + truncated + "\r\n", false},
        {zip("notables.zip", {{"readme.txt", "hello"}, {"../LINK.DBF", link}, {"/tmp/LINK.DBF", link}}),
         "The Zip file holds no tables: " + (io_ / "notables.zip")},
        {zip("notatable.zip", {{"AERSOL.DBF", aersol}, {"MAIN.DBF", "not a table"}}),
         "The Zip file holds a damaged table: MAIN.DBF\r\n", false},
        {crc, damaged + crc + "\r\n", false},
        {linked, "The Zip file holds a damaged table: LINK.DBF\r\n", false},
        {zip("onefield.zip",
             {{"AERSOL.DBF", aersol}, {"LINK.DBF", tableBytes({{"TEXT", xbase::FieldType::Character, 10, 0}})}}),
         otherLayout + "LINK.DBF\r\nfield 1 is TEXT C 10 where " + fieldText(linkLayout[0]) + " is expected"},
        {zip("plusone.zip", {{"LINK.DBF", tableBytes(linkPlusOne)}}),
         otherLayout + "LINK.DBF\r\nit has " + std::to_string(linkPlusOne.size()) + " fields where " +
             std::to_string(linkLayout.size()) + " are expected"},
        // The aerosol table is checked under its own file name.
        {zip("aerosol.zip", {{"Aersol.dbf", aratmz}}),
         otherLayout + "Aersol.dbf\r\nfield 1 is " + fieldText(tables::findTable("ARATMZ")->layout()[0]) + " where " +
             fieldText(tables::findTable("RIDUDE")->layout()[0]) + " is expected"},
        // So is it under the name the backup list gives it, which names the same file.
        {zip("ridude.zip", {{"RIDUDE.DBF", aratmz}}),
         otherLayout + "RIDUDE.DBF\r\nfield 1 is " + fieldText(tables::findTable("ARATMZ")->layout()[0]) + " where " +
             fieldText(tables::findTable("RIDUDE")->layout()[0]) + " is expected"},
        {zip("bothnames.zip", {{"AERSOL.DBF", aersol}, {"RIDUDE.DBF", aersol}}),
         sameTableTwice + (io_ / "bothnames.zip") + "\r\nAERSOL.DBF"},
        {twice, sameTableTwice + twice + "\r\nLINK.DBF"},
        {zip("twocases.zip", {{"LINK.DBF", link}, {"link.dbf", link}}),
         sameTableTwice + (io_ / "twocases.zip") + "\r\nLINK.DBF"},
        {lying, damaged + lying + "\r\n" + lying + " (LINK.DBF): more data than the 100 bytes the entry declares"},
        {shortOne, damaged + shortOne + "\r\n" + shortOne + " (LINK.DBF): less data than the " +
                       std::to_string(link.size() + 100) + " bytes the entry declares"},
        {bomb,
         "There is not enough free space to restore the Zip file: " + bomb + "\r\nIts tables take " +
             std::to_string(zeros.size()) + " bytes; " + std::to_string(bombFree) + " bytes are free in " + db,
         true, kStandardTitle, 0, bombFree},
        {bomb64,
         "There is not enough free space to restore the Zip file: " + bomb64 + "\r\nIts tables take " +
             std::to_string(std::numeric_limits<std::uint64_t>::max()) + " bytes; " + std::to_string(bombFree) +
             " bytes are free in " + db,
         true, kStandardTitle, 0, bombFree},
        // The table another program holds, named as its folder spells it.
        {full, "These tables are open in another program; nothing was restored:\r\nLink.dbf", true, kStandardTitle, 0,
         std::nullopt, 0, "Link.dbf"},
        // The second table's current file could not be moved aside ...
        {full, cantWrite + "{moved}: no room in the directory\r\nThe database is as it was before.", true,
         kStandardTitle, 0, std::nullopt, 2},
        // ... or the second restored table could not be moved in.
        {full, cantWrite + "{moved}: no room in the directory\r\nThe database is as it was before.", true,
         kStandardTitle, 0, std::nullopt, 19 + 2},
    };
    const auto before = snapshot(db);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive + " " + std::to_string(c.failingMove));
        TestSystem system;
        system.free = c.free;
        system.failingMove = c.failingMove;
        std::optional<testing::OtherProgram> holder;
        if (!c.heldByAnother.empty()) {
            holder.emplace(db_ / c.heldByAnother);
            ASSERT_TRUE(holder->holds());
        }
        const RestoreOutcome outcome = restoreBackup(c.archive, db, c.openWindows, system);
        holder.reset();
        if (outcome.restored()) {
            ADD_FAILURE() << "restored";
            continue;
        }
        EXPECT_EQ(outcome.failure->title, c.title);
        EXPECT_EQ(outcome.failure->kind, BoxKind::Error);
        std::string text = c.text;
        if (c.failingMove != 0) {
            ASSERT_FALSE(system.failedTarget.empty());
            text = vldx::testing::replaceAll(text, "{moved}", system.failedTarget);
        }
        if (c.wholeText)
            EXPECT_EQ(outcome.failure->text, text);
        else
            EXPECT_EQ(outcome.failure->text.substr(0, text.size()), text) << outcome.failure->text;
        EXPECT_TRUE(outcome.restoredTables.empty());
        EXPECT_TRUE(snapshot(db) == before) << "the database folder changed";
    }
    EXPECT_EQ(listDir(db).size(), 19u);
}

// The bytes of the tables as they are extracted, and a stop wherever it is
// asked for: nothing restored, the database byte for byte as it was.
TEST_F(BackupRestoreTest, RestoreProgressCountsTheTablesBytesAndAStopRestoresNothing)
{
    const std::string zipPath = backup();
    std::uint64_t tableBytes = 0;
    for (const std::string& name : backupTableFiles()) tableBytes += fs::file_size(*files::findInDir(db_.path(), name));

    TempDir restored;
    testing::writeDatabase(restored.path(), 2);
    Sink all;
    const RestoreOutcome outcome = restoreBackup(zipPath, restored.path(), 0, defaultRestoreSystem(), &all);
    ASSERT_TRUE(outcome.restored()) << outcome.failure->text;
    ASSERT_FALSE(all.calls.empty());
    EXPECT_EQ(all.calls.back(), std::make_pair(tableBytes, tableBytes));
    EXPECT_TRUE(std::is_sorted(all.calls.begin(), all.calls.end()));

    for (const std::size_t stopAt : {std::size_t{1}, all.calls.size() / 2, all.calls.size()}) {
        TempDir other;
        testing::writeDatabase(other.path(), 2);
        const auto before = snapshot(other.path());
        Sink stopping;
        stopping.stopAt = stopAt;
        const RestoreOutcome stopped = restoreBackup(zipPath, other.path(), 0, defaultRestoreSystem(), &stopping);
        EXPECT_EQ(stopped.failure, restoreStoppedMessage()) << stopAt;
        EXPECT_EQ(stopping.calls.size(), stopAt) << "nothing is extracted after the stop";
        EXPECT_TRUE(stopped.restoredTables.empty());
        EXPECT_TRUE(snapshot(other.path()) == before) << "the database folder changed at " << stopAt;
    }
}

// A table's name taken by a folder: moved aside like a table, the folder
// would be removed with everything in it once the restore was done.
TEST_F(BackupRestoreTest, AFolderInPlaceOfATableIsLeftWithWhatItHolds)
{
    const std::string zipPath = backup();
    TempDir other;
    testing::writeDatabase(other.path(), 2);
    fs::remove(other / "Link.dbf");
    fs::create_directory(other / "Link.dbf");
    other.write("Link.dbf/notes.txt", "kept");
    const std::string resp = other.read("Resp.dbf");
    ASSERT_NE(resp, db_.read("Resp.dbf"));

    const RestoreOutcome outcome = restoreBackup(zipPath, other.path(), 0);
    ASSERT_FALSE(outcome.restored());
    EXPECT_EQ(outcome.failure->text,
              "These are folders where the database directory should hold tables; nothing was restored:\r\nLink.dbf");
    EXPECT_EQ(other.read("Link.dbf/notes.txt"), "kept");
    EXPECT_EQ(other.read("Resp.dbf"), resp);
    EXPECT_EQ(listDir(other.path()).size(), 19u) << "no staging folder left";
}

TEST_F(BackupRestoreTest, TablesThatCannotBePutBackAreKeptAndNamed)
{
    const std::string zipPath = backup();
    TempDir other;
    testing::writeDatabase(other.path(), 2);
    const auto before = snapshot(other.path());
    // The second restored table cannot be moved in, and the first one cannot be
    // moved out again, so its current table cannot come back either.
    TestSystem system;
    system.failingMove = 19 + 2;
    system.failingMoveBack = 19 + 3;
    const RestoreOutcome outcome = restoreBackup(zipPath, other.path(), 0, system);
    ASSERT_FALSE(outcome.restored());
    const std::string& text = outcome.failure->text;
    const std::string kept = "\r\nThese current tables could not be put back; they are kept in: ";
    const auto at = text.find(kept);
    ASSERT_NE(at, std::string::npos) << text;
    const std::string keptIn = text.substr(at + kept.size(), text.rfind("\r\n") - at - kept.size());
    EXPECT_EQ(text.substr(0, at), "Can't write the restored tables into: " + other.path() + "\r\n" + other.path() +
                                      "/Aratmz.dbf: no room in the directory" +
                                      "\r\nThese restored tables stay in their place:\r\n" + other.path() +
                                      "/Aersol.dbf");
    EXPECT_EQ(text.substr(text.rfind("\r\n")), "\r\nAersol.dbf");
    // Nothing of the database is lost: what is not in its place is kept.
    for (const auto& [name, bytes] : before) {
        if (name == "Aersol.dbf") {
            EXPECT_EQ(readFile(keptIn + "/Aersol.dbf"), bytes);
            EXPECT_EQ(other.read(name), db_.read(name)) << "the restored one stayed";
        } else {
            EXPECT_EQ(other.read(name), bytes) << name;
        }
    }
}

TEST_F(BackupRestoreTest, RestoredTablesAreHeldUntilTheForcedReindexHasRebuiltTheirIndexes)
{
    const std::string zipPath = backup();
    TempDir other;
    testing::writeDatabase(other.path(), 2);
    RestoreOutcome outcome = restoreBackup(zipPath, other.path(), 0);
    ASSERT_TRUE(outcome.restored()) << outcome.failure->text;
    EXPECT_EQ(outcome.restoredTables.size(), 19u);
    {
        testing::OtherProgram another(other / "Link.dbf");
        EXPECT_FALSE(another.holds()) << "another program opened a table before its index was rebuilt";
    }
    searchpath::set(other.path());
    EXPECT_EQ(reindexAll({}, outcome.held()).failures, std::vector<ReindexFailure>{});
    searchpath::set("");
    for (const ReindexStep& step : reindexSteps())
        EXPECT_TRUE(files::findInDir(other.path(), std::string(step.baseName) + ".ntx")) << step.baseName;
    outcome = {};
    testing::OtherProgram another(other / "Link.dbf");
    EXPECT_TRUE(another.holds());
    EXPECT_EQ(other.read("Link.dbf"), db_.read("Link.dbf"));
}

TEST_F(BackupRestoreTest, WhatAKilledRestoreLeftIsRemovedUnlessItHoldsCurrentTables)
{
    const std::string zipPath = backup();
    const std::string gone = std::to_string(std::numeric_limits<pid_t>::max());
    const std::string running = std::to_string(::getppid());
    for (const std::string& folder : {"/.restore-" + gone + "-extracting/new", "/.restore-" + gone + "-moving/old",
                                      "/.restore-" + running + "-working/new"})
        fs::create_directories(db_.path() + folder);
    db_.write(".restore-" + gone + "-extracting/new/LINK.DBF", "half a table");
    db_.write(".restore-" + gone + "-moving/old/Link.dbf", "the only copy");
    ASSERT_TRUE(restoreBackup(zipPath, db_.path(), 0).restored());
    EXPECT_FALSE(fs::exists(db_ / (".restore-" + gone + "-extracting")));
    EXPECT_EQ(db_.read(".restore-" + gone + "-moving/old/Link.dbf"), "the only copy");
    EXPECT_TRUE(fs::exists(db_ / (".restore-" + running + "-working")));
}

// Restores ARCHIVE into DIR and stops right before its 19th move, the
// current tables but one moved aside, until the test lets go or kills it.
VLDX_PEER(RestoreStoppedAside)(const vldx::testing::PeerArgs& args, vldx::testing::PeerIo& io)
{
    struct StoppingMoves : RestoreSystem {
        vldx::testing::PeerIo* io = nullptr;
        int moves = 0;
        Status moveTable(const std::string& from, const std::string& to, tables::TableServer* held) override
        {
            if (++moves == 19) {
                io->sendByte('s');
                (void)io->readByte();
            }
            return RestoreSystem::moveTable(from, to, held);
        }
    } moves;
    moves.io = &io;
    return restoreBackup(args.at(0), args.at(1), 0, moves).restored() ? 0 : 1;
}

// A restore running on another machine sharing the directory, where its
// process id means nothing: seen from here its folder carries an id that runs
// nowhere. Its lock alone keeps it from being settled; once it dies, its
// folder is settled as any killed restore's.
TEST_F(BackupRestoreTest, ARestoreThatHoldsItsFolderElsewhereIsLeftAloneUntilItDies)
{
    const std::string zipPath = backup();
    TempDir other;
    testing::writeDatabase(other.path(), 2);
    const auto before = snapshot(other.path());
    vldx::testing::Peer restore("RestoreStoppedAside", {zipPath, other.path()});
    ASSERT_EQ(restore.readByte(), 's');
    std::vector<std::string> folders = listDir(other.path());
    std::erase_if(folders, [](const std::string& name) { return !name.starts_with(".restore-"); });
    ASSERT_EQ(folders.size(), 1u);
    const std::string folder = other / (".restore-" + std::to_string(std::numeric_limits<pid_t>::max()) + "-elsewhere");
    fs::rename(other / folders.front(), folder);
    const std::vector<std::string> aside = listDir(folder + "/old");
    ASSERT_EQ(aside.size(), 18u);

    EXPECT_EQ(recoverInterruptedRestores(other.path()), std::nullopt);
    removeStaleStagingFolders(other.path());
    EXPECT_EQ(listDir(folder + "/old"), aside) << "the tables moved aside were touched";

    restore.kill();
    EXPECT_EQ(restore.endingSignal(), SIGKILL);
    const auto told = recoverInterruptedRestores(other.path());
    ASSERT_TRUE(told.has_value());
    EXPECT_TRUE(told->settled) << told->told;
    EXPECT_FALSE(fs::exists(folder));
    for (const auto& [name, bytes] : before) {
        if (name.ends_with(".dbf")) {
            EXPECT_EQ(other.read(name), bytes) << name;
        }
    }
}

// A folder with neither of its halves moved nothing: killed right after it
// was made, or emptied by its restore on the way out. It goes untold.
TEST_F(BackupRestoreTest, AFolderThatNeverHeldTablesGoesWithoutAWord)
{
    const std::string folder = ".restore-" + std::to_string(std::numeric_limits<pid_t>::max()) + "-x";
    fs::create_directories(db_ / folder);
    db_.write(folder + "/.running-1-abcdef", "");
    EXPECT_EQ(recoverInterruptedRestores(db_.path()), std::nullopt);
    EXPECT_FALSE(fs::exists(db_ / folder));
}

// A restore killed while it moved the tables is settled at the next look,
// and told once: killed before its first restored table went in, it is
// undone; killed after, it is finished. Either way the database is whole,
// one side or the other, and no folder is left or named.
TEST_F(BackupRestoreTest, AKilledRestoreIsUndoneOrFinishedAndToldOnce)
{
    const std::string zipPath = backup();
    const std::string undone =
        "A restore of a backup was cut short before it had put the tables of the backup in place. The backup "
        "was not restored: the database is as it was before.";
    const std::string finished =
        "A restore of a backup was cut short while it put the tables of the backup in place. It is finished "
        "now: the database holds the tables of the backup.";
    const struct {
        int killingMove;  // 19 tables go aside (moves 1 to 19), then 19 come in
        bool restored;
    } cases[] = {{1, false}, {10, false}, {19 + 2, true}, {38, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.killingMove);
        TempDir other;
        testing::writeDatabase(other.path(), 2);
        const auto before = snapshot(other.path());
        xbase::tabletest::Child child([&](int) {
            TestSystem system;
            system.killingMove = c.killingMove;
            (void)restoreBackup(zipPath, other.path(), 0, system);
            return 0;
        });
        ASSERT_TRUE(child.started());
        ASSERT_EQ(child.wait(), -1) << "the restore was not killed";

        const auto told = recoverInterruptedRestores(other.path());
        ASSERT_TRUE(told.has_value());
        EXPECT_EQ(told->told, c.restored ? finished : undone);
        EXPECT_TRUE(told->settled);
        for (const auto& [name, bytes] : before) {
            if (!name.ends_with(".dbf")) continue;
            EXPECT_EQ(other.read(name), c.restored ? db_.read(name) : bytes) << name;
        }
        EXPECT_EQ(listDirButStaleMark(other.path()), listDirButStaleMark(db_.path())) << "a folder was left";
        EXPECT_EQ(recoverInterruptedRestores(other.path()), std::nullopt) << "told twice";
    }
}

// Restores ARCHIVE into DIR and is killed right before move MOVE.
VLDX_PEER(RestoreKilledAtMove)(const vldx::testing::PeerArgs& args, vldx::testing::PeerIo&)
{
    TestSystem system;
    system.killingMove = std::stoi(args.at(2));
    (void)restoreBackup(args.at(0), args.at(1), 0, system);
    return 0;
}

// Settles what killed restores left in DIR and is killed right before move MOVE.
VLDX_PEER(SettlingKilledAtMove)(const vldx::testing::PeerArgs& args, vldx::testing::PeerIo&)
{
    TestSystem system;
    system.killingMove = std::stoi(args.at(1));
    (void)recoverInterruptedRestores(args.at(0), system);
    return 0;
}

// Runs the peer PEER, which is to be killed on its way.
void runKilled(const std::string& peer, const vldx::testing::PeerArgs& args)
{
    vldx::testing::Peer killed(peer, args);
    ASSERT_TRUE(killed.started());
    (void)killed.wait();
    EXPECT_EQ(killed.endingSignal(), SIGKILL) << peer << " was not killed";
}

// The look that settles a killed restore's folder may itself be killed, the
// program ended again at its next start. The look after takes it up where it
// stopped, so that no table is left in the folder untold.
TEST_F(BackupRestoreTest, ASettlingKilledHalfWayIsTakenUpAtTheNextLook)
{
    const std::string zipPath = backup();
    const struct {
        int killingMove;  // 19 tables go aside (moves 1 to 19), then 19 come in
        bool restored;
        int settlingKilledAt;  // the move of the look's own moves
    } cases[] = {{10, false, 1}, {10, false, 5}, {19 + 8, true, 1}, {19 + 8, true, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.killingMove) + " " + std::to_string(c.settlingKilledAt));
        TempDir other;
        testing::writeDatabase(other.path(), 2);
        const auto before = snapshot(other.path());
        runKilled("RestoreKilledAtMove", {zipPath, other.path(), std::to_string(c.killingMove)});
        runKilled("SettlingKilledAtMove", {other.path(), std::to_string(c.settlingKilledAt)});

        const auto told = recoverInterruptedRestores(other.path());
        ASSERT_TRUE(told.has_value()) << "the folder was passed over";
        EXPECT_TRUE(told->settled) << told->told;
        for (const auto& [name, bytes] : before) {
            if (!name.ends_with(".dbf")) continue;
            ASSERT_TRUE(fs::exists(other / name)) << name << " is missing";
            EXPECT_EQ(other.read(name), c.restored ? db_.read(name) : bytes) << name;
        }
        EXPECT_EQ(listDirButStaleMark(other.path()), listDirButStaleMark(db_.path())) << "a folder was left";
        EXPECT_EQ(recoverInterruptedRestores(other.path()), std::nullopt) << "told twice";
    }
}

// The notes of unfinished work that ended programs left beside the tables a
// restore replaces (a save or a delete of a case, a Pasquill load, a delete
// of a key) go with those tables: a start would finish that work on the
// restored ones. A restore that fails, or is killed before its tables went
// in, puts them back with the tables. The notes beside a table the archive
// does not hold, and one of work still running, stay.
TEST_F(BackupRestoreTest, LeftWorkNotesGoWithTheTablesTheyStandBeside)
{
    vldx::testing::ZipEntries entries;
    for (const char* tableClass : {"MAIN", "PASQUILL", "LINK"}) {
        const std::string file = tables::findDatabaseTable(tableClass)->fileName;
        entries.emplace_back(file, readFile(*files::findInDir(db_.path(), file)));
    }
    const std::string zipPath = io_ / "part.zip";
    vldx::testing::writeStoredZip(zipPath, entries);
    const auto notesIn = [](const std::string& dir) {
        std::map<std::string, std::string> notes;
        for (const std::string& name : listDir(dir))
            if (name.starts_with(".casesave-") || name.starts_with(".casedelete-") || name.starts_with(".pasqload-") ||
                name.starts_with(".keydelete-"))
                notes[name] = readFile(dir + "/" + name);
        return notes;
    };
    const struct {
        int failingMove = 0;  // 3 tables go aside, then 4 notes, then 3 tables come in
        int killingMove = 0;
        bool restored = true;
    } cases[] = {{}, {.failingMove = 9, .restored = false}, {.killingMove = 6, .restored = false}, {.killingMove = 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.failingMove) + " " + std::to_string(c.killingMove));
        TempDir other;
        testing::writeDatabase(other.path(), 2);
        for (const char* prefix :
             {".casesave-", ".casedelete-", ".pasqload-", ".keydelete-link-", ".keydelete-resp-"}) {
            auto left = files::WorkNote::write(other.path(), prefix, std::string("left by ") + prefix);
            ASSERT_TRUE(left);
            left.value().release();
        }
        auto running = files::WorkNote::write(other.path(), ".casesave-", "running");
        ASSERT_TRUE(running);
        const auto before = notesIn(other.path());
        ASSERT_EQ(before.size(), 6u);

        if (c.killingMove != 0) {
            runKilled("RestoreKilledAtMove", {zipPath, other.path(), std::to_string(c.killingMove)});
            ASSERT_TRUE(recoverInterruptedRestores(other.path()).has_value());
        } else {
            TestSystem system;
            system.failingMove = c.failingMove;
            EXPECT_EQ(restoreBackup(zipPath, other.path(), 0, system).restored(), c.restored);
        }
        auto expected = before;
        if (c.restored)
            std::erase_if(expected, [](const auto& note) {
                return note.second != "running" && !note.first.starts_with(".keydelete-resp-");
            });
        EXPECT_EQ(notesIn(other.path()), expected);
        EXPECT_EQ(readFile(*files::findInDir(other.path(), entries.front().first)) == entries.front().second,
                  c.restored);
    }
}

// A table the folder holds that the database directory has too, where none
// should be, stays on both sides: the folder is kept and named, and the
// user compares them.
TEST_F(BackupRestoreTest, ATableOnBothSidesStaysAndTheFolderIsNamed)
{
    const std::string folder = ".restore-" + std::to_string(std::numeric_limits<pid_t>::max()) + "-x";
    fs::create_directories(db_ / (folder + "/old"));
    fs::create_directories(db_ / (folder + "/new"));
    db_.write(folder + "/new/LINK.DBF", "a restored copy");
    db_.write(folder + "/.in", "");
    const std::string link = db_.read("Link.dbf");
    const auto told = recoverInterruptedRestores(db_.path());
    ASSERT_TRUE(told.has_value());
    EXPECT_FALSE(told->settled);
    EXPECT_NE(told->told.find("The folder " + (db_ / folder) + " stays."), std::string::npos) << told->told;
    EXPECT_NE(told->told.find("compare them before you delete the folder:\r\nLINK.DBF"), std::string::npos)
        << told->told;
    EXPECT_EQ(db_.read("Link.dbf"), link);
    EXPECT_EQ(db_.read(folder + "/new/LINK.DBF"), "a restored copy");
}

// A folder copied from a case-blind file system can hold a table under two
// spellings. Backup and restore then work on the file the windows open, not
// on the other one.
TEST_F(BackupRestoreTest, ATableUnderTwoSpellingsIsArchivedAndRestoredAsTheWindowsOpenIt)
{
    TempDir other;
    testing::writeDatabase(other.path(), 2);
    db_.write("LINK.DBF", other.read("Link.dbf"));
    const auto opened = [&] { return db_.read(files::fileNameOf(*files::findInDir(db_.path(), "Link.dbf"))); };
    const std::string before = opened();
    const std::string zipPath = backup();

    TempDir restored;
    testing::writeDatabase(restored.path(), 1);
    ASSERT_TRUE(restoreBackup(zipPath, restored.path(), 0).restored());
    EXPECT_EQ(restored.read("Link.dbf"), before);

    TempDir third;
    testing::writeDatabase(third.path(), 3);
    vldx::testing::writeStoredZip(io_ / "link.zip", {{"LINK.DBF", third.read("Link.dbf")}});
    const RestoreOutcome outcome = restoreBackup(io_ / "link.zip", db_.path(), 0);
    ASSERT_TRUE(outcome.restored()) << outcome.failure->text;
    EXPECT_EQ(opened(), third.read("Link.dbf"));
}

TEST_F(BackupRestoreTest, TheAerosolTableArchivedUnderTheBackupListsNameIsRestoredIntoItsFile)
{
    TempDir other;
    testing::writeDatabase(other.path(), 2);
    const std::string aersol = other.read("Aersol.dbf");
    ASSERT_NE(aersol, db_.read("Aersol.dbf"));
    vldx::testing::writeStoredZip(io_ / "ridude.zip", {{"RIDUDE.DBF", aersol}});
    const RestoreOutcome outcome = restoreBackup(io_ / "ridude.zip", db_.path(), 0);
    ASSERT_TRUE(outcome.restored()) << outcome.failure->text;
    EXPECT_EQ(outcome.notice, std::nullopt);
    EXPECT_EQ(db_.read("Aersol.dbf"), aersol);
    EXPECT_EQ(listDirButStaleMark(db_.path()).size(), 19u);  // no second file of the table
    EXPECT_EQ(outcome.restoredTables.count("RIDUDE"), 1u);
}

TEST_F(BackupRestoreTest, TheCaseTableOfTheOlderLayoutIsRestoredForTheStartUpToUpgrade)
{
    auto older = tables::findTable("MAIN")->layout();
    older.resize(kOlderCaseFieldCount);
    const std::string main = tableBytes(older);
    vldx::testing::writeStoredZip(io_ / "older.zip", {{"MAIN.DBF", main}});
    const RestoreOutcome outcome = restoreBackup(io_ / "older.zip", db_.path(), 0);
    ASSERT_TRUE(outcome.restored()) << outcome.failure->text;
    EXPECT_EQ(db_.read("Main.dbf"), main);
}

// The database folder takes a backup like any other, but never in the place
// of a table or an index there, in any spelling: the program would open the
// archive as that file.
TEST_F(BackupRestoreTest, ABackupNeverTakesThePlaceOfATableOrIndexOfTheDatabase)
{
    db_.write("Link.ntx", "an index");
    fs::create_symlink(db_ / "Main.dbf", io_ / "link.zip");
    const auto before = snapshot(db_.path());
    for (const std::string& target : {db_ / "Main.dbf", db_ / "MAIN.DBF", db_ / "main.dbf", db_ / "LINK.NTX",
                                      db_ / "Sevfrc2.ntx", db_ / "Isotopes.dbf", io_ / "link.zip"}) {
        SCOPED_TRACE(target);
        const auto failure = makeBackup(db_.path(), target, [](const std::string&) {});
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->title, "Zip Error!");
        EXPECT_EQ(failure->text, "Can't write the backup over a table or index of the database: " + target);
        EXPECT_TRUE(snapshot(db_.path()) == before) << "the database folder changed";
    }

    fs::create_directory(db_ / "backups");
    for (const std::string& target : {db_ / "V2-20240102.ZIP", db_ / "backups/V2-20240102.ZIP"}) {
        SCOPED_TRACE(target);
        const auto failure = makeBackup(db_.path(), target, [](const std::string&) {});
        ASSERT_EQ(failure, std::nullopt) << failure->text;
        const RestoreOutcome outcome = restoreBackup(target, db_.path(), 0);
        ASSERT_TRUE(outcome.restored()) << outcome.failure->text;
        for (const auto& [name, bytes] : before) {
            if (name == "Link.ntx") continue;
            EXPECT_EQ(db_.read(name), bytes) << name;
        }
    }
}

// In a folder the users of a database share, a restored table is as open to
// them as the one it replaces: no less (they could no longer write it) and
// no more.
TEST_F(BackupRestoreTest, RestoredTablesKeepTheAccessOfTheTablesTheyReplace)
{
    const std::string zipPath = backup();
    const std::map<std::string, fs::perms> modes = {
        {"Link.dbf", fs::perms(0660)}, {"Main.dbf", fs::perms(0666)}, {"Resp.dbf", fs::perms(0600)}};
    for (const auto& [name, mode] : modes) fs::permissions(db_ / name, mode);
    const RestoreOutcome outcome = restoreBackup(zipPath, db_.path(), 0);
    ASSERT_TRUE(outcome.restored()) << outcome.failure->text;
    const auto octal = [](fs::perms mode) {
        return (std::ostringstream() << std::oct << static_cast<int>(mode)).str();
    };
    for (const auto& [name, mode] : modes) EXPECT_EQ(octal(fs::status(db_ / name).permissions()), octal(mode)) << name;
}

}  // namespace
}  // namespace vldx::shell
