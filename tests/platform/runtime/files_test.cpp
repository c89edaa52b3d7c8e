/*
 * Tests path helpers that work on text alone, and lookups on disk that match file names without
 * regard to ASCII case. When several spellings of one name exist on disk, the lookups choose among
 * them. Each disk test works in its own temporary directory, so no test sees another's files.
 */
#include "platform/runtime/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime/temp_dir.h"

namespace vldx::files {
namespace {

using vldx::testing::TempDir;

TEST(FilesPathTest, JoinAndSplit)
{
    struct Case {
        std::string_view dir, name, joined;
    };
    // Slashes where the two parts meet collapse to one, so /a// plus /b.dbf gives /a/b.dbf. An
    // empty directory gives the bare name.
    for (const Case& c :
         {Case{"/a", "b.dbf", "/a/b.dbf"}, Case{"/a/", "b.dbf", "/a/b.dbf"}, Case{"/a//", "/b.dbf", "/a/b.dbf"},
          Case{"/", "b.dbf", "/b.dbf"}, Case{"", "b.dbf", "b.dbf"}, Case{"rel", "b", "rel/b"}}) {
        EXPECT_EQ(join(c.dir, c.name), c.joined) << c.dir << " + " << c.name;
    }
    struct Split {
        std::string_view path, dir, file;
    };
    // A file at the root keeps / as its directory. A path ending in a slash has an empty file
    // name.
    for (const Split& s : {Split{"/a/b/C.DBF", "/a/b", "C.DBF"}, Split{"C.DBF", "", "C.DBF"},
                           Split{"/C.DBF", "/", "C.DBF"}, Split{"a/", "a", ""}}) {
        EXPECT_EQ(directoryOf(s.path), s.dir) << s.path;
        EXPECT_EQ(fileNameOf(s.path), s.file) << s.path;
    }
    // The extension is matched without regard to case.
    for (const std::string_view index : {"/a/Main.ntx", "MAIN.NTX", "/a/b/link.Ntx"})
        EXPECT_TRUE(hasExtension(index, ".ntx")) << index;
    // Only the final extension counts: a directory named a.ntx, the bare text ntx, and the longer
    // suffix .ntxx do not match.
    for (const std::string_view other : {"/a/Main.dbf", "/a.ntx/Main", "ntx", "/a/Main.ntxx"})
        EXPECT_FALSE(hasExtension(other, ".ntx")) << other;
}

TEST(FilesFindTest, MatchesWithoutRegardToCase)
{
    TempDir dir;
    dir.write("Cases.DBF");
    EXPECT_EQ(findInDir(dir.path(), "CASES.dbf"), dir / "Cases.DBF");
    EXPECT_EQ(find(dir / "cases.dbf"), dir / "Cases.DBF");
    EXPECT_TRUE(exists(dir / "CASES.DBF"));
    // A missing name, an empty name and a missing directory all find nothing.
    EXPECT_FALSE(findInDir(dir.path(), "CASES.NTX"));
    EXPECT_FALSE(findInDir(dir.path(), ""));
    EXPECT_FALSE(findInDir(dir / "missing", "CASES.DBF"));
    // Only ASCII letters fold: a different length or non-letter never matches.
    EXPECT_FALSE(findInDir(dir.path(), "Cases.DBF "));
    EXPECT_FALSE(findInDir(dir.path(), "Cases_DBF"));
}

TEST(FilesFindTest, TwoSpellingsOnDisk)
{
    // Whatever spelling is asked for, one file answers: the bytewise smallest,
    // whatever the listing order. Else a command that spells a table one way
    // (backup, restore, reindex) would work on another file than the windows,
    // which spell it another.
    struct Case {
        std::vector<std::string> onDisk;
        std::string answer;
    };
    // Bytewise, uppercase letters sort before lowercase. So of main.dbf, MAIN.DBF and Main.dbf the
    // answer is MAIN.DBF, and of link.dbf and Link.dbf it is Link.dbf.
    for (const Case& c :
         {Case{{"main.dbf", "MAIN.DBF", "Main.dbf"}, "MAIN.DBF"}, Case{{"Link.dbf", "LINK.DBF"}, "LINK.DBF"},
          Case{{"link.dbf", "Link.dbf"}, "Link.dbf"}, Case{{"Main.ntx", "MAIN.NTX"}, "MAIN.NTX"}}) {
        TempDir dir;
        for (const std::string& name : c.onDisk) dir.write(name);
        // Each of the first two spellings on disk, the answer and a mixed-case probe is asked for.
        // A probe that is not the same name as the answer, such as mAiN.dBf for the link tables,
        // is skipped.
        for (const std::string& asked : {c.onDisk[0], c.onDisk[1], c.answer, std::string("mAiN.dBf")}) {
            if (!sameName(asked, c.answer)) continue;
            EXPECT_EQ(findInDir(dir.path(), asked), dir / c.answer) << asked;
            // Creating takes the same spelling as finding, so a write replaces the chosen file
            // rather than adding yet another spelling.
            EXPECT_EQ(pathForCreate(dir.path(), asked), dir / c.answer) << asked;
        }
    }
}

TEST(FilesFindTest, NameWithDirectoryPartResolvesItsLastComponent)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "sub");
    dir.write("sub/Path.Dbf");
    // sub/PATH.DBF finds sub/Path.Dbf: the name after the last slash is matched without regard to
    // case.
    EXPECT_EQ(findInDir(dir.path(), "sub/PATH.DBF"), dir / "sub/Path.Dbf");
    // The directory part is taken as is.
    EXPECT_FALSE(find(dir / "SUB/PATH.DBF"));
}

TEST(FilesCreateTest, PathForCreateReusesAnExistingSpelling)
{
    TempDir dir;
    dir.write("Whatpath.DBF");
    // An existing spelling is kept. A new name is used as asked, and a trailing slash on the
    // directory does not double in the result.
    EXPECT_EQ(pathForCreate(dir.path(), "WHATPATH.DBF"), dir / "Whatpath.DBF");
    EXPECT_EQ(pathForCreate(dir.path(), "New.DBF"), dir / "New.DBF");
    EXPECT_EQ(pathForCreate(dir.path() + "/", "New.DBF"), dir / "New.DBF");
}

TEST(FilesCopyTest, CopiesOntoTheExistingSpellingOfTheTarget)
{
    TempDir dir;
    dir.write("Source.dbf", "new content");
    dir.write("TARGET.DBF", "old");
    // Source and target are both looked up loosely. The content goes onto TARGET.DBF, and no file
    // spelt target.dbf appears.
    EXPECT_TRUE(copy(dir / "SOURCE.DBF", dir / "target.dbf"));
    EXPECT_EQ(dir.read("TARGET.DBF"), "new content");
    EXPECT_FALSE(std::filesystem::exists(dir / "target.dbf"));

    EXPECT_TRUE(copy(dir / "source.dbf", dir / "Fresh.dbf"));
    EXPECT_EQ(dir.read("Fresh.dbf"), "new content");

    // Copying fails when the source is missing or the target's directory does not exist.
    EXPECT_FALSE(copy(dir / "absent.dbf", dir / "other.dbf"));
    EXPECT_FALSE(copy(dir / "source.dbf", dir / "no/such/dir/x.dbf"));
}

TEST(FilesEraseTest, ErasesTheMatchingFileOnly)
{
    TempDir dir;
    dir.write("File4.DAT");
    dir.write("File2.DAT");
    EXPECT_TRUE(erase(dir / "FILE4.DAT"));
    EXPECT_FALSE(exists(dir / "FILE4.DAT"));
    EXPECT_TRUE(exists(dir / "FILE2.DAT"));
    // The second erase finds nothing to remove and reports failure.
    EXPECT_FALSE(erase(dir / "FILE4.DAT"));
}

}  // namespace
}  // namespace vldx::files
