// The run of the generate button without its window: CASETEMP and the boxes.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "cases/deck_files/case_temp.h"
#include "deck_fixture.h"
#include "platform/runtime/files.h"
#include "support/table_servers.h"
#include "tables/table_server.h"
#include "xbase/other_program_runner.h"
#include "xbase/table_test_support.h"

namespace vldx::cases::deckfiles {
namespace {

using generator::generateDeck;
using generator::Notice;
using testing::DeckFixture;
using CaseTempTest = DeckFixture;

std::vector<std::string> caseTemp()
{
    auto server = vldx::testing::serverOf("CASETEMP");
    if (!server || !server->isOpen()) {
        ADD_FAILURE() << "CASETEMP: " << (server ? server->status().toString() : "unknown table");
        return {};
    }
    auto lines = tables::fieldLines(*server, "TEXTFLD");
    EXPECT_TRUE(lines.isOk()) << lines.status().toString();
    return lines.isOk() ? lines.value() : std::vector<std::string>{};
}

std::vector<std::string> padded(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const std::string& l : lines) out.push_back(text::padRight(l, 88));
    return out;
}

// The error box a run is expected to give when CASETEMP is held, whether by an open viewer or by
// another program; each notice is compared against it whole.
const Notice kInUse{{"Database Error!", "The File: CASETEMP is open! Close windows and try again!", BoxKind::Error},
                    false};

TEST_F(CaseTempTest, CompleteRunFillsCaseTempAndOpensTheViewer)
{
    // A full run reports openViewer with no notices, and CASETEMP then holds the deck that
    // generateDeck builds from the same state, each line padded.
    GenerationRun run = generateIntoCaseTemp(linkCase());
    EXPECT_TRUE(run.openViewer);
    EXPECT_TRUE(run.notices.empty());
    EXPECT_EQ(caseTemp(), padded(generateDeck(linkCase()).lines));
    // A second run replaces the deck rather than adding to it.
    CaseState s = linkCase();
    // With countryData off the deck differs, so equality with the new deck shows that the second
    // run replaced the first deck instead of appending to it.
    s.countryData = false;
    ASSERT_TRUE(generateIntoCaseTemp(s).openViewer);
    EXPECT_EQ(caseTemp(), padded(generateDeck(s).lines));
}

TEST_F(CaseTempTest, OpenViewerRefusesTheNextRunAndKeepsTheDeck)
{
    ASSERT_TRUE(generateIntoCaseTemp(linkCase()).openViewer);
    const std::vector<std::string> first = caseTemp();
    {
        // This open server stands for the viewer. While it lives, the run must be refused. When it
        // closes at the end of the block, CASETEMP must still hold the first deck.
        auto viewer = vldx::testing::serverOf("CASETEMP");
        ASSERT_TRUE(viewer->isOpen());
        CaseState s = aggregateCase(CaseWindow::Edit);
        GenerationRun run = generateIntoCaseTemp(s);
        EXPECT_FALSE(run.openViewer);
        // The normal-data warning belongs to the writing, which never starts.
        ASSERT_EQ(run.notices.size(), 1u);
        EXPECT_EQ(run.notices[0], kInUse);
    }
    EXPECT_EQ(caseTemp(), first);
}

// Another program cut CASETEMP: its header counts records the file no longer
// holds. A run empties it anyway, so it makes it anew and writes its deck,
// unless another program has it open (with either of the family's marks),
// which keeps its file and is told as holding it. One that cannot be made
// anew is told as damaged, and kept.
TEST_F(CaseTempTest, ACutCaseTempIsMadeAnewUnlessAnotherProgramHoldsIt)
{
    // The four holders are: nobody; another process holding the file with a flock; another process
    // holding it with a byte mark; and a folder made unwritable, so the file cannot be made anew.
    enum class Other { None, Flock, ByteMark, FolderLocked };
    const Other cases[] = {Other::None, Other::Flock, Other::ByteMark, Other::FolderLocked};
    CaseState s = linkCase();
    s.countryData = false;
    for (const Other other : cases) {
        SCOPED_TRACE(static_cast<int>(other));
        // Each pass starts from a full, freshly written deck, because the pass before it cut the
        // file or rebuilt it.
        ASSERT_TRUE(generateIntoCaseTemp(linkCase()).openViewer);
        const std::string file = files::find(db / "CASETEMP.DBF").value();
        // This cuts 2*(1+88) = 178 bytes, which is two whole records of one flag byte plus 88 text
        // bytes. The header still counts them.
        std::filesystem::resize_file(file, std::filesystem::file_size(file) - 2 * (1 + 88));
        const std::string cut = xbase::tabletest::readBytes(file);

        std::optional<xbase::OtherProgram> holder;
        if (other == Other::Flock || other == Other::ByteMark) {
            std::vector<std::string> args{file, "open", "hold"};
            // The mark option goes right after the path, so the arguments become {file,
            // "-bytemark", "open", "hold"}.
            if (other == Other::ByteMark) args.insert(args.begin() + 1, "-bytemark");
            holder.emplace(args);
            // The run must start only after the other program reports that it holds the file.
            ASSERT_EQ(holder->line(), "held");
        }
        std::optional<xbase::tabletest::Unwritable> locked;
        if (other == Other::FolderLocked) {
            locked.emplace(db.path());
            // A user who can still write in the locked folder cannot exercise this case, so the
            // test skips.
            if (!*locked) GTEST_SKIP() << "this user can write in any folder";
        }
        const GenerationRun run = generateIntoCaseTemp(s);
        // The lock and the holder are released before the checks, so reading the file back does
        // not meet them.
        locked.reset();
        holder.reset();

        if (other == Other::None) {
            EXPECT_TRUE(run.openViewer);
            EXPECT_TRUE(run.notices.empty());
            EXPECT_EQ(caseTemp(), padded(generateDeck(s).lines));
            continue;
        }
        EXPECT_FALSE(run.openViewer);
        // A refused run leaves the cut file unchanged, byte for byte.
        EXPECT_EQ(xbase::tabletest::readBytes(file), cut);
        ASSERT_EQ(run.notices.size(), 1u);
        if (other == Other::FolderLocked) {
            EXPECT_EQ(run.notices[0].title, "Database Error!");
            EXPECT_NE(run.notices[0].text.find("Casetemp.dbf"), std::string::npos) << run.notices[0].text;
            EXPECT_NE(run.notices[0].text.find("the header counts"), std::string::npos) << run.notices[0].text;
        } else {
            EXPECT_EQ(run.notices[0], kInUse);
        }
        // A refused pass leaves CASETEMP cut, so it is rebuilt before the next pass.
        makeTable("CASETEMP");
    }
}

TEST_F(CaseTempTest, StopDuringTheChecksLeavesCaseTempAlone)
{
    ASSERT_TRUE(generateIntoCaseTemp(linkCase()).openViewer);
    const std::vector<std::string> first = caseTemp();
    CaseState s = linkCase();
    // A parameter set that does not exist stops the run during its checks, before CASETEMP is
    // written.
    s.parameterSet = "NOPE";
    GenerationRun run = generateIntoCaseTemp(s);
    EXPECT_FALSE(run.openViewer);
    ASSERT_EQ(run.notices.size(), 1u);
    EXPECT_EQ(run.notices[0].text, "Selected Parameter Set Do NOT Exist!");
    EXPECT_EQ(caseTemp(), first);
}

TEST_F(CaseTempTest, StopWhileWritingLeavesTheLinesBeforeIt)
{
    CaseState s = aggregateCase(CaseWindow::Edit);
    // With no Pasquill button, an empty set and category D, the writing starts and then stops. The
    // run gives the normal-data warning, then the Pasquill error. The lines written before the
    // stop remain, and they equal what generateDeck gives for this state.
    s.pasquillButton.reset();
    s.pasquillSet = "";
    s.pasquillCategory = "D";
    GenerationRun run = generateIntoCaseTemp(s);
    EXPECT_FALSE(run.openViewer);
    ASSERT_EQ(run.notices.size(), 2u);
    EXPECT_EQ(run.notices[0].kind, BoxKind::Warning);
    EXPECT_EQ(run.notices[0].title, "NORMAL: NORM3 - Mode: 1 NOT found!");
    EXPECT_EQ(run.notices[1],
              (Notice{{"", "Please Check for inconsistencies in PASQUILL Database!", BoxKind::Error}, true}));
    EXPECT_EQ(caseTemp(), padded(generateDeck(s).lines));
    EXPECT_FALSE(caseTemp().empty());
}

TEST_F(CaseTempTest, FallbackWarningComesBeforeTheWritingAndGivesThePercentages)
{
    CaseState s = aggregateCase(CaseWindow::New);
    // Button 2 with set NOSET raises the Pasquill inconsistency notice before the writing's
    // warning. The run still opens the viewer. Category A gives a fallback of 100 percent in the
    // first of the six shares.
    s.pasquillButton = 2;
    s.pasquillCategory = "A";
    s.pasquillSet = "NOSET";
    GenerationRun run = generateIntoCaseTemp(s);
    EXPECT_TRUE(run.openViewer);
    ASSERT_EQ(run.notices.size(), 2u);
    EXPECT_EQ(run.notices[0].title, "Inconsistency in Pasquill Database!");
    EXPECT_EQ(run.notices[1].title, "NORMAL: NORM3 - Mode: 1 NOT found!");
    ASSERT_TRUE(run.fallbackPercent.has_value());
    EXPECT_EQ(*run.fallbackPercent, (std::array<double, 6>{100, 0, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace vldx::cases::deckfiles
