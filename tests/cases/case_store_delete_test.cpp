// Deleting a case marks its MAIN record and exactly its own child rows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>

#include "case_store_fixture.h"
#include "cases/store/case_delete.h"
#include "cases/store/case_save_note.h"
#include "support/faulty_files.h"
#include "support/kept_note.h"
#include "support/script_changes.h"
#include "tables/run_settings.h"

namespace vldx::cases::store {
namespace {

using testing::CaseRows;
using CaseDeleteTest = testing::CaseStoreFixture;

AskFn answer(bool yes, std::vector<Message>* asked)
{
    return [=](const Message& m) {
        asked->push_back(m);
        return yes;
    };
}

// Titles that a filter built from the text, or a comparison of prefixes,
// would mix up.
const std::vector<std::string> kNeighbours = {"ABC", "ABCD", "AB\"C", "AB\"C\" .OR. .T. .OR. \"X",
                                              "ABC" + std::string(76, ' ') + "Z"};

// A program killed while it saved the case, whose save cannot be finished
// while MAINNORM's index does not fit its table: finished later, it would
// bring the case back. The delete is refused before its question, in one box
// that names the index and the way out.
TEST_F(CaseDeleteTest, ACaseWhoseEarlierSaveCannotBeFinishedIsRefusedBeforeTheQuestion)
{
    CaseWrites killed;
    killed.title = storedTitle(testing::kLinkCase);
    killed.main = {{"TITLE", false, killed.title, 0}, {"NORMLINK", false, "A", 0}};
    killed.children = {{"MAINNORM", "NM", {"1"}, std::vector<std::string>{"250"}}};
    // Its program gone, no one holds the note.
    ASSERT_TRUE(noteSave(*open("MAIN"), killed));
    vldx::testing::leaveIndexBehind(db.file("Mainnorm.dbf"), {"Mainnorm.ntx"});
    const std::uint32_t recno = recnoOf(testing::kLinkCase);
    const CaseRows rows = rowsOf(testing::kLinkCase);

    auto main = open("MAIN");
    ASSERT_TRUE(main->goTo(recno));
    std::vector<Message> asked;
    const DeleteResult r = deleteCase(*main, answer(true, &asked));
    main.reset();
    EXPECT_EQ(r.outcome, DeleteOutcome::Refused);
    EXPECT_FALSE(r.broadcastFixCase());
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(r.finished.has_value()) << r.finished->text;
    ASSERT_TRUE(r.refusal.has_value());
    for (const std::string& said :
         {"An earlier save of the case " + testing::kLinkCase + " was cut short and cannot be finished yet",
          std::string("Mainnorm.ntx: "), std::string("run Reindex All Files"), std::string("delete the case again")})
        EXPECT_NE(r.refusal->text.find(said), std::string::npos) << r.refusal->text;
    EXPECT_EQ(r.refusal->text.find("another user"), std::string::npos) << r.refusal->text;
    EXPECT_EQ(recnoOf(testing::kLinkCase), recno);
    EXPECT_EQ(rowsOf(testing::kLinkCase), rows);
}

TEST_F(CaseDeleteTest, EachCaseTakesOnlyItsOwnRows)
{
    for (const std::string& t : kNeighbours) seedCase(t, {"P-" + t.substr(0, 4)}, {"L1", "L2"}, {{"1", "100"}});
    std::map<std::string, CaseRows> before;
    for (const std::string& t : kNeighbours) before[t] = rowsOf(t);
    const CaseRows linkRows = rowsOf(testing::kLinkCase);

    for (std::size_t i = 0; i < kNeighbours.size(); ++i) {
        SCOPED_TRACE(kNeighbours[i]);
        auto main = open("MAIN");
        ASSERT_TRUE(main->goTo(recnoOf(kNeighbours[i])));
        std::vector<Message> asked;
        DeleteResult r = deleteCase(*main, answer(true, &asked));
        ASSERT_EQ(r.outcome, DeleteOutcome::Deleted) << r.status.toString();
        EXPECT_TRUE(r.broadcastFixCase());
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], (Message{"Delete Case", text::trimRight(kNeighbours[i]) + "?", BoxKind::YesNo}));
        main.reset();

        EXPECT_EQ(recnoOf(kNeighbours[i]), 0u);
        EXPECT_EQ(rowsOf(kNeighbours[i]), (CaseRows{{"MAINPACK", {}}, {"MAINLINK", {}}, {"MAINNORM", {}}}));
        for (std::size_t j = i + 1; j < kNeighbours.size(); ++j) {
            EXPECT_NE(recnoOf(kNeighbours[j]), 0u) << kNeighbours[j];
            EXPECT_EQ(rowsOf(kNeighbours[j]), before[kNeighbours[j]]) << kNeighbours[j];
        }
    }
    EXPECT_EQ(rowsOf(testing::kLinkCase), linkRows);
}

TEST_F(CaseDeleteTest, RowsDifferingInLetterCaseStay)
{
    seedCase("MIXED", {"P1"}, {});
    seedCase("Mixed", {"P2"}, {});  // a child row of another spelling
    auto main = open("MAIN");
    ASSERT_TRUE(main->goTo(recnoOf("MIXED")));
    std::vector<Message> asked;
    ASSERT_EQ(deleteCase(*main, answer(true, &asked)).outcome, DeleteOutcome::Deleted);
    EXPECT_TRUE(rowsOf("MIXED")["MAINPACK"].empty());
    EXPECT_EQ(rowsOf("Mixed")["MAINPACK"], std::vector<std::string>{"P2"});
}

TEST_F(CaseDeleteTest, NoToTheQuestionMarksNothing)
{
    const CaseRows rows = rowsOf(testing::kAggregateCase);
    auto main = open("MAIN");
    ASSERT_TRUE(main->goTo(recnoOf(testing::kAggregateCase)));
    std::vector<Message> asked;
    DeleteResult r = deleteCase(*main, answer(false, &asked));
    EXPECT_EQ(r.outcome, DeleteOutcome::Declined);
    EXPECT_FALSE(r.broadcastFixCase());
    EXPECT_EQ(asked.size(), 1u);
    main.reset();
    EXPECT_NE(recnoOf(testing::kAggregateCase), 0u);
    EXPECT_EQ(rowsOf(testing::kAggregateCase), rows);
}

// Another program left two MAIN records of one title, which share its rows:
// deleting either keeps the rows for the other, the last one takes them.
TEST_F(CaseDeleteTest, TheRowsOfTwoRecordsOfOneTitleGoWithTheLastOfThem)
{
    for (const bool firstOne : {true, false}) {
        SCOPED_TRACE(firstOne ? "the first record deleted" : "the second record deleted");
        const std::string title = firstOne ? "TWIN A" : "TWIN B";
        seedCase(title, {"P1", "P2"}, {"L1"});
        const std::uint32_t first = recnoOf(title);
        {
            auto other = open("MAIN");
            ASSERT_TRUE(other->append());
            ASSERT_TRUE(other->putString("TITLE", title));
            ASSERT_TRUE(other->putString("NORMLINK", "L"));
            ASSERT_TRUE(other->close());
        }
        auto main = open("MAIN");
        const std::uint32_t second = main->recCount();
        const CaseRows rows = rowsOf(title);
        std::vector<Message> asked;
        ASSERT_TRUE(main->goTo(firstOne ? first : second));
        ASSERT_EQ(deleteCase(*main, answer(true, &asked)).outcome, DeleteOutcome::Deleted);
        EXPECT_EQ(recnoOf(title), firstOne ? second : first);
        EXPECT_EQ(rowsOf(title), rows);

        ASSERT_TRUE(main->goTo(recnoOf(title)));
        ASSERT_EQ(deleteCase(*main, answer(true, &asked)).outcome, DeleteOutcome::Deleted);
        EXPECT_EQ(recnoOf(title), 0u);
        EXPECT_EQ(rowsOf(title), (CaseRows{{"MAINPACK", {}}, {"MAINLINK", {}}, {"MAINNORM", {}}}));
    }
}

// The blank row at the end of an empty browse is no case: a stored case of
// blank title keeps its rows.
TEST_F(CaseDeleteTest, NothingWhenTheBrowserStandsOnNoCase)
{
    seedCase("", {"BLANKPACK"}, {});
    auto main = open("MAIN");
    ASSERT_TRUE(main->goBottom());
    ASSERT_TRUE(main->skip(1));
    ASSERT_TRUE(main->eof());
    std::vector<Message> asked;
    EXPECT_EQ(deleteCase(*main, answer(true, &asked)).outcome, DeleteOutcome::NoCase);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(rowsOf("")["MAINPACK"], std::vector<std::string>{"BLANKPACK"});
}

// The browse moves on from the deleted case itself, to the one in its place.
TEST_F(CaseDeleteTest, TheServerStaysOnTheDeletedCase)
{
    auto main = open("MAIN");
    ASSERT_TRUE(main->goTop());  // title order: the aggregate case first
    ASSERT_TRUE(main->skip(1));
    ASSERT_EQ(text::trimRight(main->getString("TITLE")), testing::kLinkCase);
    const std::uint32_t recno = main->recNo();
    std::vector<Message> asked;
    ASSERT_EQ(deleteCase(*main, answer(true, &asked)).outcome, DeleteOutcome::Deleted);
    EXPECT_EQ(main->recNo(), recno);
    EXPECT_TRUE(main->isDeleted());
}

// Another user changed the case, or deleted it and made a new one of its
// title, since the browser read it: the rows go by the title read, so the
// delete is refused before a row is marked, and the case stays whole.
TEST_F(CaseDeleteTest, AStaleReadOfTheCaseDeletesNothing)
{
    struct Meanwhile {
        const char* what;
        std::function<void(const std::string& title)> act;
    };
    const Meanwhile cases[] = {
        {"changed",
         [](const std::string& title) {
             auto other = open("MAIN");
             ASSERT_TRUE(other->goTo(recnoOf(title)));
             ASSERT_TRUE(other->putString("NORMLINK", "L"));
             ASSERT_TRUE(other->commit());
         }},
        {"deleted and made anew",
         [](const std::string& title) {
             auto other = open("MAIN");
             ASSERT_TRUE(other->goTo(recnoOf(title)));
             ASSERT_EQ(deleteCase(*other, [](const Message&) { return true; }).outcome, DeleteOutcome::Deleted);
             seedCase(title, {"NEW1", "NEW2"}, {"NEWL"}, {{"2", "200"}});
         }},
    };
    for (const Meanwhile& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string title = std::string("STALE ") + c.what;
        seedCase(title, {"P1", "P2"}, {"L1"}, {{"1", "100"}});
        auto browser = open("MAIN");
        ASSERT_TRUE(browser->goTo(recnoOf(title)));
        c.act(title);
        const std::uint32_t recno = recnoOf(title);
        const CaseRows rows = rowsOf(title);
        ASSERT_FALSE(rows.at("MAINPACK").empty());

        std::vector<Message> asked;
        const DeleteResult r = deleteCase(*browser, answer(true, &asked));
        EXPECT_EQ(r.outcome, DeleteOutcome::Failed);
        EXPECT_FALSE(r.broadcastFixCase());
        EXPECT_EQ(r.status.code(), StatusCode::Changed) << r.status.toString();
        EXPECT_TRUE(r.marked.empty());
        EXPECT_EQ(markedRowsText(r), "");
        EXPECT_EQ(recnoOf(title), recno);
        EXPECT_EQ(rowsOf(title), rows);

        // Read again, the case as it is now deletes whole.
        ASSERT_TRUE(browser->goTo(recno));
        EXPECT_EQ(deleteCase(*browser, answer(true, &asked)).outcome, DeleteOutcome::Deleted);
        EXPECT_EQ(recnoOf(title), 0u);
        EXPECT_EQ(rowsOf(title), (CaseRows{{"MAINPACK", {}}, {"MAINLINK", {}}, {"MAINNORM", {}}}));
    }
}

class CaseDeleteFaultTest : public testing::CaseStoreFixture {
protected:
    void SetUp() override { tables::setFileAccess(&files_); }
    void TearDown() override { tables::setFileAccess(nullptr); }
    // Every write to the table file `name` (upper case) fails as on a full disk.
    void failWritesTo(const std::string& name)
    {
        files_.decide = [name](const vldx::testing::FaultyFiles::Call& c) {
            const bool hit = c.kind == vldx::testing::FaultyFiles::Kind::Write &&
                             text::upper1252(std::filesystem::path(c.path).filename().string()) == name;
            return vldx::testing::FaultyFiles::Fault{.error = hit ? ENOSPC : 0};
        };
    }
    vldx::testing::FaultyFiles files_;
};

// A write refused midway leaves rows marked while the MAIN record stays:
// the failure names the tables whose rows went, and only those lost them.
TEST_F(CaseDeleteFaultTest, AFailureMidwayNamesTheRowsAlreadyMarked)
{
    struct Case {
        const char* failing;
        std::vector<std::string> marked;
    };
    const Case cases[] = {
        {"MAINPACK.DBF", {}},
        {"MAINLINK.DBF", {"MAINPACK", "MAINNORM"}},
        {"MAIN.DBF", {"MAINPACK", "MAINNORM", "MAINLINK"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        const std::string title = std::string("HALF ") + c.failing;
        seedCase(title, {"P1", "P2"}, {"L1"}, {{"1", "100"}});
        auto browser = open("MAIN");
        ASSERT_TRUE(browser->goTo(recnoOf(title)));

        failWritesTo(c.failing);
        const DeleteResult r = deleteCase(*browser, [](const Message&) { return true; });
        files_.reset();
        EXPECT_EQ(r.outcome, DeleteOutcome::Failed);
        EXPECT_EQ(r.marked, c.marked);
        EXPECT_NE(recnoOf(title), 0u);
        const std::string told = markedRowsText(r);
        EXPECT_EQ(told.empty(), c.marked.empty()) << told;
        for (const char* child : {"MAINPACK", "MAINNORM", "MAINLINK"}) {
            const bool gone = std::find(c.marked.begin(), c.marked.end(), child) != c.marked.end();
            EXPECT_EQ(rowsOf(title).at(child).empty(), gone) << child;
            EXPECT_EQ(told.find(child) != std::string::npos, gone) << child << ": " << told;
        }
    }
}

// A failed delete whose note stays, as one that cannot be removed does
// (kept here by a second name the test puts back): the user was told the
// delete failed, so the next start leaves the case alone.
TEST_F(CaseDeleteFaultTest, AFailedDeleteIsNotFinishedAtTheNextStart)
{
    const std::string title = "HALF DELETED";
    seedCase(title, {"P1"}, {"L1"}, {{"1", "100"}});
    vldx::testing::KeptNote note(db.database(), ".casedelete-");
    files_.decide = [&](const vldx::testing::FaultyFiles::Call& c) {
        note.look();
        const bool fail = c.kind == vldx::testing::FaultyFiles::Kind::Write &&
                          text::upper1252(c.path).find("MAINLINK.") != std::string::npos;
        return vldx::testing::FaultyFiles::Fault{.error = fail ? ENOSPC : 0};
    };
    {
        auto browser = open("MAIN");
        ASSERT_TRUE(browser->goTo(recnoOf(title)));
        EXPECT_EQ(deleteCase(*browser, [](const Message&) { return true; }).outcome, DeleteOutcome::Failed);
    }
    files_.reset();
    ASSERT_TRUE(note.seen());
    note.putBack();

    EXPECT_EQ(finishInterruptedDeletes(), std::nullopt);
    EXPECT_NE(recnoOf(title), 0u);
    EXPECT_EQ(rowsOf(title).at("MAINLINK"), std::vector<std::string>{"L1"});
    EXPECT_FALSE(std::filesystem::exists(note.note()));
}

// Another xBase program pads a title with NUL bytes: each box that names the
// case names it as the title shown, without them.
TEST_F(CaseDeleteTest, ATitlePaddedWithNulBytesIsNamedWithoutThem)
{
    const std::string title = "NUL PADDED" + std::string(70, '\0');
    const CutShortSave cut{title, Status::error(StatusCode::Corrupt, "MAINNORM.NTX", "bad key length 0")};
    const auto main = open("MAIN");
    const struct {
        const char* box;
        std::string text;
        std::string names;
    } boxes[] = {
        {"delete question", deleteQuestion(title).text, "NUL PADDED?"},
        {"case in use", caseInUse(*main, title, "changed").reason(), "the case NUL PADDED is being changed"},
        {"save cut short", cutShortRefusal(cut, "delete", "delete the case again").text,
         "the case NUL PADDED was cut short"},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.box);
        EXPECT_NE(b.text.find(b.names), std::string::npos) << b.text;
        EXPECT_EQ(b.text.find('\0'), std::string::npos);
    }
}

TEST(CaseDeleteQuestion, TheTitleAsTableTextBecomesTheBoxText)
{
    // "MÜNCHEN" as the table stores it (Windows-1252), with its trailing blanks.
    EXPECT_EQ(deleteQuestion("M\xDCNCHEN   "), (Message{"Delete Case", "M\xC3\x9CNCHEN?", BoxKind::YesNo}));
}

}  // namespace
}  // namespace vldx::cases::store
