/*
 * Tests for the et5 archive calls: each fixture test starts a library in SetUp, writes sources
 * into a temporary folder, zips them with et5QZip, then reads them back through et5ZipOpen,
 * et5ZipEntries, et5ZipExtract or et5QUnZip. The library handle is the state every call shares,
 * and file-name events reach a hook only after et5CPrintHook has set it and et5SetCPrint has
 * switched it on. Hand-built archives from the zip fixture, patched byte by byte, cover damaged,
 * lying, duplicate and crafted entries.
 */
#include "platform/archive/et5.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/archive/zip_fixture.h"
#include "platform/runtime/temp_dir.h"

namespace vldx::archive {
namespace {

using testing::TempDir;

// Sorted names, so a whole folder can be compared at once; the tests use this to show no temporary
// or partial file is left beside the archive.
std::vector<std::string> listDir(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// SetUp asserts the library started, which stops the test at once if it did not; TearDown shuts it
// down after each test.
class Et5Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        et5Init(library_);
        ASSERT_NE(library_, nullptr);
    }
    void TearDown() override { et5ShutDown(library_); }

    Et5LibraryHandle library_;
    TempDir dir_;
};

TEST_F(Et5Test, RoundTripKeepsBytesOrderAndReportsEachFileOnce)
{
    std::string binary(200000, '\0');
    // Each byte is (i * 7919) % 251, so values 0 to 250 all appear, zero bytes among them; for i =
    // 1 this gives 7919 - 31 * 251 = 138.
    for (size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>((i * 7919) % 251);
    // A large binary file, a short one and an empty one, each stored under an upper-case name that
    // differs from its source's name.
    const std::vector<Et5ZipFile> files = {
        {dir_.write("Aersol.dbf", binary), "AERSOL.DBF"},
        {dir_.write("resp.dbf", "resp"), "RESP.DBF"},
        {dir_.write("empty.dbf", ""), "EMPTY.DBF"},
    };
    std::vector<std::string> reported;
    // The hook checks that every record is a zip file-name event and keeps its name.
    ASSERT_TRUE(et5CPrintHook(library_.get(), [&](const Et5HookRecord& record) {
                    EXPECT_EQ(record.operation, kEt5OperationZip);
                    EXPECT_EQ(record.event, kEt5EventFileName);
                    reported.push_back(record.name);
                    return 1;
                }).ok());
    ASSERT_TRUE(et5SetCPrint(library_.get(), true).ok());

    const std::string zipPath = dir_ / "V2-20240102.ZIP";
    ASSERT_TRUE(et5QZip(library_.get(), zipPath, files).ok());
    // Each source path is reported once, in the order given, not the archive name.
    EXPECT_EQ(reported, (std::vector<std::string>{files[0].sourcePath, files[1].sourcePath, files[2].sourcePath}));

    Et5ArchiveHandle archive;
    ASSERT_TRUE(et5ZipOpen(library_.get(), zipPath, archive).ok());
    std::vector<Et5Entry> entries;
    ASSERT_TRUE(et5ZipEntries(*archive, entries).ok());
    std::vector<std::string> names;
    for (const Et5Entry& entry : entries) names.push_back(entry.name);
    // Entries keep the order in which the files were given.
    EXPECT_EQ(names, (std::vector<std::string>{"AERSOL.DBF", "RESP.DBF", "EMPTY.DBF"}));
    et5ZipClose(archive);

    TempDir out;
    ASSERT_TRUE(et5QUnZip(library_.get(), zipPath, out.path(), names).ok());
    EXPECT_EQ(out.read("AERSOL.DBF"), binary);
    EXPECT_EQ(out.read("RESP.DBF"), "resp");
    EXPECT_EQ(out.read("EMPTY.DBF"), "");
}

TEST_F(Et5Test, HookIsSilentUntilSwitchedOn)
{
    int calls = 0;
    // A hook is set but et5SetCPrint is never called, so it must not run.
    ASSERT_TRUE(et5CPrintHook(library_.get(), [&](const Et5HookRecord&) { return ++calls, 1; }).ok());
    ASSERT_TRUE(et5QZip(library_.get(), dir_ / "a.zip", {{dir_.write("a"), "A"}}).ok());
    EXPECT_EQ(calls, 0);
}

TEST_F(Et5Test, ReplacesAnExistingArchiveOnlyWhenTheNewOneIsComplete)
{
    const std::string zipPath = dir_.write("backup.zip", "the old archive");
    const std::string table = dir_.write("MAIN.DBF", "main");

    // The second source does not exist, so the writing fails with NotFound naming that path.
    const Et5Result missing = et5QZip(library_.get(), zipPath, {{table, "MAIN.DBF"}, {dir_ / "RESP.DBF", "RESP.DBF"}});
    EXPECT_EQ(missing.code, Et5Code::NotFound);
    EXPECT_EQ(missing.file, dir_ / "RESP.DBF");
    EXPECT_EQ(dir_.read("backup.zip"), "the old archive");
    // Only the table and the untouched old archive remain, so nothing half-written is left behind.
    EXPECT_EQ(listDir(dir_.path()), (std::vector<std::string>{"MAIN.DBF", "backup.zip"}));

    ASSERT_TRUE(et5QZip(library_.get(), zipPath, {{table, "MAIN.DBF"}}).ok());
    EXPECT_NE(dir_.read("backup.zip"), "the old archive");
    EXPECT_EQ(listDir(dir_.path()), (std::vector<std::string>{"MAIN.DBF", "backup.zip"}));
}

// An archive name the file system takes (255 bytes at most; 85 characters of
// a script written in three bytes each) is written, though the zip library
// names its own file beside ours after ours and longer.
TEST_F(Et5Test, AnArchiveNameAtTheFileSystemsLimitIsWritten)
{
    std::string wide;
    for (int i = 0; i < 83; ++i) wide += "\xE6\xA1\x88";
    const std::string table = dir_.write("MAIN.DBF", "main");
    // Names of 255 bytes (251 + 4), 253 bytes (83 repeats of a three-byte sequence, then ".ZIP")
    // and 231 bytes.
    for (const std::string& name : {std::string(251, 'a') + ".ZIP", wide + ".ZIP", std::string(227, 'b') + ".ZIP"}) {
        SCOPED_TRACE(name.size());
        const Et5Result written = et5QZip(library_.get(), dir_ / name, {{table, "MAIN.DBF"}});
        ASSERT_TRUE(written.ok()) << written.toString();
        // Only the table and the new archive are in the folder, so the library's own file beside
        // it is gone.
        EXPECT_EQ(listDir(dir_.path()), (std::vector<std::string>{"MAIN.DBF", name}));
        Et5ArchiveHandle archive;
        EXPECT_TRUE(et5ZipOpen(library_.get(), dir_ / name, archive).ok());
        et5ZipClose(archive);
        // Removed so the next name's folder check sees only its own archive.
        std::filesystem::remove(dir_ / name);
    }
}

// Each file is held from after its name is shown until its reading ends,
// one file at a time; a hold refused fails the writing with its reason and
// keeps the archive from before.
TEST_F(Et5Test, EachFileIsHeldInTurnAndARefusedHoldFailsTheWriting)
{
    const std::string zipPath = dir_.write("backup.zip", "the old archive");
    std::vector<std::string> steps;
    // Builds a file whose hold and release log into steps; a refused hold returns its reason
    // instead of nullopt.
    const auto file = [&](const std::string& name, bool refused) {
        Et5ZipFile f{dir_.write(name, name), name};
        f.hold = [&steps, name, refused]() -> std::optional<std::string> {
            steps.push_back("hold " + name);
            if (refused) return "the file is locked by another user";
            return std::nullopt;
        };
        f.release = [&steps, name] { steps.push_back("release " + name); };
        return f;
    };
    ASSERT_TRUE(et5CPrintHook(library_.get(), [&](const Et5HookRecord& record) {
                    // The hook logs just the file name, so shown, hold and release can be compared
                    // in one ordered list.
                    steps.push_back("shown " + std::filesystem::path(record.name).filename().string());
                    return 1;
                }).ok());
    ASSERT_TRUE(et5SetCPrint(library_.get(), true).ok());

    const Et5Result refused = et5QZip(library_.get(), zipPath, {file("A", false), file("B", true), file("C", false)});
    EXPECT_EQ(refused.code, Et5Code::ReadFailed);
    EXPECT_EQ(refused.toString(), (dir_ / "B") + ": the file is locked by another user");
    // B's hold is refused, so B is never released and C is never shown.
    EXPECT_EQ(steps, (std::vector<std::string>{"shown A", "hold A", "release A", "shown B", "hold B"}));
    EXPECT_EQ(dir_.read("backup.zip"), "the old archive");
    EXPECT_EQ(listDir(dir_.path()), (std::vector<std::string>{"A", "B", "C", "backup.zip"}));

    steps.clear();
    ASSERT_TRUE(et5QZip(library_.get(), zipPath, {file("A", false), file("C", false)}).ok());
    EXPECT_EQ(steps, (std::vector<std::string>{"shown A", "hold A", "release A", "shown C", "hold C", "release C"}));
}

// A table stays locked while it is compressed: at the maximum level a
// 55 MB LINK took 16 s, past the ten seconds other users wait for a lock,
// where the normal level takes under two. The entries' flags tell the level.
TEST_F(Et5Test, EntriesAreDeflatedAtTheNormalLevel)
{
    std::string table(100000, ' ');
    // Characters '0' to 'Z' ('0' + 42) in a repeating pattern, which deflate can compress.
    for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<char>('0' + (i * 7919) % 43);
    const std::string zipPath = dir_ / "backup.zip";
    ASSERT_TRUE(et5QZip(library_.get(), zipPath, {{dir_.write("LINK.DBF", table), "LINK.DBF"}}).ok());

    const std::string bytes = dir_.read("backup.zip");
    // The first central directory header; offsets below are counted from its signature.
    const auto central = bytes.find("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes.at(central + at)); };
    // Bytes 10 and 11, little-endian, hold the entry's compression method.
    EXPECT_EQ(byte(10) | byte(11) << 8, ZIP_CM_DEFLATE);
    // General purpose bits 1 and 2 of a deflated entry: 00 normal, 01 maximum, 10 and 11 fast.
    EXPECT_EQ((byte(8) >> 1) & 3, 0);
}

// The date and time of a file's entry as the central directory holds them
// (DOS form, local time): year, month, day, hour, minute, second.
std::vector<int> dosStamp(const std::string& archiveBytes, const std::string& entryName)
{
    // An entry's name starts 46 bytes into its central header, so at - 46 is that header's start;
    // a smaller position cannot be a real name.
    const auto at = archiveBytes.find(entryName, archiveBytes.find("PK\x01\x02"));
    if (at == std::string::npos || at < 46) return {};
    const auto word = [&](std::size_t offset) {
        return static_cast<unsigned char>(archiveBytes.at(at - 46 + offset)) |
               static_cast<unsigned char>(archiveBytes.at(at - 46 + offset + 1)) << 8;
    };
    // The header's modification time is at offset 12 and its date at offset 14.
    const int time = word(12);
    const int date = word(14);
    // Year is bits 9 to 15 counted from 1980, month bits 5 to 8, day bits 0 to 4; time keeps
    // seconds in two-second units, so 10:20:31 comes back as 10:20:30.
    return {1980 + (date >> 9), (date >> 5) & 15, date & 31, time >> 11, (time >> 5) & 63, (time & 31) * 2};
}

TEST_F(Et5Test, EntryTimesOutsideTheDosRangeAreHeldAtItsEnds)
{
    struct Case {
        const char* tz;
        std::time_t modified;
        std::vector<int> stamp;
    };
    // A time inside the range rounds down to an even second; times before or after the DOS range
    // are held at 1980-01-01 00:00:00 or 2107-12-31 23:59:58, judged in local time, as the EST5
    // case at the UTC start of 1980 shows.
    const Case cases[] = {
        {"EST5", 1772896831, {2026, 3, 7, 10, 20, 30}},    // 2026-03-07 10:20:31 local
        {"UTC0", 0, {1980, 1, 1, 0, 0, 0}},                // 1970
        {"EST5", 315532800, {1980, 1, 1, 0, 0, 0}},        // 1979-12-31 19:00 local
        {"UTC0", 4360046400, {2107, 12, 31, 23, 59, 58}},  // 2108-03-01
        {"UTC0", 4354819199, {2107, 12, 31, 23, 59, 58}},  // the last second of 2107
    };
    // Puts the process's zone back however the test ends.
    struct ZoneGuard {
        // The value is copied into kept, because the pointer getenv returns may not stay valid
        // after setenv.
        const char* const before = std::getenv("TZ");
        const std::string kept = before != nullptr ? before : "";
        ~ZoneGuard()
        {
            if (before != nullptr)
                ::setenv("TZ", kept.c_str(), 1);
            else
                ::unsetenv("TZ");
            ::tzset();
        }
    } guard;
    // tzset follows each setenv so local-time conversion uses the new zone.
    for (const Case& c : cases) {
        ::setenv("TZ", c.tz, 1);
        ::tzset();
        const std::string source = dir_.write("LINK.DBF", "link");
        // Access and modification times are both set to the case's time; the entry takes the
        // source's modification time.
        const timespec times[2] = {{c.modified, 0}, {c.modified, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, source.c_str(), times, 0), 0);
        // The same archive path each pass, so each writing replaces the last.
        ASSERT_TRUE(et5QZip(library_.get(), dir_ / "backup.zip", {{source, "LINK.DBF"}}).ok());
        EXPECT_EQ(dosStamp(dir_.read("backup.zip"), "LINK.DBF"), c.stamp) << c.tz << " " << c.modified;
    }
}

TEST_F(Et5Test, UnwritableTargetIsAWriteFailure)
{
    // A missing target folder is a write failure, while a missing source gives NotFound.
    const Et5Result result = et5QZip(library_.get(), dir_ / "no-such-dir/a.zip", {{dir_.write("a"), "A"}});
    EXPECT_EQ(result.code, Et5Code::WriteFailed);
}

TEST_F(Et5Test, OpenTellsMissingFromDamaged)
{
    Et5ArchiveHandle archive;
    EXPECT_EQ(et5ZipOpen(library_.get(), dir_ / "none.zip", archive).code, Et5Code::NotFound);
    EXPECT_EQ(et5ZipOpen(library_.get(), dir_.write("junk.zip", "not a zip at all, not at all"), archive).code,
              Et5Code::Damaged);

    ASSERT_TRUE(et5QZip(library_.get(), dir_ / "good.zip", {{dir_.write("a", "abc"), "A"}}).ok());
    const std::string good = dir_.read("good.zip");
    // Cutting the last ten bytes breaks the archive's closing record, so the open reports Damaged
    // and leaves the handle null.
    dir_.write("cut.zip", good.substr(0, good.size() - 10));
    EXPECT_EQ(et5ZipOpen(library_.get(), dir_ / "cut.zip", archive).code, Et5Code::Damaged);
    EXPECT_EQ(archive, nullptr);
}

TEST_F(Et5Test, DamagedEntryDataFailsTheExtractAndLeavesNoFile)
{
    const std::string content(1000, 'Q');
    const std::string zipPath = dir_ / "stored.zip";
    // A stored entry keeps its bytes as written, so the content can be found and one byte changed,
    // which no longer matches its CRC.
    testing::writeStoredZip(zipPath, {{"RESP.DBF", content}});
    std::string bytes = dir_.read("stored.zip");
    bytes[bytes.find(content) + 500] = 'R';
    dir_.write("stored.zip", bytes);

    Et5ArchiveHandle archive;
    ASSERT_TRUE(et5ZipOpen(library_.get(), zipPath, archive).ok());
    const Et5Result result = et5ZipExtract(*archive, "RESP.DBF", dir_ / "RESP.DBF");
    EXPECT_EQ(result.code, Et5Code::Damaged);
    // The failed extraction leaves no partial file.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "RESP.DBF"));
    // A name the archive lacks gives NoSuchEntry, not Damaged.
    EXPECT_EQ(et5ZipExtract(*archive, "MAIN.DBF", dir_ / "MAIN.DBF").code, Et5Code::NoSuchEntry);
}

TEST_F(Et5Test, AnEntryGivingMoreThanItDeclaresIsStoppedAndTwoEntriesOfOneNameAreNamed)
{
    const std::string zipPath = dir_ / "lying.zip";
    // A megabyte of zeros deflates small; its declared size is then set to 100.
    testing::writeZip(zipPath, {{"RESP.DBF", std::string(1 << 20, '\0')}}, ZIP_CM_DEFLATE);
    dir_.write("lying.zip", testing::declareSize(dir_.read("lying.zip"), 100));
    Et5ArchiveHandle archive;
    ASSERT_TRUE(et5ZipOpen(library_.get(), zipPath, archive).ok());
    std::vector<Et5Entry> entries;
    ASSERT_TRUE(et5ZipEntries(*archive, entries).ok());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].size, 100u);
    const Et5Result result = et5ZipExtract(*archive, "RESP.DBF", dir_ / "RESP.DBF");
    // Extraction stops once the data passes the declared size, names the entry and leaves no file.
    EXPECT_EQ(result.code, Et5Code::TooLarge);
    EXPECT_EQ(result.entry, "RESP.DBF");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "RESP.DBF"));

    testing::writeStoredZip(dir_ / "twice.zip", {{"A.DBF", "a"}, {"B.DBX", "b"}, {"A.DBX", "c"}});
    // Renaming A.DBX in the bytes makes two entries named A.DBF, which the open refuses, naming
    // that entry.
    dir_.write("twice.zip", testing::replaceAll(dir_.read("twice.zip"), "A.DBX", "A.DBF"));
    const Et5Result twice = et5ZipOpen(library_.get(), dir_ / "twice.zip", archive);
    EXPECT_EQ(twice.code, Et5Code::DuplicateEntry);
    EXPECT_EQ(twice.entry, "A.DBF");
}

// Only the size field is wrong: the data is whole and its CRC matches.
TEST_F(Et5Test, AnEntryEndingShortOfItsDeclaredSizeIsDamagedStoredOrDeflated)
{
    for (const zip_int32_t method : {ZIP_CM_STORE, ZIP_CM_DEFLATE}) {
        SCOPED_TRACE(method);
        const std::string zipPath = dir_ / "short.zip";
        testing::writeZip(zipPath, {{"RESP.DBF", std::string(1000, 'Q')}}, method);
        // The declared 5000 bytes exceed the 1000 really there, for both stored and deflated data.
        dir_.write("short.zip", testing::declareSize(dir_.read("short.zip"), 5000));
        Et5ArchiveHandle archive;
        ASSERT_TRUE(et5ZipOpen(library_.get(), zipPath, archive).ok());
        const Et5Result result = et5ZipExtract(*archive, "RESP.DBF", dir_ / "RESP.DBF");
        EXPECT_EQ(result.code, Et5Code::Damaged);
        // The damaged file is named as the archive followed by the entry in parentheses.
        EXPECT_EQ(result.file, zipPath + " (RESP.DBF)");
        EXPECT_FALSE(std::filesystem::exists(dir_ / "RESP.DBF"));
    }
}

TEST_F(Et5Test, QUnZipRefusesEveryNameThatIsNotPlainBeforeWritingAnything)
{
    const std::string zipPath = dir_ / "crafted.zip";
    testing::writeStoredZip(zipPath, {{"RESP.DBF", "r"}, {"../x", "escaped"}});
    TempDir out;
    // Every requested name is checked before any is written, so the valid RESP.DBF is not
    // extracted either.
    const Et5Result result = et5QUnZip(library_.get(), zipPath, out.path(), {"RESP.DBF", "../x"});
    EXPECT_EQ(result.code, Et5Code::BadEntryName);
    EXPECT_TRUE(listDir(out.path()).empty());
    // Nothing was written beside the output folder where "../x" would lead.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(out.path()).parent_path() / "x"));
}

TEST(Et5EntryName, PlainNamesOnly)
{
    // Names made only of dots, either slash, a drive prefix, a trailing slash and the empty name
    // are refused; "..x" is still plain.
    const struct {
        const char* name;
        bool plain;
    } cases[] = {
        {"RESP.DBF", true}, {"resp.dbf", true}, {"..x", true},  {"", false},     {".", false},   {"..", false},
        {"../x", false},    {"/etc/x", false},  {"a/b", false}, {"a\\b", false}, {"C:x", false}, {"dir/", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isPlainEntryName(c.name), c.plain) << c.name;
}

TEST(Et5Library, CallsWithoutAStartedLibraryFail)
{
    // A null library handle gives NoLibrary for both writing and opening.
    EXPECT_EQ(et5QZip(nullptr, "/tmp/x.zip", {}).code, Et5Code::NoLibrary);
    Et5ArchiveHandle archive;
    EXPECT_EQ(et5ZipOpen(nullptr, "/tmp/x.zip", archive).code, Et5Code::NoLibrary);
}

}  // namespace
}  // namespace vldx::archive
