#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/runtime/files.h"
#include "platform/runtime/search_path.h"
#include "platform/runtime/temp_dir.h"
#include "shell/commands/reindex.h"
#include "shell/commands_fixture.h"
#include "support/example_sandbox.h"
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

TEST_F(ReindexTest, BuildsTheTwentyIndexesInOrderWithOneAdvancePerRecord)
{
    std::vector<std::string> texts;
    std::uint32_t expectedAdvances = 0, advances = 0;
    const auto failures = reindexAll({[&](const ReindexStep& step, std::uint32_t records) {
                                          texts.emplace_back(step.text);
                                          expectedAdvances += records;
                                      },
                                      [&] { ++advances; }});
    EXPECT_EQ(failures, std::vector<ReindexFailure>{});

    ASSERT_EQ(texts.size(), 20u);
    EXPECT_EQ(texts.front(), "Reindexing SEVFRC.DBF Index 1 ...");
    EXPECT_EQ(texts[1], "Reindexing SEVFRC.DBF Index 2 ...");
    EXPECT_EQ(texts.back(), "Reindexing MAINPACK.DBF ...");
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
    EXPECT_GT(expectedAdvances, 0u);
    EXPECT_EQ(advances, expectedAdvances);
    for (const ReindexStep& step : reindexSteps()) EXPECT_TRUE(hasIndex(step.baseName)) << step.baseName;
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
    ASSERT_TRUE(browser->seek(key).isOk());
    EXPECT_FALSE(browser->found());

    EXPECT_EQ(reindexAll(), std::vector<ReindexFailure>{});
    ASSERT_TRUE(browser->seek(key).isOk());
    EXPECT_TRUE(browser->found());
    EXPECT_EQ(browser->recNo(), 1u);
}

TEST_F(ReindexTest, AMissingTableAndAnUnwritableIndexAreNamedAndTheOthersAreRebuilt)
{
    fs::remove(db_ / "Resp.dbf");
    fs::create_directory(db_ / "PARAM.NTX");  // stands where the index file must be written
    const auto failures = reindexAll();
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].name, "RESP.DBF");
    EXPECT_EQ(failures[1].name, "Param.ntx");
    for (const ReindexStep& step : reindexSteps()) {
        if (step.baseName != "Resp" && step.baseName != "Param") {
            EXPECT_TRUE(hasIndex(step.baseName)) << step.baseName;
        }
    }
    const auto report = reindexReport(failures);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->title, "Reindex");
    EXPECT_EQ(report->kind, BoxKind::Warning);
    EXPECT_EQ(report->text.rfind("These files were not reindexed:\r\nRESP.DBF: ", 0), 0u);
    EXPECT_NE(report->text.find("\r\nParam.ntx: "), std::string::npos);
}

TEST_F(ReindexTest, ATableHeldByAnotherProgramKeepsItsIndexAndIsReportedInUse)
{
    const std::string sevfrc = db_ / "Sevfrc.dbf";
    ASSERT_TRUE(xbase::Table::open(sevfrc).value()->createIndex("Sevfrc", "accname").isOk());
    const std::string oldIndex = db_.read("Sevfrc.ntx");

    std::vector<ReindexFailure> failures;
    {
        OtherProgram holder(sevfrc);
        ASSERT_TRUE(holder.holds());
        failures = reindexAll();
    }
    EXPECT_EQ(failures, (std::vector<ReindexFailure>{{"SEVFRC.DBF", "in use"}}));
    EXPECT_EQ(db_.read("Sevfrc.ntx"), oldIndex);
    EXPECT_FALSE(hasIndex("Sevfrc2"));
    EXPECT_TRUE(hasIndex("Rfrac"));
    EXPECT_EQ(reindexReport(failures)->text, "These files were not reindexed:\r\nSEVFRC.DBF: in use");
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
    EXPECT_TRUE(reindexWindowOffersCancel(false));
    EXPECT_FALSE(reindexWindowOffersCancel(true));
}

}  // namespace
}  // namespace vldx::shell
