// Two analysts on the same cases from two copies of the program. The other
// copy is a fresh process; it does its part at a chosen step of this one's
// work, or holds its own work half done while this one acts.

#include <gtest/gtest.h>

#include "cases/deck_files/case_temp.h"
#include "support/peer.h"
#include "tables/run_settings.h"
#include "viewer_fixture.h"

namespace vldx::cases {
namespace {

// The other copy of the program, over the table search path args[0]: it does
// args[1] with the arguments after it. Exit code 0 when that went through,
// 2 for any other outcome.
//   generate LINE...            writes the lines as its deck into CASETEMP
VLDX_PEER(AnotherUser)(const vldx::testing::PeerArgs& args, vldx::testing::PeerIo&)
{
    searchpath::set(args.at(0));
    tables::setDeletedHidden(true);
    const std::string& action = args.at(1);
    if (action == "generate")
        return deckfiles::writeCaseTemp(std::vector<std::string>(args.begin() + 2, args.end())) ? 0 : 2;
    return 2;
}

std::vector<std::string> withPath(const std::string& searchPath, const std::vector<std::string>& args)
{
    std::vector<std::string> all{searchPath};
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

// The other program's work from start to end; its exit code.
int anotherUser(const std::string& searchPath, const std::vector<std::string>& args)
{
    vldx::testing::Peer peer("AnotherUser", withPath(searchPath, args));
    return peer.wait();
}

using GenerateTwoUsersTest = testing::ViewerFixture;

// Another analyst generates while this one reads a warning of the run: the
// viewer never shows that other deck as this one's, and says why it does not
// open.
TEST_F(GenerateTwoUsersTest, TheViewerShowsOnlyTheDeckItsRunWrote)
{
    CaseState s = aggregateCase(CaseWindow::Edit);
    s.pasquillButton = 2;
    s.pasquillCategory = "A";
    s.pasquillSet = "NOSET";
    const std::string searchPath = db.path() + ";" + program.path();
    bool once = false;
    dialogs.onBox([&](const QString&) {
        if (once) return;
        once = true;
        EXPECT_EQ(anotherUser(searchPath, {"generate", "OTHER DECK 1", "OTHER DECK 2"}), 0);
    });
    EXPECT_EQ(generate(s), nullptr);
    EXPECT_EQ(viewerCount(), 0);
    const ui::DialogRequest last = dialogs.boxes().back();
    EXPECT_EQ(last.title, "Database Error!");
    EXPECT_EQ(last.text, "The File: CASETEMP was written by another user meanwhile! Generate the Inputfile again.");
    EXPECT_EQ(last.type, ui::ErrorBox);

    // Without the other user, the run shows its own deck.
    dialogs.onBox({});
    InpDataBrowser* viewer = generate(s);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(trimmed(viewer->deckLines().value()), trimmed(generator::generateDeck(s).lines));
}

}  // namespace
}  // namespace vldx::cases
