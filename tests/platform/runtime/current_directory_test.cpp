/*
 * Tests a current directory the application keeps apart from the process's own. Only an existing
 * directory is accepted, and a failed change leaves the value where it was. Relative names resolve
 * against it. The fixture starts each test in a fresh temporary directory with an io subdirectory.
 */
#include "platform/runtime/current_directory.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/runtime/temp_dir.h"

namespace vldx::currentdir {
namespace {

using vldx::testing::TempDir;
namespace fs = std::filesystem;

class CurrentDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directory(dir / "io");
        ASSERT_TRUE(change(dir.path()));
    }
    // Points the application's directory back at the process's working directory, so the next test
    // does not start inside a removed temporary directory.
    void TearDown() override { change(processDir); }

    const std::string processDir = fs::current_path().string();
    TempDir dir;
};

TEST_F(CurrentDirectoryTest, ChangesOnlyToExistingDirectories)
{
    EXPECT_EQ(get(), dir.path());
    struct Case {
        std::string target;
        bool ok;
        std::string after;
    };
    // The cases run in order, each from where the last one left. io, then .. returns to the
    // temporary directory, and io/ loses its trailing slash. The missing path, the plain file and
    // the empty name all fail and stay at io.
    for (const Case& c :
         {Case{"io", true, dir / "io"}, Case{"..", true, dir.path()}, Case{dir / "io/", true, dir / "io"},
          Case{"./missing", false, dir / "io"}, Case{dir.write("file.txt"), false, dir / "io"},
          Case{"", false, dir / "io"}, Case{"/", true, "/"}}) {
        EXPECT_EQ(change(c.target), c.ok) << c.target;
        EXPECT_EQ(get(), c.after) << c.target;
    }
    // The process's own working directory never moves.
    EXPECT_EQ(fs::current_path().string(), processDir);
}

TEST_F(CurrentDirectoryTest, AbsoluteResolvesAgainstIt)
{
    EXPECT_EQ(absolute("File4.DAT"), dir / "File4.DAT");
    EXPECT_EQ(absolute("/etc/x"), "/etc/x");
    // An empty name resolves to the current directory itself.
    EXPECT_EQ(absolute(""), dir.path());
    ASSERT_TRUE(change("io"));
    EXPECT_EQ(absolute("a.inp"), dir / "io/a.inp");
}

}  // namespace
}  // namespace vldx::currentdir
