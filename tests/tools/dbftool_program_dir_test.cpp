// The build makes the program directory again whenever its tools change; a
// folder the program has run in holds the user's paths and saved records.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "dbftool/program_dir.h"

namespace {

namespace fs = std::filesystem;
using vldx::dbftool::Existing;

std::string contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class ProgramDirectory : public ::testing::Test {
protected:
    void TearDown() override { fs::remove_all(dir_); }

    // An ASSERT inside this void helper only returns from the helper, so each caller wraps it in
    // ASSERT_NO_FATAL_FAILURE to stop the test when assembly fails.
    void assemble(Existing existing)
    {
        const vldx::Status status =
            vldx::dbftool::assembleProgramDirectory(VLDX_SOURCE_DIR "/data", dir_.string(), existing);
        ASSERT_TRUE(status.isOk()) << status.toString();
    }

    // The process id in the name keeps test runs going at once apart, and TearDown removes the
    // whole tree after each test.
    const fs::path dir_ = fs::temp_directory_path() / ("vldx_program_dir_" + std::to_string(::getpid()));
    const fs::path example_ = dir_ / "Example";
};

TEST_F(ProgramDirectory, KeepLeavesWhatIsThereAndAddsOnlyMissingTables)
{
    // The first Keep run fills an empty directory, so its Country files are the fresh copies that
    // later runs are compared against.
    ASSERT_NO_FATAL_FAILURE(assemble(Existing::Keep));
    const std::string freshCountry = contents(example_ / "Country.dbf");
    const std::string freshCountryIndex = contents(example_ / "Country.ntx");
    ASSERT_FALSE(freshCountry.empty());
    ASSERT_FALSE(freshCountryIndex.empty());

    // These files stand for the user's own paths, records and output, which Keep must leave
    // untouched.
    write(dir_ / "PATH.DBF", "the user's paths");
    write(example_ / "Link.dbf", "the user's links");
    write(example_ / "Link.ntx", "their index");
    write(example_ / "RESULT.OUT", "kept output");
    // With Country's table and index gone, they are the only missing tables, so the second Keep
    // run must put back exactly those, byte for byte as fresh.
    fs::remove(example_ / "Country.dbf");
    fs::remove(example_ / "Country.ntx");

    ASSERT_NO_FATAL_FAILURE(assemble(Existing::Keep));
    EXPECT_EQ(contents(dir_ / "PATH.DBF"), "the user's paths");
    EXPECT_EQ(contents(example_ / "Link.dbf"), "the user's links");
    EXPECT_EQ(contents(example_ / "Link.ntx"), "their index");
    EXPECT_EQ(contents(example_ / "RESULT.OUT"), "kept output");
    EXPECT_EQ(contents(example_ / "Country.dbf"), freshCountry);
    EXPECT_EQ(contents(example_ / "Country.ntx"), freshCountryIndex);

    // Replace writes every table again over the user's files and removes RESULT.OUT.
    ASSERT_NO_FATAL_FAILURE(assemble(Existing::Replace));
    EXPECT_NE(contents(dir_ / "PATH.DBF"), "the user's paths");
    EXPECT_NE(contents(example_ / "Link.dbf"), "the user's links");
    EXPECT_FALSE(fs::exists(example_ / "RESULT.OUT"));
}

TEST_F(ProgramDirectory, TwoDataFilesForOneTableAreRefused)
{
    // One of two spellings of a class's file would go into the table unseen,
    // which one depending on the order the folder lists them in.
    const fs::path data = dir_ / "data";
    fs::create_directories(data);
    fs::copy(VLDX_SOURCE_DIR "/data/program", data / "program");
    fs::copy(VLDX_SOURCE_DIR "/data/example", data / "example");
    // A second copy whose name differs only in letter case gives the COUNTRY table two source
    // files.
    fs::copy_file(data / "example" / "COUNTRY.txt", data / "example" / "Country.txt");

    const vldx::Status status =
        vldx::dbftool::assembleProgramDirectory(data.string(), (dir_ / "program").string(), Existing::Replace);
    ASSERT_TRUE(status.failed());
    EXPECT_NE(status.toString().find("COUNTRY"), std::string::npos) << status.toString();
    // The refusal comes before the Example folder is made, so no half-built directory is left.
    EXPECT_FALSE(fs::exists(dir_ / "program" / "Example"));
}

}  // namespace
