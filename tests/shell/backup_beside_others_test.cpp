// A backup beside other programs: writers of the tables it archives, a
// restore, another backup; and a backup killed on its way.

#include <gtest/gtest.h>

#include <signal.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/archive/et5.h"
#include "platform/runtime/process.h"
#include "platform/runtime/temp_dir.h"
#include "platform/runtime/text.h"
#include "shell/commands/backup_restore.h"
#include "shell/commands_fixture.h"
#include "support/peer.h"
#include "xbase/table.h"

namespace vldx::shell {
namespace {

using vldx::testing::TempDir;

// The bytes of the archive's entry.
std::string archived(const std::string& zipPath, const std::string& entry)
{
    TempDir out;
    archive::Et5LibraryHandle library;
    archive::et5Init(library);
    archive::Et5ArchiveHandle zip;
    if (!archive::et5ZipOpen(library.get(), zipPath, zip).ok()) return "(no archive)";
    if (!archive::et5ZipExtract(*zip, entry, out / "entry").ok()) return "(no entry)";
    return out.read("entry");
}

// Runs the other program once, at the first read of the backup for which
// `argsAt` gives its arguments.
struct OtherProgramWhileRead : Progress {
    std::string dir;
    std::function<std::optional<std::vector<std::string>>(std::uint64_t done)> argsAt;
    std::optional<int> exitCode;

    bool advance(std::uint64_t done, std::uint64_t) override
    {
        if (exitCode) return true;
        if (const auto args = argsAt(done)) {
            const process::ExitStatus ended = process::PosixLauncher().run(VLDX_OTHER_PROGRAM, *args, dir);
            exitCode = ended.started && !ended.signalled ? ended.exitCode : -1;
        }
        return true;
    }
};

class BackupBesideWritersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::writeDatabase(db_.path(), 1);
        // The aerosol table, archived first, over many reads of the backup.
        auto opened = xbase::Table::open(db_ / "Aersol.dbf", {.shared = false, .readOnly = false});
        ASSERT_TRUE(opened) << opened.status().toString();
        xbase::Table& table = *opened.value();
        for (int n = 3; n <= 400; ++n) {
            ASSERT_TRUE(table.append());
            for (int pos = 1; pos <= table.fieldCount(); ++pos) {
                const xbase::FieldInfo& field = table.field(pos);
                const Status put = field.type == xbase::FieldType::Character
                                       ? table.putString(pos, "R" + std::to_string(n) + "F" + std::to_string(pos))
                                       : table.putNumber(pos, n % 90);
                ASSERT_TRUE(put) << put.toString();
            }
        }
        // Where each text field lies in a record.
        std::size_t at = 1;
        for (int pos = 1; pos <= table.fieldCount(); ++pos) {
            const xbase::FieldInfo& field = table.field(pos);
            if (field.type == xbase::FieldType::Character)
                textFields_.push_back({pos, at, static_cast<std::size_t>(field.length)});
            at += static_cast<std::size_t>(field.length);
        }
        records_ = table.recCount();
        recordLength_ = table.recordLength();
        ASSERT_TRUE(table.close());
        aersol_ = db_.read("Aersol.dbf");
        headerLength_ = static_cast<unsigned char>(aersol_[8]) + 256u * static_cast<unsigned char>(aersol_[9]);
    }

    // The other program's change of the record that a read ending at `done`
    // cuts in two, in the text field it cuts: nothing where no such read is.
    std::optional<std::vector<std::string>> changeAcross(std::uint64_t done) const
    {
        if (done <= headerLength_ || done >= aersol_.size()) return std::nullopt;
        const std::uint64_t recno = (done - headerLength_) / recordLength_ + 1;
        const std::uint64_t inRecord = (done - headerLength_) % recordLength_;
        if (recno > records_) return std::nullopt;
        for (const TextField& field : textFields_) {
            if (field.at < inRecord && inRecord < field.at + field.length)
                return std::vector<std::string>{db_ / "Aersol.dbf", "change", std::to_string(recno),
                                                std::to_string(field.pos), std::string(field.length, 'X')};
        }
        return std::nullopt;
    }

    struct TextField {
        int pos;
        std::size_t at;
        std::size_t length;
    };
    TempDir db_;
    TempDir io_;
    std::vector<TextField> textFields_;
    std::string aersol_;
    std::uint64_t records_ = 0;
    std::uint64_t recordLength_ = 0;
    std::uint64_t headerLength_ = 0;
};

// Whatever another program changes while a table is read, the archive holds
// the table as it was before that change or as it is after it, never a
// record half old, half new, nor a count that no moment had; and that
// program's user hears of a change refused.
TEST_F(BackupBesideWritersTest, EachTableIsArchivedAsOfOneMoment)
{
    const struct {
        const char* what;
        std::function<std::optional<std::vector<std::string>>(std::uint64_t)> argsAt;
    } cases[] = {
        {"a record changed across a read", [&](std::uint64_t done) { return changeAcross(done); }},
        {"a record appended",
         [&](std::uint64_t done) -> std::optional<std::vector<std::string>> {
             if (done >= aersol_.size()) return std::nullopt;
             return std::vector<std::string>{db_ / "Aersol.dbf", "append", "3=APPENDED"};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db_.write("Aersol.dbf", aersol_);
        OtherProgramWhileRead writer;
        writer.dir = db_.path();
        writer.argsAt = c.argsAt;
        const std::string zipPath = io_ / "V2-20240102.ZIP";
        const auto failure = makeBackup(
            db_.path(), zipPath, [](const std::string&) {}, &writer);
        ASSERT_EQ(failure, std::nullopt) << failure->text;
        ASSERT_TRUE(writer.exitCode.has_value()) << "the other program never ran";
        // 3: "locked", as that program tells its user.
        EXPECT_TRUE(*writer.exitCode == 0 || *writer.exitCode == 3) << *writer.exitCode;
        const std::string inArchive = archived(zipPath, "AERSOL.DBF");
        const std::string after = db_.read("Aersol.dbf");
        EXPECT_TRUE(inArchive == aersol_ || inArchive == after)
            << "the archive holds a table of no moment (" << inArchive.size() << " bytes; " << aersol_.size()
            << " before, " << after.size() << " after)";
    }
}

// Backs DIR up into ARCHIVE and stops at the N-th table it begins ("table")
// or at its N-th read ("read") until the test lets go or kills it; then says
// 'y' for a backup written, 'n' for a failure.
VLDX_PEER(BackupStopped)(const vldx::testing::PeerArgs& args, vldx::testing::PeerIo& io)
{
    const bool atTable = args.at(2) == "table";
    const int at = std::stoi(args.at(3));
    const auto stop = [&io] {
        io.sendByte('s');
        (void)io.readByte();
    };
    struct StopAtRead : Progress {
        std::function<void()> stop;
        int reads = 0;
        int at = 0;
        bool advance(std::uint64_t, std::uint64_t) override
        {
            if (++reads == at) stop();
            return true;
        }
    } reads;
    reads.stop = stop;
    reads.at = atTable ? 0 : at;
    int tables = 0;
    const auto failure = makeBackup(
        args.at(0), args.at(1),
        [&](const std::string& text) {
            if (atTable && text.starts_with(compressingText("")) && ++tables == at) stop();
        },
        &reads);
    io.sendByte(failure ? 'n' : 'y');
    return 0;
}

// Restores ARCHIVE into DIR, says 'r' (or 'n' when refused) and holds the
// restored tables, as until their reindex, until the test lets go.
VLDX_PEER(RestoreHeld)(const vldx::testing::PeerArgs& args, vldx::testing::PeerIo& io)
{
    const RestoreOutcome outcome = restoreBackup(args.at(0), args.at(1), 0);
    io.sendByte(outcome.restored() ? 'r' : 'n');
    (void)io.readByte();
    return 0;
}

class BackupBesideOthersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::writeDatabase(db_.path(), 1);
        for (const auto* table : testing::backupTables())
            tables_[text::upper1252(table->fileName)] = db_.read(table->fileName);
    }
    // Every table of the archive as the database holds it at the start.
    void expectTheDatabaseAsItWas(const std::string& zipPath)
    {
        for (const auto& [name, bytes] : tables_) EXPECT_TRUE(archived(zipPath, name) == bytes) << name;
    }

    TempDir db_;
    TempDir io_;
    std::map<std::string, std::string> tables_;
};

// A restore never replaces tables that a backup has still to read, which
// would make it an archive of two databases, and a backup never reads the
// tables of a restore whose indexes are not rebuilt yet: the later of the
// two is refused and says why, and an earlier archive stays.
TEST_F(BackupBesideOthersTest, ABackupAndARestoreAtOnceNeverMix)
{
    TempDir other;
    testing::writeDatabase(other.path(), 2);
    const std::string otherZip = io_ / "other.zip";
    ASSERT_EQ(makeBackup(other.path(), otherZip, [](const std::string&) {}), std::nullopt);
    const std::string zipPath = io_ / "V2-20240102.ZIP";
    {
        vldx::testing::Peer backup("BackupStopped", {db_.path(), zipPath, "table", "10"});
        ASSERT_EQ(backup.readByte(), 's');
        const RestoreOutcome restore = restoreBackup(otherZip, db_.path(), 0);
        ASSERT_FALSE(restore.restored());
        const std::string refused = "These tables are open in another program; nothing was restored:\r\n";
        EXPECT_EQ(restore.failure->text.substr(0, refused.size()), refused) << restore.failure->text;
        backup.sendByte('g');
        EXPECT_EQ(backup.readByte(), 'y');
        expectTheDatabaseAsItWas(zipPath);
    }
    const std::string written = io_.read("V2-20240102.ZIP");
    vldx::testing::Peer restore("RestoreHeld", {otherZip, db_.path()});
    ASSERT_EQ(restore.readByte(), 'r');
    const auto failure = makeBackup(db_.path(), zipPath, [](const std::string&) {});
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->title, "Zip Error!");
    const std::string refused = "Can't read: " + (db_ / "Aersol.dbf") + ": opened exclusively by another user\r\n";
    EXPECT_EQ(failure->text.substr(0, refused.size()), refused) << failure->text;
    EXPECT_EQ(io_.read("V2-20240102.ZIP"), written);
}

// Two backups into one archive at once: each is written whole, the later
// one stays, and nothing else is left.
TEST_F(BackupBesideOthersTest, TwoBackupsIntoOneArchiveAtOnceLeaveOneWholeArchive)
{
    const std::string zipPath = io_ / "V2-20240102.ZIP";
    vldx::testing::Peer backup("BackupStopped", {db_.path(), zipPath, "table", "10"});
    ASSERT_EQ(backup.readByte(), 's');
    const auto failure = makeBackup(db_.path(), zipPath, [](const std::string&) {});
    EXPECT_EQ(failure, std::nullopt) << failure->text;
    backup.sendByte('g');
    EXPECT_EQ(backup.readByte(), 'y');
    expectTheDatabaseAsItWas(zipPath);
    EXPECT_EQ(testing::listDir(io_.path()), std::vector<std::string>{"V2-20240102.ZIP"});
}

// A backup killed on its way keeps the archive of that name from before,
// and the next backup into that archive takes away what it left.
TEST_F(BackupBesideOthersTest, AKilledBackupKeepsTheEarlierArchive)
{
    const std::string zipPath = io_.write("V2-20240102.ZIP", "the archive of yesterday");
    vldx::testing::Peer backup("BackupStopped", {db_.path(), zipPath, "read", "3"});
    ASSERT_EQ(backup.readByte(), 's');
    backup.kill();
    EXPECT_EQ(backup.endingSignal(), SIGKILL);
    EXPECT_EQ(io_.read("V2-20240102.ZIP"), "the archive of yesterday");
    ASSERT_EQ(makeBackup(db_.path(), zipPath, [](const std::string&) {}), std::nullopt);
    EXPECT_EQ(testing::listDir(io_.path()), std::vector<std::string>{"V2-20240102.ZIP"});
    expectTheDatabaseAsItWas(zipPath);
}

}  // namespace
}  // namespace vldx::shell
