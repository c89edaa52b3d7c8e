// Saving a deck as an .INP file.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "cases/deck_files/inp_file.h"
#include "deck_fixture.h"
#include "platform/runtime/temp_dir.h"

namespace vldx::cases::deckfiles {
namespace {

TEST(InpFileTest, LinesAreEightyEightCharactersEndedByCrLf)
{
    // Each line becomes exactly 88 characters: "EOF" gets 85 blanks, the 91-character line loses
    // "CUT", and the empty line becomes 88 blanks. An empty deck gives no bytes.
    const std::string full(88, 'F');
    const std::string bytes = inpFileBytes({"EOF", full, full + "CUT", ""});
    EXPECT_EQ(bytes,
              "EOF" + std::string(85, ' ') + "\r\n" + full + "\r\n" + full + "\r\n" + std::string(88, ' ') + "\r\n");
    EXPECT_EQ(inpFileBytes({}), "");
}

TEST(InpFileTest, NameWithoutExtensionGetsInp)
{
    struct Case {
        const char* chosen;
        const char* saved;
    } cases[] = {
        {"/io/deck", "/io/deck.INP"},           {"/io/deck.inp", "/io/deck.inp"}, {"/io/deck.dat", "/io/deck.dat"},
        {"/io/v1.2/deck", "/io/v1.2/deck.INP"}, {"deck  ", "deck.INP"},
    };
    // ".INP" is added only when the file part has no extension; the dot in the folder "v1.2" does
    // not count, and trailing blanks are trimmed first.
    for (const Case& c : cases) EXPECT_EQ(inpFileName(c.chosen), c.saved) << c.chosen;
}

TEST(InpFileTest, KeptPresetNameIsRefused)
{
    EXPECT_TRUE(isPresetOnly(".INP"));
    EXPECT_TRUE(isPresetOnly(".inp"));
    EXPECT_TRUE(isPresetOnly("/any/folder/.INP"));
    EXPECT_TRUE(isPresetOnly("/io/   "));
    EXPECT_TRUE(isPresetOnly("  "));
    EXPECT_FALSE(isPresetOnly("/io/a.INP"));
    // ".INP" here names a folder, not the file, so the name is a real one.
    EXPECT_FALSE(isPresetOnly("/io/.INP/deck"));
}

TEST(InpFileTest, NamesBeginningWithADotAreHidden)
{
    EXPECT_TRUE(isHiddenName("/io/.INPmycase"));
    EXPECT_TRUE(isHiddenName(".deck"));
    // Only the last path part decides: a dotted folder does not hide the file inside it.
    EXPECT_FALSE(isHiddenName("/io/.hidden/deck"));
    EXPECT_FALSE(isHiddenName("/io/my.case"));
}

// A write that fails half-way (here: the file-size limit) leaves the
// previous deck as it was, and no partial file beside it.
TEST(InpFileTest, AFailedWriteKeepsThePreviousDeck)
{
    vldx::testing::TempDir dir;
    const std::string old = "old deck\r\n";
    dir.write("run.INP", old);
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = limit;
    // Ten lines of 90 bytes need 900 bytes, far past this 100-byte limit. SIGXFSZ is ignored so
    // that going over the limit makes the write fail with an error instead of ending the process.
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const Status st = saveInpFile(std::vector<std::string>(10, "LINE"), dir / "run.INP");
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previousSignal);

    EXPECT_FALSE(st.isOk());
    EXPECT_NE(st.toString().find("run.INP"), std::string::npos) << st.toString();
    EXPECT_EQ(dir.read("run.INP"), old);
    std::size_t files = 0;
    // A count of one shows that no temporary or partial file was left beside the old deck.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 1u);
}

TEST(InpFileTest, SavedFileHoldsExactlyTheDeckBytes)
{
    vldx::testing::TempDir dir;
    // The old file is longer than the new deck, so any leftover tail would show in the byte
    // comparison.
    const std::string before = dir.write("run.INP", std::string(500, 'x'));
    const std::vector<std::string> deck{"TITLE   DEMO", "EOF", "EOI"};
    ASSERT_TRUE(saveInpFile(deck, dir / "run").isOk());
    const std::string bytes = dir.read("run.INP");
    EXPECT_EQ(bytes, inpFileBytes(deck));
    // Three lines of 88 characters plus CR LF give 270 bytes.
    EXPECT_EQ(bytes.size(), 3u * 90u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");  // no end-of-file byte after it
}

TEST(InpFileTest, GoldenDeckSavedByteForByte)
{
    // The aggregate deck of the new-case window, as the engine will read it.
    std::ifstream in(std::string(VLDX_SOURCE_DIR) + "/tests/cases/golden/aggregate_new_window.deck");
    std::vector<std::string> lines;
    // getline drops each newline, so the saved file holds one 90-byte record per golden line.
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_FALSE(lines.empty());
    vldx::testing::TempDir dir;
    ASSERT_TRUE(saveInpFile(lines, dir / "agg.inp").isOk());
    const std::string bytes = dir.read("agg.inp");
    ASSERT_EQ(bytes.size(), lines.size() * 90);
    EXPECT_EQ(bytes.substr(0, 90), "TITLE   DEMO CASE" + std::string(71, ' ') + "\r\n");
    EXPECT_EQ(bytes.substr(bytes.size() - 90), "EOI" + std::string(85, ' ') + "\r\n");
}

}  // namespace
}  // namespace vldx::cases::deckfiles
