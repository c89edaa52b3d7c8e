#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>

#include "platform/runtime/files.h"
#include "platform/runtime/process.h"
#include "platform/runtime/search_path.h"
#include "platform/runtime/temp_dir.h"
#include "shell/commands/reindex.h"
#include "shell/commands_fixture.h"
#include "support/example_sandbox.h"
#include "support/peer.h"
#include "support/progress_sink.h"
#include "support/table_servers.h"
#include "tables/registry.h"
#include "tables/run_settings.h"
#include "tables/table_server.h"
#include "xbase/table.h"

namespace vldx::shell {
namespace {

namespace fs = std::filesystem;
using testing::OtherProgram;
using vldx::testing::TempDir;

// A copy of the example database, on the table search path, without its
// index files so that each test sees what the rebuild writes.
class ReindexTest : public ::testing::Test {
protected:
    bool hasIndex(std::string_view baseName) const
    {
        return files::findInDir(db_.path(), std::string(baseName) + ".ntx").has_value();
    }

    vldx::testing::ExampleSandbox db_{{.indexes = false}};
};

TEST_F(ReindexTest, BuildsTheTwentyIndexesInOrderTellingEachBuildsProgress)
{
    std::vector<std::string> texts;
    struct Build {
        std::size_t firstCall;
        std::uint64_t records;
    };
    std::vector<Build> builds;
    vldx::testing::ProgressSink sink;
    const ReindexOutcome outcome = reindexAll({[&](const ReindexStep& step, std::uint32_t records) {
                                                   texts.emplace_back(step.text);
                                                   builds.push_back({sink.calls.size(), records});
                                               },
                                               &sink});
    EXPECT_EQ(outcome.failures, std::vector<ReindexFailure>{});
    EXPECT_EQ(outcome.rebuilt, 20u);
    EXPECT_FALSE(outcome.stopped);
    EXPECT_EQ(reindexReport(outcome), std::nullopt);

    ASSERT_EQ(texts.size(), 20u);
    EXPECT_EQ(
        texts,
        (std::vector<std::string>{
            "Reindexing SEVFRC.DBF Index 1 ...", "Reindexing SEVFRC.DBF Index 2 ...", "Reindexing RFRAC.DBF ...",
            "Reindexing RESP.DBF ...",           "Reindexing RADIST.DBF ...",         "Reindexing PASQUILL.DBF ...",
            "Reindexing PARAM.DBF ...",          "Reindexing PACKAGE.DBF ...",        "Reindexing NORMAL.DBF ...",
            "Reindexing MATERIAL.DBF ...",       "Reindexing LINK.DBF ...",           "Reindexing ECONOMIC.DBF ...",
            "Reindexing RIDUDE.DBF ...",         "Reindexing ARATMZ.DBF ...",         "Reindexing COUNTRY.DBF ...",
            "Reindexing DEFINE.DBF ...",         "Reindexing MAIN.DBF ...",           "Reindexing MAINLINK.DBF ...",
            "Reindexing MAINNORM.DBF ...",       "Reindexing MAINPACK.DBF ...",
        }));
    // Each build tells its records read, then its entries written, up to twice
    // its records; before each table's open (nineteen), nothing of nothing.
    const auto between = std::count(sink.calls.begin(), sink.calls.end(), std::pair<std::uint64_t, std::uint64_t>{});
    EXPECT_EQ(between, 19);
    for (std::size_t b = 0; b < builds.size(); ++b) {
        const std::size_t end = b + 1 < builds.size() ? builds[b + 1].firstCall : sink.calls.size();
        std::uint64_t done = 0;
        for (std::size_t c = builds[b].firstCall; c < end; ++c) {
            const auto [d, t] = sink.calls[c];
            if (t == 0) continue;
            EXPECT_EQ(t, 2 * builds[b].records) << texts[b];
            EXPECT_GE(d, done) << texts[b];
            done = d;
        }
        EXPECT_EQ(done, 2 * builds[b].records) << texts[b];
    }
    for (const ReindexStep& step : reindexSteps()) EXPECT_TRUE(hasIndex(step.baseName)) << step.baseName;
}

// Stopped before a table's open, while a build reads its records or writes
// its pages, or at the last moment: each index file is either rebuilt or, as
// are all after the stop, byte for byte as it was, nothing is left beside
// them, and the box names those not rebuilt.
TEST_F(ReindexTest, AStopLeavesEachIndexRebuiltOrAsItWas)
{
    vldx::testing::ProgressSink all;
    ASSERT_EQ(reindexAll({{}, &all}).failures, std::vector<ReindexFailure>{});
    std::map<std::string, std::string> rebuilt, old;
    for (const ReindexStep& step : reindexSteps()) {
        const std::string name = std::string(step.baseName) + ".ntx";
        const std::string path = *files::findInDir(db_.path(), name);
        rebuilt[name] = db_.read(files::fileNameOf(path));
        old[name] = "the old index of " + name;
    }
    const auto folder = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(db_.path())) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    };
    // Every table as it was, byte for byte: a stop leaves none half written.
    const auto tables = [&] {
        std::map<std::string, std::string> bytes;
        for (const auto& entry : fs::directory_iterator(db_.path())) {
            const std::string name = entry.path().filename();
            std::string ext = entry.path().extension();
            std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
            if (ext == ".dbf") bytes[name] = db_.read(name);
        }
        return bytes;
    };
    const std::size_t n = all.calls.size();
    for (const std::size_t stopAt : {std::size_t{1}, std::size_t{2}, std::size_t{3}, n / 3, n / 2, n - 1, n}) {
        SCOPED_TRACE("stopped at call " + std::to_string(stopAt) + " of " + std::to_string(n));
        for (const auto& [name, bytes] : old) std::ofstream(*files::findInDir(db_.path(), name)) << bytes;
        const std::vector<std::string> before = folder();
        const std::map<std::string, std::string> tablesBefore = tables();

        vldx::testing::ProgressSink sink;
        sink.stopAt = stopAt;
        const ReindexOutcome outcome = reindexAll({{}, &sink});
        EXPECT_TRUE(outcome.stopped);
        EXPECT_EQ(outcome.failures, std::vector<ReindexFailure>{});
        EXPECT_EQ(outcome.rebuilt + outcome.notRebuilt.size(), 20u);
        EXPECT_EQ(folder(), before);
        EXPECT_EQ(tables(), tablesBefore);
        std::set<std::string> notRebuilt(outcome.notRebuilt.begin(), outcome.notRebuilt.end());
        for (const auto& [name, bytes] : rebuilt) {
            const std::string now = db_.read(files::fileNameOf(*files::findInDir(db_.path(), name)));
            EXPECT_EQ(now, notRebuilt.count(name) ? old[name] : bytes) << name;
        }
        // The work's order: those not rebuilt are the last ones.
        for (std::size_t i = 0; i < outcome.notRebuilt.size(); ++i)
            EXPECT_EQ(outcome.notRebuilt[i], std::string(reindexSteps()[outcome.rebuilt + i].baseName) + ".ntx");
        const auto report = reindexReport(outcome);
        ASSERT_TRUE(report.has_value());
        EXPECT_EQ(report->title, "Reindex");
        std::string listed;
        for (const std::string& name : outcome.notRebuilt) listed += "\n" + name;
        EXPECT_EQ(report->text, "Stopped: " + std::to_string(outcome.rebuilt) +
                                    " of the 20 indexes were rebuilt. These are as they were before:" + listed);
    }
}

// After a restore, a stop keeps the mark that the indexes may not fit, says
// so, and leaves it for the next start; a whole rebuild then takes it away.
TEST_F(ReindexTest, AStopAfterARestoreKeepsTheMarkAndSaysSo)
{
    auto mark = markIndexesStale(db_.path());
    ASSERT_TRUE(mark);
    vldx::testing::ProgressSink sink;
    sink.stopAt = 2;
    const ReindexOutcome outcome = reindexAll({{}, &sink}, {}, &*mark);
    EXPECT_TRUE(outcome.stopped && outcome.staleLeft);
    const std::string text = reindexReport(outcome)->text;
    EXPECT_TRUE(text.ends_with("\n\nThe indexes not rebuilt may not fit the tables restored from the backup: "
                               "run Reindex All Files (menu: System) before you work with them. The next start of "
                               "the program rebuilds them too."))
        << text;
    mark->release();
    EXPECT_TRUE(indexesLeftStale(db_.path()));
    EXPECT_TRUE(reindexAll().complete());
    EXPECT_FALSE(indexesLeftStale(db_.path()));
}

// Another program of the DBFNTX family, a fresh process, builds three of
// the indexes as kinds of its own: our opens refuse them, and the rebuild
// writes this program's own in their place and says which it replaced.
TEST_F(ReindexTest, IndexesOfKindsAnotherProgramKeepsAreReplacedAndSaidSo)
{
    ASSERT_TRUE(reindexAll().complete());
    const auto file = [&](const std::string& name) { return *files::findInDir(db_.path(), name); };
    const auto table = [&](const char* tableClass) { return file(tables::findTable(tableClass)->fileName); };
    const struct {
        const char* tableClass;
        std::string table;
        std::string index;
        std::vector<std::string> build;
    } kinds[] = {
        {"LINK", table("LINK"), file("Link.ntx"), {"linkname", "unique"}},
        {"ARATMZ", table("ARATMZ"), file("Aratmz.ntx"), {"accname+nm", "for", "nm == \"1 \""}},
        {"SEVFRC", table("SEVFRC"), file("Sevfrc2.ntx"), {"accname+nm+Str(Nsev,2,0)+npop", "descending"}},
    };
    std::map<std::string, std::string> own;
    for (const auto& kind : kinds) {
        own[kind.index] = db_.read(files::fileNameOf(kind.index));
        std::vector<std::string> args{kind.table, "index", kind.index};
        args.insert(args.end(), kind.build.begin(), kind.build.end());
        ASSERT_TRUE(vldx::process::PosixLauncher().run(VLDX_OTHER_PROGRAM, args, db_.path()).ok()) << kind.index;
        auto server = vldx::testing::serverOf(kind.tableClass);
        ASSERT_TRUE(server && server->isOpen());
        EXPECT_EQ(server->indexStatus().code(), StatusCode::Unsupported) << server->indexStatus().toString();
    }

    const ReindexOutcome outcome = reindexAll();
    EXPECT_TRUE(outcome.complete());
    EXPECT_EQ(outcome.replaced,
              (std::vector<ReindexReplacement>{
                  {"Sevfrc2.ntx", "descending"}, {"Link.ntx", "UNIQUE"}, {"Aratmz.ntx", "FOR nm == \"1 \""}}));
    const auto report = reindexReport(outcome);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(*report, (Message{"Reindex",
                                "These indexes were of kinds another program keeps and are now this program's own, "
                                "with an entry for every record in ascending order:\nSevfrc2.ntx: descending\n"
                                "Link.ntx: UNIQUE\nAratmz.ntx: FOR nm == \"1 \"",
                                BoxKind::Information}));
    for (const auto& kind : kinds) {
        EXPECT_EQ(db_.read(files::fileNameOf(kind.index)), own[kind.index]) << kind.index;
        auto server = vldx::testing::serverOf(kind.tableClass);
        ASSERT_TRUE(server && server->isOpen());
        EXPECT_TRUE(server->indexStatus()) << server->indexStatus().toString();
    }
    EXPECT_TRUE(reindexAll().replaced.empty());
}

TEST_F(ReindexTest, AnInstanceOpenElsewhereSeesTheRebuiltIndex)
{
    // An index of the right name but a wrong key, as an outdated file would be.
    {
        auto table = xbase::Table::open(db_ / "Aratmz.dbf");
        ASSERT_TRUE(table.isOk());
        ASSERT_TRUE(table.value()->createIndex("Aratmz", "nm").isOk());
    }
    auto browser = vldx::testing::serverOf("ARATMZ");
    ASSERT_TRUE(browser && browser->isOpen());
    ASSERT_TRUE(browser->goTo(1).isOk());
    const std::string key = browser->getString("ACCNAME") + browser->getString("NM");
    // Refused, so that its seeks do not miss or hit the wrong record.
    EXPECT_EQ(browser->indexStatus().code(), StatusCode::Corrupt);

    EXPECT_EQ(reindexAll().failures, std::vector<ReindexFailure>{});
    ASSERT_TRUE(browser->indexStatus().isOk());
    ASSERT_TRUE(browser->setOrder(1).isOk());
    ASSERT_TRUE(browser->seek(key).isOk());
    EXPECT_TRUE(browser->found());
    EXPECT_EQ(browser->recNo(), 1u);
}

TEST_F(ReindexTest, AMissingTableAndAnUnwritableIndexAreNamedAndTheOthersAreRebuilt)
{
    fs::remove(db_ / "Resp.dbf");
    // Folders stand where index files must be written: the second of SEVFRC's
    // two indexes, built after the first on one open, is named too.
    fs::create_directory(db_ / "PARAM.NTX");
    fs::create_directory(db_ / "Sevfrc.ntx");
    const ReindexOutcome outcome = reindexAll();
    const std::vector<ReindexFailure>& failures = outcome.failures;
    ASSERT_EQ(failures.size(), 4u);
    EXPECT_EQ(failures[0].name, "Sevfrc.ntx");
    EXPECT_EQ(failures[0].reason.find("Sevfrc.ntx"), std::string::npos) << "named twice: " << failures[0].reason;
    EXPECT_EQ(failures[1],
              (ReindexFailure{"Sevfrc2.ntx", "not rebuilt, as the rebuild of its table stopped at Sevfrc.ntx"}));
    EXPECT_EQ(failures[2].name, "RESP.DBF");
    EXPECT_EQ(failures[3].name, "PARAM.NTX");  // as the folder names it
    EXPECT_FALSE(hasIndex("Sevfrc2"));
    for (const ReindexStep& step : reindexSteps()) {
        if (step.baseName != "Resp" && step.baseName != "Param" && step.baseName != "Sevfrc" &&
            step.baseName != "Sevfrc2") {
            EXPECT_TRUE(hasIndex(step.baseName)) << step.baseName;
        }
    }
    const auto report = reindexReport(outcome);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->title, "Reindex");
    EXPECT_EQ(report->kind, BoxKind::Warning);
    EXPECT_EQ(report->text.rfind("These files were not reindexed:\nSevfrc.ntx: ", 0), 0u);
    EXPECT_NE(report->text.find("\nRESP.DBF: "), std::string::npos);
    EXPECT_NE(report->text.find("\nPARAM.NTX: "), std::string::npos);
}

// The table is named as its folder spells it, for the user to find it.
TEST_F(ReindexTest, ATableHeldByAnotherProgramKeepsItsIndexAndIsReportedInUse)
{
    const std::string sevfrc = db_ / "Sevfrc.dbf";
    ASSERT_TRUE(xbase::Table::open(sevfrc).value()->createIndex("Sevfrc", "accname").isOk());
    const std::string oldIndex = db_.read("Sevfrc.ntx");

    ReindexOutcome outcome;
    {
        OtherProgram holder(sevfrc);
        ASSERT_TRUE(holder.holds());
        outcome = reindexAll();
    }
    EXPECT_EQ(outcome.failures, (std::vector<ReindexFailure>{{"Sevfrc.dbf", "in use by another program"}}));
    EXPECT_EQ(db_.read("Sevfrc.ntx"), oldIndex);
    EXPECT_FALSE(hasIndex("Sevfrc2"));
    EXPECT_TRUE(hasIndex("Rfrac"));
    EXPECT_EQ(reindexReport(outcome)->text, "These files were not reindexed:\nSevfrc.dbf: in use by another program");
}

// Another program that opens SEVFRC between its two builds keeps the second
// as it was; the first, rebuilt by then, is not among those named.
TEST_F(ReindexTest, ATableTakenBetweenItsBuildsNamesTheIndexLeftAsItWas)
{
    std::optional<OtherProgram> holder;
    const ReindexOutcome outcome = reindexAll({[&](const ReindexStep& step, std::uint32_t) {
        if (step.baseName == "Sevfrc2") {
            holder.emplace(db_ / "Sevfrc.dbf");
            EXPECT_TRUE(holder->holds());
        } else {
            holder.reset();
        }
    }});
    holder.reset();
    EXPECT_EQ(outcome.failures,
              (std::vector<ReindexFailure>{{"Sevfrc2.ntx", "Sevfrc.dbf: in use by another program"}}));
    EXPECT_EQ(outcome.rebuilt, reindexSteps().size() - 1);
    EXPECT_TRUE(hasIndex("Sevfrc"));
    EXPECT_FALSE(hasIndex("Sevfrc2"));
    EXPECT_EQ(reindexReport(outcome)->text,
              "These files were not reindexed:\nSevfrc2.ntx: Sevfrc.dbf: in use by another program");
}

// The box names each index as its folder does, whatever the letter case of
// the base name the rebuild writes it under (Main.ntx, not MAIN.ntx), and
// breaks its lines as every box of ours does.
TEST(ReindexReport, NamesTheIndexFilesAsTheFolderDoes)
{
    vldx::testing::ExampleSandbox db;  // with the example's own index files
    vldx::testing::ProgressSink sink;
    sink.stopAt = 1;
    const ReindexOutcome outcome = reindexAll({{}, &sink});
    std::vector<std::string> onDisk;
    for (const ReindexStep& step : reindexSteps())
        onDisk.push_back(files::fileNameOf(*files::findInDir(db.path(), std::string(step.baseName) + ".ntx")));
    EXPECT_EQ(outcome.notRebuilt, onDisk);
    const std::string text = reindexReport(outcome)->text;
    EXPECT_NE(text.find("\nMain.ntx\nMainlink.ntx\nMainnorm.ntx\nMainpack.ntx"), std::string::npos) << text;
    EXPECT_EQ(text.find('\r'), std::string::npos) << text;
}

// A program of the DBFNTX family with the table open, its open marked with
// flock() as theirs are: a process of its own, until its input closes.
VLDX_PEER(OpenAsTheFamilyDoes)(const vldx::testing::PeerArgs& args, vldx::testing::PeerIo& io)
{
    const int fd = ::open(args.at(0).c_str(), O_RDWR | O_CLOEXEC);
    io.sendByte(fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) == 0 ? 'y' : 'n');
    (void)io.readByte();
    return 0;
}

// Such a program appending to LINK would go on in the old Link.ntx: the
// rebuild of LINK's index is refused, said so, and the file stays.
TEST_F(ReindexTest, ATableAProgramOfTheFamilyHasOpenKeepsItsIndex)
{
    ASSERT_TRUE(reindexAll().complete());
    const std::string index = *files::findInDir(db_.path(), "Link.ntx");
    ReindexOutcome outcome;
    struct stat before {};
    ASSERT_EQ(::stat(index.c_str(), &before), 0);
    {
        vldx::testing::Peer family("OpenAsTheFamilyDoes", {*files::findInDir(db_.path(), "Link.dbf")});
        ASSERT_EQ(family.readByte(), 'y');
        outcome = reindexAll();
        family.closeInput();
        family.wait();
    }
    EXPECT_EQ(outcome.failures, (std::vector<ReindexFailure>{{"Link.dbf", "in use by another program"}}));
    struct stat after {};
    ASSERT_EQ(::stat(index.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "Link.ntx was replaced";
    EXPECT_EQ(reindexReport(outcome)->text, "These files were not reindexed:\nLink.dbf: in use by another program");
    EXPECT_EQ(outcome.rebuilt, reindexSteps().size() - 1);
}

TEST(ReindexSteps, RebuildEveryTableOfTheDatabaseOnOneOpen)
{
    std::vector<std::string> rebuilt;
    for (const ReindexStep& step : reindexSteps()) {
        if (rebuilt.empty() || rebuilt.back() != step.tableClass) rebuilt.emplace_back(step.tableClass);
    }
    std::sort(rebuilt.begin(), rebuilt.end());
    std::vector<std::string> tables;
    for (const tables::DatabaseTable& table : tables::databaseTables()) tables.push_back(table.description->className);
    std::sort(tables.begin(), tables.end());
    EXPECT_EQ(rebuilt, tables);
}

TEST(ReindexSteps, AgreeWithTheIndexesTheTableServersAttach)
{
    std::size_t built = 0;
    for (const tables::TableDescription* table : tables::allTables()) {
        for (const tables::IndexEntry& index : table->indexes) built += !index.reindexBaseName.empty();
    }
    EXPECT_EQ(built, reindexSteps().size());
    for (const ReindexStep& step : reindexSteps()) {
        const tables::TableDescription* table = tables::findTable(step.tableClass);
        ASSERT_NE(table, nullptr) << step.tableClass;
        bool found = false;
        for (const tables::IndexEntry& index : table->indexes) {
            found = found || (index.reindexBaseName == step.baseName && index.reindexKey == step.key);
        }
        EXPECT_TRUE(found) << step.baseName;
    }
}

TEST(ReindexQuestion, AskedAndForcedForms)
{
    EXPECT_EQ(reindexQuestion(false), (Message{"Reindex", "Do You want to Reindex Data?", BoxKind::YesNo}));
    EXPECT_EQ(reindexQuestion(true), (Message{"Reindex", "You MUST Reindex Data Now!", BoxKind::Question}));
}

}  // namespace
}  // namespace vldx::shell
