#include "shell/case_table_upgrade.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "platform/runtime/files.h"
#include "platform/runtime/search_path.h"
#include "shell/startup_settings.h"
#include "shell_fixture.h"
#include "support/faulty_files.h"
#include "support/status_check.h"
#include "tables/registry.h"
#include "tables/run_settings.h"

namespace vldx::shell {
namespace {

using vldx::testing::ShellFixture;

class CaseTableUpgradeTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        data_ = root_ + "/data/";
        makeDatabase(data_);
        mainPath_ = data_ + vldx::tables::findTable("MAIN")->fileName;
        // The older layout: the current one less its last three fields.
        auto layout = vldx::tables::findTable("MAIN")->layout();
        layout.resize(layout.size() - 3);
        ASSERT_TRUE(vldx::xbase::Table::create(mainPath_, layout).isOk());
        appendRecords(mainPath_, {{{"TITLE", "ZULU CASE"}, {"FORM", "1"}, {"LUSERACC", "Y"}},
                                  {{"TITLE", "ALPHA CASE"}, {"FORM", "2"}},
                                  {{"TITLE", "GONE CASE"}}});
        auto opened = vldx::xbase::Table::open(mainPath_, {false, false});
        ASSERT_TRUE(opened.isOk());
        vldx::testing::expectOk(opened.value()->goTo(3));
        vldx::testing::expectOk(opened.value()->deleteRecord());
        vldx::testing::expectOk(opened.value()->close());
        std::ofstream(data_ + "Main.ntx") << "an index of the older table";
    }

    std::string data_;
    std::string mainPath_;
};

TEST_F(CaseTableUpgradeTest, CopiesEveryLiveRecordAddsThreeBlankFieldsAndBuildsTheIndex)
{
    const UpgradeResult result = upgradeCaseTable(data_, program_);

    ASSERT_TRUE(result.status.isOk()) << result.status.toString();
    EXPECT_TRUE(result.upgraded);
    auto opened = vldx::xbase::Table::open(mainPath_, {true, true});
    ASSERT_TRUE(opened.isOk());
    auto& table = *opened.value();
    EXPECT_EQ(table.fieldCount(), 27);
    EXPECT_EQ(table.recCount(), 2u);
    EXPECT_EQ(column(mainPath_, "TITLE")[0].substr(0, 9), "ZULU CASE");
    EXPECT_EQ(column(mainPath_, "FORM")[1].substr(0, 1), "2");
    EXPECT_EQ(column(mainPath_, "LUSERACC")[0], "Y");
    for (const char* added : {"LUSERAGG", "LUSERESP", "LUSERAER"})
        for (const auto& value : column(mainPath_, added)) EXPECT_EQ(value, " ") << added;

    const auto index = vldx::files::findInDir(data_, "Main.ntx");
    ASSERT_TRUE(index.has_value());
    ASSERT_TRUE(table.attachIndex(*index).isOk());
    ASSERT_TRUE(table.setOrder(1).isOk());
    vldx::testing::expectOk(table.goTop());
    EXPECT_EQ(table.getString(table.fieldPos("TITLE")).substr(0, 10), "ALPHA CASE");
    EXPECT_FALSE(std::filesystem::exists(data_ + "MAINUPGR"));
}

// Another program of the family finds the order by the name its index
// carries, which a build takes from its file: the upgrade's must be the very
// index Reindex All Files writes for the case table.
TEST_F(CaseTableUpgradeTest, TheIndexIsTheOneReindexWrites)
{
    ASSERT_TRUE(upgradeCaseTable(data_, program_).upgraded);

    const std::string scratch = root_ + "/scratch/";
    std::filesystem::create_directories(scratch);
    std::filesystem::copy_file(mainPath_, scratch + "Main.dbf");
    const vldx::tables::IndexEntry& index = vldx::tables::findTable("MAIN")->indexes.at(0);
    auto copy = vldx::xbase::Table::open(scratch + "Main.dbf", {false, false});
    ASSERT_TRUE(copy.isOk());
    vldx::testing::expectOk(copy.value()->createIndex(index.reindexBaseName, index.reindexKey));
    vldx::testing::expectOk(copy.value()->close());
    const auto upgraded = vldx::files::findInDir(data_, "Main.ntx");
    const auto rebuilt = vldx::files::findInDir(scratch, "Main.ntx");
    ASSERT_TRUE(upgraded && rebuilt);
    EXPECT_TRUE(readFile(*upgraded) == readFile(*rebuilt));
}

// The program's folder copied from a case-blind file system.
TEST_F(CaseTableUpgradeTest, TheTemplateIsFoundWhateverTheCaseOfItsFolderAndName)
{
    std::filesystem::rename(program_ + "Resource/MAIN.DBF", program_ + "Resource/main.dbf");
    std::filesystem::rename(program_ + "Resource", program_ + "RESOURCE");

    const UpgradeResult result = upgradeCaseTable(data_, program_);

    ASSERT_TRUE(result.status.isOk()) << result.status.toString();
    EXPECT_TRUE(result.upgraded);
}

// A database folder shared by a group of analysts: the upgrade must neither
// take the group's write access away nor open the cases to everyone.
TEST_F(CaseTableUpgradeTest, TheUpgradedTableAndItsIndexKeepTheModeOfTheTableTheyReplace)
{
    namespace fs = std::filesystem;
    const fs::perms shared =
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write;
    fs::permissions(mainPath_, shared);

    const UpgradeResult result = upgradeCaseTable(data_, program_);

    ASSERT_TRUE(result.upgraded) << result.status.toString();
    EXPECT_TRUE(result.status.isOk()) << result.status.toString();
    EXPECT_EQ(fs::status(mainPath_).permissions(), shared);
    const auto index = vldx::files::findInDir(data_, "Main.ntx");
    ASSERT_TRUE(index.has_value());
    EXPECT_EQ(fs::status(*index).permissions(), shared);
}

// The new table is never put in place without its index: a start killed
// after that leaves no older index beside it, and one that could not index it
// changes nothing.
TEST_F(CaseTableUpgradeTest, AnIndexThatCannotBeBuiltLeavesTableAndIndexAsTheyWere)
{
    const std::string table = readFile(mainPath_), index = readFile(data_ + "Main.ntx");
    vldx::testing::FaultyFiles files;
    files.decide = [](const vldx::testing::FaultyFiles::Call& c) {
        const bool ofAnIndex = c.path.ends_with(".ntx") || c.path.ends_with(".NTX");
        return vldx::testing::FaultyFiles::Fault{
            .error = c.kind == vldx::testing::FaultyFiles::Kind::Write && ofAnIndex ? ENOSPC : 0};
    };
    vldx::tables::setFileAccess(&files);
    const UpgradeResult result = upgradeCaseTable(data_, program_);
    vldx::tables::setFileAccess(nullptr);

    EXPECT_FALSE(result.upgraded);
    EXPECT_FALSE(result.status.isOk());
    EXPECT_TRUE(readFile(mainPath_) == table) << "Main.dbf changed";
    EXPECT_TRUE(readFile(data_ + "Main.ntx") == index) << "Main.ntx changed";
    for (const auto& entry : std::filesystem::directory_iterator(data_))
        EXPECT_EQ(entry.path().stem().string().find("MAINUPGR"), std::string::npos) << entry.path();
}

TEST_F(CaseTableUpgradeTest, CurrentLayoutIsLeftAlone)
{
    makeTable("MAIN", mainPath_, {{{"TITLE", "NEW"}}});
    const std::string before = readFile(mainPath_);
    const UpgradeResult result = upgradeCaseTable(data_, program_);
    EXPECT_TRUE(result.status.isOk());
    EXPECT_FALSE(result.upgraded);
    EXPECT_EQ(readFile(mainPath_), before);
}

TEST_F(CaseTableUpgradeTest, FailureLeavesMainByteIdenticalSaysSoAndStartUpGoesOn)
{
    // A template of the older layout cannot take the upgrade.
    auto layout = vldx::tables::findTable("MAIN")->layout();
    layout.resize(layout.size() - 3);
    ASSERT_TRUE(vldx::xbase::Table::create(program_ + "Resource/MAIN.DBF", layout).isOk());
    appendRecords(pathDbf(), {{{"DBFPATH", data_}}});
    appendRecords(data_ + vldx::tables::findTable("PASQUILL")->fileName, {{{"PASQNAME", "WINTER"}}});
    // The box names the table as its folder spells it.
    for (const char* name : {"Main.dbf", "MAIN.DBF"}) {
        SCOPED_TRACE(name);
        std::filesystem::rename(mainPath_, data_ + name);
        mainPath_ = data_ + name;
        const std::string before = readFile(mainPath_);
        dialogs_.clear();

        runStartupSettings(nullptr);

        EXPECT_EQ(readFile(mainPath_), before);
        ASSERT_EQ(dialogs_.boxes().size(), 1u);
        EXPECT_EQ(dialogs_.boxes()[0].title, QStringLiteral("Database Error!"));
        EXPECT_EQ(dialogs_.boxes()[0].type, 16);
        EXPECT_TRUE(dialogs_.boxes()[0].text.endsWith(QLatin1String(name) + QStringLiteral(" is unchanged.")))
            << dialogs_.boxes()[0].text.toStdString();
        EXPECT_EQ(vldx::searchpath::get(), data_ + ";" + program_);
        EXPECT_EQ(caseLists().pasquillSetNames.size(), 1u);
        EXPECT_FALSE(std::filesystem::exists(data_ + "MAINUPGR"));
    }
}

// Another analyst's program has the table open at every start of the day: a
// table of the current layout needs nothing of it, so the start says nothing.
TEST_F(CaseTableUpgradeTest, CurrentLayoutOpenElsewhereStartsWithoutABox)
{
    makeTable("MAIN", mainPath_, {{{"TITLE", "NEW"}}});
    appendRecords(pathDbf(), {{{"DBFPATH", data_}}});
    const std::string before = readFile(mainPath_);
    auto other = vldx::xbase::Table::open(mainPath_, {true, false});
    ASSERT_TRUE(other.isOk());

    const UpgradeResult result = upgradeCaseTable(data_, program_);
    EXPECT_TRUE(result.status.isOk()) << result.status.toString();
    EXPECT_FALSE(result.upgraded);
    runStartupSettings(nullptr);

    EXPECT_TRUE(dialogs_.boxes().empty());
    EXPECT_EQ(readFile(mainPath_), before);
}

// The upgrade replaces Main.dbf: while another user has it open, that user
// would go on in a file nobody else sees, so the upgrade waits for a later start.
TEST_F(CaseTableUpgradeTest, MainOpenElsewhereIsNotReplaced)
{
    const std::string before = readFile(mainPath_);
    auto other = vldx::xbase::Table::open(mainPath_, {true, true});
    ASSERT_TRUE(other.isOk());

    const UpgradeResult result = upgradeCaseTable(data_, program_);

    EXPECT_FALSE(result.upgraded);
    EXPECT_EQ(result.status.code(), StatusCode::InUse) << result.status.toString();
    EXPECT_EQ(readFile(mainPath_), before);
    EXPECT_FALSE(std::filesystem::exists(data_ + "MAINUPGR"));
}

// Another start coming in as the new files are renamed into place must find
// the older table still taken: were it free, that start would upgrade it too
// and copy its own work files over these as they are renamed.
TEST_F(CaseTableUpgradeTest, TheOlderTableStaysTakenUntilTheNewOneIsInPlace)
{
    std::optional<StatusCode> otherStart;
    const UpgradeResult result = upgradeCaseTable(data_, program_, [&] {
        auto other = vldx::xbase::Table::open(mainPath_, {false, false});
        otherStart = other ? StatusCode::Ok : other.status().code();
    });

    EXPECT_EQ(otherStart, StatusCode::InUse);
    ASSERT_TRUE(result.upgraded) << result.status.toString();
    EXPECT_TRUE(result.status.isOk()) << result.status.toString();
    auto opened = vldx::xbase::Table::open(mainPath_, {false, false});
    ASSERT_TRUE(opened.isOk()) << opened.status().toString();
    EXPECT_EQ(opened.value()->fieldCount(), 27);
    EXPECT_EQ(opened.value()->recCount(), 2u);
}

}  // namespace
}  // namespace vldx::shell
