#include <gtest/gtest.h>

#include <filesystem>

#include "platform/archive/et5.h"
#include "platform/archive/zip_fixture.h"
#include "platform/runtime/temp_dir.h"
#include "shell/commands/backup_restore.h"
#include "shell/commands_fixture.h"

namespace vldx::shell {
namespace {

namespace fs = std::filesystem;
using testing::listDir;
using vldx::testing::TempDir;

std::vector<std::string> entriesOf(const std::string& zipPath) {
  archive::Et5LibraryHandle library;
  archive::et5Init(library);
  archive::Et5ArchiveHandle zip;
  std::vector<std::string> names;
  if (archive::et5ZipOpen(library.get(), zipPath, zip).ok()) archive::et5ZipEntries(*zip, names);
  return names;
}

TEST(BackupTexts, NamesAndWindowTexts) {
  EXPECT_EQ(defaultArchiveName(2024, 1, 2), "V2-20240102.ZIP");
  EXPECT_EQ(compressingText("/db/RESP.DBF"), "\r\nKomprimerar:\r\n/db/RESP.DBF");
  EXPECT_EQ(readyText("/io/V2-20240102.ZIP"), "\r\n/io/V2-20240102.ZIP Ready!\r\n");
  EXPECT_EQ(backupTableFiles().size(), 19u);
  EXPECT_EQ(backupTableFiles().front(), "AERSOL.DBF");
  EXPECT_EQ(backupTableFiles().back(), "SEVFRC.DBF");
}

class BackupRestoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(testing::backupTables().size(), 19u);
    testing::writeDatabase(db_.path(), 1);
  }
  std::string backup(std::vector<std::string>* shown = nullptr) {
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

TEST_F(BackupRestoreTest, RoundTripRestoresEveryTableByteForByte) {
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
  EXPECT_EQ(listDir(other.path()).size(), 19u);  // no second spelling, no staging folder
}

TEST_F(BackupRestoreTest, MissingTableFailsTheBackupAndKeepsTheOldArchive) {
  const std::string zipPath = io_.write("V2-20240102.ZIP", "the archive of yesterday");
  fs::remove(db_ / "Resp.dbf");
  const auto failure = makeBackup(db_.path(), zipPath, [](const std::string&) {});
  EXPECT_EQ(failure, (Message{"Zip Error!", "Can't find: " + (db_ / "RESP.DBF"), BoxKind::Error}));
  EXPECT_EQ(io_.read("V2-20240102.ZIP"), "the archive of yesterday");
  EXPECT_EQ(listDir(io_.path()), std::vector<std::string>{"V2-20240102.ZIP"});
}

TEST_F(BackupRestoreTest, CraftedArchiveWritesNothingOutsideTheDatabaseDirectory) {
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
                                          {"resp.dbf", resp}});

  const RestoreOutcome outcome = restoreBackup(zipPath, dbDir, 0);
  ASSERT_TRUE(outcome.restored()) << outcome.failure->text;
  EXPECT_EQ(listDir(dbDir), std::vector<std::string>{"RESP.DBF"});
  EXPECT_EQ(listDir(outer.path()), std::vector<std::string>{"db"});
  ASSERT_TRUE(outcome.notice.has_value());
  EXPECT_EQ(*outcome.notice, (Message{"Restore",
                                      "These files of the Zip file were not restored:\r\n../x\r\n" +
                                          absolute + "\r\nreadme.txt\r\nsub/RESP.DBF",
                                      BoxKind::Warning}));
}

TEST_F(BackupRestoreTest, RefusedRestoresLeaveTheDatabaseAsItWas) {
  // The platform's error box with its standard title.
  const std::string kStandardTitle = "The Vorlandex2 package";
  const std::string zipPath = backup();
  vldx::testing::writeStoredZip(io_ / "notables.zip", {{"readme.txt", "hello"}});
  vldx::testing::writeStoredZip(io_ / "badtable.zip", {{"MAIN.DBF", "not a table"}});
  io_.write("junk.zip", "this is no zip file at all");
  const std::string before = db_.read("Main.dbf");

  const struct {
    std::string archive;
    int openWindows;
    std::string title;
    std::string textStart;
  } cases[] = {
      {zipPath, 1, "Database Error!", "Close all windows and try again!"},
      {io_ / "none.zip", 0, kStandardTitle, "Can't find Zip file: " + (io_ / "none.zip")},
      {io_ / "junk.zip", 0, kStandardTitle, "The Zip file is damaged: " + (io_ / "junk.zip")},
      {io_ / "notables.zip", 0, kStandardTitle, "The Zip file holds no tables: " + (io_ / "notables.zip")},
      {io_ / "badtable.zip", 0, kStandardTitle, "The Zip file holds a damaged table: MAIN.DBF"},
  };
  for (const auto& c : cases) {
    const RestoreOutcome outcome = restoreBackup(c.archive, db_.path(), c.openWindows);
    ASSERT_FALSE(outcome.restored()) << c.archive;
    EXPECT_EQ(outcome.failure->title, c.title);
    EXPECT_EQ(outcome.failure->text.rfind(c.textStart, 0), 0u) << outcome.failure->text;
    EXPECT_EQ(outcome.failure->kind, BoxKind::Error);
    EXPECT_EQ(db_.read("Main.dbf"), before);
    EXPECT_EQ(listDir(db_.path()).size(), 19u) << c.archive;
  }
}

}  // namespace
}  // namespace vldx::shell
