/*
 * Tests the process-wide search path. set splits a string on ';' and trims blanks, while
 * setDirectories takes each entry whole. get returns the cleaned list joined again. An empty path
 * stands for the current directory, read when each call is made. locate matches file names without
 * regard to case, tries the directories in order and returns the name as spelled on disk. A name
 * with a directory is resolved only where it points.
 */
#include "platform/runtime/search_path.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/runtime/current_directory.h"
#include "platform/runtime/temp_dir.h"

namespace vldx::searchpath {
namespace {

using vldx::testing::TempDir;

// The search path is process-wide: every test leaves it cleared.
class SearchPathTest : public ::testing::Test {
protected:
    // Resets the path after every test, so the next one starts from the current-directory default.
    void TearDown() override { set(""); }
};

TEST_F(SearchPathTest, DefaultsToTheApplicationsCurrentDirectory)
{
    set("");
    EXPECT_EQ(get(), "");
    const std::string before = currentdir::get();
    // With no path set, the current directory is the only directory searched.
    EXPECT_EQ(directories(), std::vector<std::string>{before});

    TempDir dir;
    dir.write("Path.DBF");
    ASSERT_TRUE(currentdir::change(dir.path()));
    // The default follows later changes of the current directory, because it is read at each call
    // and not when set runs.
    EXPECT_EQ(directories(), std::vector<std::string>{dir.path()});
    // "PATH.DBF" finds "Path.DBF", and the result carries the spelling on disk.
    EXPECT_EQ(locate("PATH.DBF"), dir / "Path.DBF");
    ASSERT_TRUE(currentdir::change(before));
}

TEST_F(SearchPathTest, RelativeNamesCountFromTheCurrentDirectory)
{
    const std::string before = currentdir::get();
    TempDir dir;
    std::filesystem::create_directory(dir / "db");
    dir.write("db/Main.dbf");
    ASSERT_TRUE(currentdir::change(dir.path()));
    set("db");
    // A relative entry such as "db" is counted from the current directory when locate runs.
    EXPECT_EQ(locate("MAIN.DBF"), dir / "db/Main.dbf");
    set("");
    // With a directory part, only the file name is matched without regard to case, so
    // "db/main.DBF" finds "db/Main.dbf".
    EXPECT_EQ(locate("db/main.DBF"), dir / "db/Main.dbf");
    ASSERT_TRUE(currentdir::change(before));
}

TEST_F(SearchPathTest, SplitsOnSemicolonsDroppingBlanksAndEmptyEntries)
{
    set(" /data ;;/prog;");
    // " /data ;;/prog;" gives {"/data", "/prog"}, because blanks are trimmed and empty entries are
    // dropped.
    EXPECT_EQ(directories(), (std::vector<std::string>{"/data", "/prog"}));
    EXPECT_EQ(get(), "/data;/prog");
    set(" ; ");
    // An entry made only of blanks counts as empty.
    EXPECT_EQ(get(), "");
}

TEST_F(SearchPathTest, DirectoriesGivenOneByOneAreTakenWhole)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "a; b ");
    dir.write("a; b /Main.dbf");
    // Entries are neither split on ';' nor trimmed, so "a; b " stays one directory, but the empty
    // entry is still dropped.
    setDirectories({"", dir / "a; b ", "/prog"});
    EXPECT_EQ(directories(), (std::vector<std::string>{dir / "a; b ", "/prog"}));
    EXPECT_EQ(locate("MAIN.DBF"), dir / "a; b /Main.dbf");
}

TEST_F(SearchPathTest, LocatesInPathOrder)
{
    TempDir first, second;
    second.write("RRWRUNIN.DBF");
    second.write("Main.dbf");
    first.write("main.DBF");
    set(first.path() + ";" + second.path());

    // Both directories hold a match, and the first directory wins.
    EXPECT_EQ(locate("MAIN.DBF"), first / "main.DBF");
    EXPECT_EQ(locate("rrwrunin.dbf"), second / "RRWRUNIN.DBF");
    // A name found in no directory gives an empty, false result.
    EXPECT_FALSE(locate("absent.dbf"));
}

TEST_F(SearchPathTest, NameWithDirectoryIsOnlyResolvedInPlace)
{
    TempDir inPath, elsewhere;
    inPath.write("PATH.DBF");
    elsewhere.write("Other.dbf");
    set(inPath.path());
    EXPECT_EQ(locate(elsewhere / "OTHER.DBF"), elsewhere / "Other.dbf");
    // "PATH.DBF" exists in the path, but a name with a directory is never searched for there.
    EXPECT_FALSE(locate(elsewhere / "PATH.DBF"));
}

}  // namespace
}  // namespace vldx::searchpath
