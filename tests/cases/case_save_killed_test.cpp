// A Save Case killed before any one of its writes: the next start's check
// finishes it from its note, so that the case is there whole, never nameless
// or in part; a save another analyst's program is still making is left to it.
// A Delete Case killed so is finished the same way.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "case_store_fixture.h"
#include "cases/store/case_delete.h"
#include "cases/store/case_lists.h"
#include "cases/store/case_load.h"
#include "cases/store/case_save.h"
#include "cases/store/case_save_note.h"
#include "support/faulty_files.h"
#include "support/kept_note.h"
#include "support/kill_points.h"
#include "tables/run_settings.h"
#include "xbase/table_process_support.h"

namespace vldx::cases::store {
namespace {

namespace fs = std::filesystem;
using testing::CaseRows;
using xbase::tabletest::Child;

const AskFn kYes = [](const Message&) { return true; };

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

CaseState linkCase(const std::string& title, CaseWindow window)
{
    CaseState c = newCase();
    c.window = window;
    c.title = title;
    c.form = "UNIT";
    c.parameterSet = "STANDARD";
    c.analysisButton = 1;
    c.pasquillButton = 1;
    c.pasquillPercent = {5, 10, 20, 40, 15, 10};
    c.shipments = "12";
    for (const char* p : {"AM241DRUMS", "CS137FLASK"}) addPackage(c, p);
    for (const char* l : {"ROAD-URBAN", "ROAD-RURAL", "RAIL-MAIN", "FERRY"}) addLink(c, l);
    return c;
}

class CaseSaveKilledTest : public testing::CaseStoreFixture {
protected:
    void SetUp() override
    {
        for (const auto& entry : fs::directory_iterator(db.database())) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("Main") || name.starts_with("MAIN")) before_[name] = readFile(entry.path());
        }
    }

    // The case tables as they were, and no note.
    void putBack()
    {
        for (const auto& entry : fs::directory_iterator(db.database())) {
            if (entry.path().filename().string().starts_with(".case")) fs::remove(entry.path());
        }
        for (const auto& [name, bytes] : before_)
            std::ofstream(fs::path(db.database()) / name, std::ios::binary) << bytes;
    }

    // Saves `c` in a child killed before write `n` (0: to the end); how many writes it made.
    static long saveKilledAt(const CaseState& c, long n)
    {
        Child child([&](int out) {
            vldx::testing::stopBeforeWrite(n);
            auto main = tables::openServer("MAIN");
            const SaveResult r = main ? saveCase(*main.value(), c, kYes) : SaveResult{};
            xbase::tabletest::sendNumber(out, static_cast<std::uint32_t>(vldx::testing::writesCounted()));
            return r.outcome == SaveOutcome::Saved ? 0 : 1;
        });
        std::uint32_t writes = 0;
        const bool ran = child.readNumber(&writes);
        EXPECT_EQ(child.wait(), ran ? 0 : vldx::testing::kStoppedBeforeWrite) << "killed before write " << n;
        return writes;
    }

    // Deletes the case `title` in a child killed before write `n` (0: to the end); how many writes it made.
    static long deleteKilledAt(const std::string& title, long n)
    {
        Child child([&](int out) {
            const std::uint32_t recno = recnoOf(title);
            vldx::testing::stopBeforeWrite(n);
            auto main = tables::openServer("MAIN");
            const bool deleted =
                main && main.value()->goTo(recno) && deleteCase(*main.value(), kYes).outcome == DeleteOutcome::Deleted;
            xbase::tabletest::sendNumber(out, static_cast<std::uint32_t>(vldx::testing::writesCounted()));
            return deleted ? 0 : 1;
        });
        std::uint32_t writes = 0;
        const bool ran = child.readNumber(&writes);
        EXPECT_EQ(child.wait(), ran ? 0 : vldx::testing::kStoppedBeforeWrite) << "killed before write " << n;
        return writes;
    }

    // MAIN's visible records, each as its fields trimmed and joined.
    static std::vector<std::string> mainRecords()
    {
        auto s = open("MAIN");
        std::vector<std::string> out;
        EXPECT_TRUE(s->setOrder(0));
        for (vldx::testing::expectOk(s->goTop()); !s->eof(); vldx::testing::expectOk(s->skip(1))) {
            std::string fields;
            for (int pos = 1; pos <= s->fileFieldCount(); ++pos) fields += text::trim(s->getStringAt(pos)) + "|";
            out.push_back(fields);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    std::map<std::string, std::string> before_;
};

TEST_F(CaseSaveKilledTest, ASaveKilledAtAnyWriteIsFinishedWholeAtTheNextStart)
{
    struct Case {
        const char* what;
        CaseState state;
    };
    CaseState changed = linkCase(testing::kLinkCase, CaseWindow::Edit);
    changed.packages = {"AM241DRUMS"};
    const Case cases[] = {
        {"a new title", linkCase("A NEW CASE", CaseWindow::New)},
        {"an existing case overwritten", changed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string title = text::trimRight(storedTitle(c.state.title));
        const std::vector<std::string> original = mainRecords();
        const CaseRows originalRows = rowsOf(title);
        // The case as a save run to the end leaves it.
        const long writes = saveKilledAt(c.state, 0);
        const std::vector<std::string> saved = mainRecords();
        const CaseRows rows = rowsOf(title);
        std::map<std::string, int> visible;
        for (const char* cls : {"MAINPACK", "MAINLINK", "MAINNORM"}) visible[cls] = visibleCount(cls);
        ASSERT_GT(writes, 10);
        putBack();
        for (long n = 1; n <= writes; ++n) {
            saveKilledAt(c.state, n);
            // The start's check.
            const std::optional<Message> told = finishInterruptedSaves();
            if (!told) {
                // Killed before its note: nothing written.
                EXPECT_EQ(mainRecords(), original) << "killed before write " << n;
                EXPECT_EQ(rowsOf(title), originalRows) << "killed before write " << n;
                putBack();
                continue;
            }
            EXPECT_NE(told->text.find("now saved in full:\r\n" + title), std::string::npos) << told->text;
            EXPECT_EQ(mainRecords(), saved) << "killed before write " << n;
            EXPECT_EQ(rowsOf(title), rows) << "killed before write " << n;
            EXPECT_NE(recnoOf(title), 0u);
            for (const auto& [cls, count] : visible)
                EXPECT_EQ(visibleCount(cls.c_str()), count) << cls << ", killed before write " << n;
            EXPECT_EQ(finishInterruptedSaves(), std::nullopt) << "finished twice, killed before write " << n;
            putBack();
        }
    }
}

// The box that tells of a finished save names the case as the tables hold it:
// a Windows-1252 title reaches the box as its characters, not as bytes that
// are no UTF-8.
TEST_F(CaseSaveKilledTest, TheFinishedCaseIsNamedInItsOwnCharacters)
{
    const CaseState c = linkCase("CAS\xc9 \x80 5", CaseWindow::New);
    const long writes = saveKilledAt(c, 0);
    putBack();
    saveKilledAt(c, writes);
    const std::optional<Message> told = finishInterruptedSaves();
    ASSERT_TRUE(told);
    EXPECT_NE(told->text.find("now saved in full:\r\nCAS\xc3\x89 \xe2\x82\xac 5"), std::string::npos) << told->text;
}

TEST_F(CaseSaveKilledTest, ASaveStillRunningElsewhereIsLeftToItsProgram)
{
    const CaseState c = linkCase("A NEW CASE", CaseWindow::New);
    const auto cases = mainRecords();
    int release[2];
    ASSERT_EQ(::pipe(release), 0);
    Child other([&](int out) {
        // Another analyst's save, between its note and its first write.
        ::close(release[1]);
        auto main = tables::openServer("MAIN");
        CaseWrites writes;
        writes.title = storedTitle(c.title);
        auto note = noteSave(*main.value(), writes);
        xbase::tabletest::sendByte(out, note ? 'y' : 'n');
        char byte = 0;
        (void)!::read(release[0], &byte, 1);
        return 0;
    });
    ASSERT_EQ(other.readByte(), 'y');
    EXPECT_EQ(finishInterruptedSaves(), std::nullopt);
    EXPECT_EQ(mainRecords(), cases);
    ::close(release[1]);
    ::close(release[0]);
    EXPECT_EQ(other.wait(), 0);
}

// A note of a save of the case holds the case from other work either way,
// and the refusal says which it is: another analyst's save under way, whose
// program holds its note, or one that a killed program cut short.
TEST_F(CaseSaveKilledTest, ASaveOfTheCaseUnderWayIsToldApartFromOneCutShort)
{
    const struct {
        const char* what;
        bool programRuns;
        const char* said;
    } rows[] = {
        {"under way", true, "is being saved by another user"},
        {"cut short", false, "an earlier save of the case A NEW CASE was cut short and cannot be finished yet"},
    };
    CaseWrites writes;
    writes.title = storedTitle("A NEW CASE");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        auto main = tables::openServer("MAIN");
        ASSERT_TRUE(main);
        auto note = noteSave(*main.value(), writes);
        ASSERT_TRUE(note);
        if (!row.programRuns) note.value().release();
        const std::string told = anotherSaveOf(*main.value(), writes.title, nullptr).toString();
        EXPECT_NE(told.find(row.said), std::string::npos) << told;
        EXPECT_EQ(told.find("another user") != std::string::npos, row.programRuns) << told;
        putBack();
    }
}

TEST_F(CaseSaveKilledTest, ASaveThatCannotBeFinishedIsNamedAndTriedAgainAtTheNextStart)
{
    const CaseState c = linkCase("A NEW CASE", CaseWindow::New);
    const long writes = saveKilledAt(c, 0);
    const auto saved = mainRecords();
    putBack();
    saveKilledAt(c, writes / 2);
    vldx::testing::failWrites(ENOSPC);
    const std::optional<Message> told = finishInterruptedSaves();
    vldx::testing::failWrites(0);
    ASSERT_TRUE(told.has_value());
    EXPECT_NE(told->text.find("These cases were not saved completely; the next start tries again to finish "
                              "them:\r\nA NEW CASE: "),
              std::string::npos)
        << told->text;
    const std::optional<Message> next = finishInterruptedSaves();
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->text, "The saving of these cases was cut short; they are now saved in full:\r\nA NEW CASE");
    EXPECT_EQ(mainRecords(), saved);
}

// The note of a save that ran to its end, or failed and was told, stays when
// it cannot be removed (kept here by a second name the test puts back): the
// next start must not write that save again over a later one.
TEST_F(CaseSaveKilledTest, TheNoteOfAnEndedSaveIsNeverFinishedOverALaterSave)
{
    struct Row {
        const char* what;
        bool linkWriteFails;
    };
    const Row rows[] = {{"the save ran to its end", false}, {"the save failed and was told", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        vldx::testing::FaultyFiles files;
        vldx::testing::KeptNote note(db.database(), ".casesave-");
        files.decide = [&](const vldx::testing::FaultyFiles::Call& c) {
            note.look();
            const bool fail = row.linkWriteFails && c.kind == vldx::testing::FaultyFiles::Kind::Write &&
                              text::upper1252(c.path).find("MAINLINK.") != std::string::npos;
            return vldx::testing::FaultyFiles::Fault{.error = fail ? ENOSPC : 0};
        };
        CaseState first = linkCase(testing::kLinkCase, CaseWindow::Edit);
        first.packages = {"AM241DRUMS"};
        first.links = {"FERRY"};
        tables::setFileAccess(&files);
        {
            auto main = tables::openServer("MAIN");
            ASSERT_TRUE(main.isOk());
            saveCase(*main.value(), first, kYes);
        }
        tables::setFileAccess(nullptr);
        ASSERT_TRUE(note.seen());
        ASSERT_FALSE(fs::exists(note.note()));
        note.putBack();

        // A later save of the case by another window or user.
        CaseState later = linkCase(testing::kLinkCase, CaseWindow::Edit);
        later.packages = {"CS137FLASK"};
        later.links = {"RAIL-MAIN"};
        auto main = tables::openServer("MAIN");
        ASSERT_TRUE(main.isOk());
        ASSERT_EQ(saveCase(*main.value(), later, kYes).outcome, SaveOutcome::Saved);
        const CaseRows saved = rowsOf(testing::kLinkCase);

        const std::optional<Message> told = finishInterruptedSaves();
        EXPECT_EQ(told, std::nullopt) << told->text;
        EXPECT_EQ(rowsOf(testing::kLinkCase), saved);
        EXPECT_EQ(rowsOf(testing::kLinkCase).at("MAINPACK"), std::vector<std::string>{"CS137FLASK"});
        EXPECT_FALSE(fs::exists(note.note()));
        putBack();
    }
}

// A Delete Case killed before any one of its writes: the case is never left
// with part of its rows as if it were whole. The next start's check deletes
// the rest; killed before its first mark, the case stays as it was. So too
// for a case of blank title, as another program may store one.
TEST_F(CaseSaveKilledTest, ADeleteKilledAtAnyWriteIsFinishedAtTheNextStart)
{
    const auto killAtEachWrite = [this](const std::string& title) {
        SCOPED_TRACE("title \"" + title + "\"");
        const CaseRows rows = rowsOf(title);
        const CaseRows none = {{"MAINPACK", {}}, {"MAINLINK", {}}, {"MAINNORM", {}}};
        const std::vector<std::string> original = mainRecords();
        const long writes = deleteKilledAt(title, 0);
        ASSERT_EQ(recnoOf(title), 0u);
        ASSERT_EQ(rowsOf(title), none);
        const std::vector<std::string> deleted = mainRecords();
        ASSERT_GT(writes, 2);
        putBack();
        for (long n = 1; n <= writes; ++n) {
            SCOPED_TRACE("killed before write " + std::to_string(n));
            deleteKilledAt(title, n);
            // The start's check.
            const std::optional<Message> told = finishInterruptedDeletes();
            if (mainRecords() == original) {
                EXPECT_EQ(rowsOf(title), rows) << "a case shown must be whole";
            } else {
                EXPECT_EQ(mainRecords(), deleted);
                EXPECT_EQ(rowsOf(title), none);
                ASSERT_TRUE(told.has_value());
                EXPECT_EQ(told->text, "The deleting of these cases was cut short; they are now deleted in full:\r\n" +
                                          text::trimRight(title));
            }
            EXPECT_EQ(finishInterruptedDeletes(), std::nullopt) << "finished twice";
            putBack();
        }
    };
    killAtEachWrite(testing::kLinkCase);
    seedCase("", {"BLANKPACK"}, {"BLANKLINK"});
    SetUp();  // the tables to put back hold it
    killAtEachWrite("");
}

// A delete killed with the case half marked, and meanwhile another analyst,
// whose program still runs, saves the case: the next start must not delete
// the case that save wrote, nor may the save leave it to be deleted.
TEST_F(CaseSaveKilledTest, ACaseSavedAfterADeleteKilledElsewhereOutlivesTheNextStart)
{
    const std::string title = testing::kLinkCase;
    CaseState c = linkCase(title, CaseWindow::Edit);
    c.packages = {"AM241DRUMS"};
    {
        auto main = tables::openServer("MAIN");
        ASSERT_TRUE(main);
        ASSERT_EQ(saveCase(*main.value(), c, kYes).outcome, SaveOutcome::Saved);
    }
    const CaseRows saved = rowsOf(title);
    putBack();
    const CaseRows original = rowsOf(title);
    const long writes = deleteKilledAt(title, 0);
    putBack();
    int halfDeleted = 0;
    for (long n = 1; n <= writes; ++n) {
        SCOPED_TRACE("killed before write " + std::to_string(n));
        deleteKilledAt(title, n);
        if (recnoOf(title) == 0) {
            putBack();
            continue;
        }
        if (rowsOf(title) != original) ++halfDeleted;
        auto main = tables::openServer("MAIN");
        ASSERT_TRUE(main);
        const SaveResult r = saveCase(*main.value(), c, kYes);
        main.value().reset();
        EXPECT_EQ(r.outcome, SaveOutcome::Saved) << r.status.toString();
        // The next start's check.
        (void)finishInterruptedDeletes();
        EXPECT_NE(recnoOf(title), 0u) << "the saved case was deleted";
        EXPECT_EQ(rowsOf(title), saved);
        putBack();
    }
    EXPECT_GT(halfDeleted, 0);
}

TEST(CaseSaveNote, ReadsBackWhatItHoldsAndRefusesAnythingElse)
{
    CaseWrites w;
    w.title = storedTitle("TAB\tAND\\BACKSLASH");
    w.main = {{"TITLE", false, w.title, 0}, {"PASQPRCA", true, "", 12.5}, {"TABSPY", false, "1\r\n2", 0}};
    w.children = {{"MAINPACK", "PACKAGE", {"P1", ""}, std::nullopt}, {"MAINNORM", "NM", {"1", "10"}, {{"250", ""}}}};
    const RecordCounts counts = {{"MAIN", 41}, {"MAINPACK", 0}};
    const std::string text = noteText(w, counts);
    RecordCounts read;
    EXPECT_EQ(readNote(text, &read), w);
    EXPECT_EQ(read, counts);
    for (const std::string& bad :
         std::vector<std::string>{text.substr(0, text.size() - 4), text.substr(0, text.size() - 1), std::string(),
                                  "Vorlandex2 case save 1\ntitle\t \nrecords\tMAIN\t0\nend\n"})
        EXPECT_EQ(readNote(bad, &read), std::nullopt) << bad;
}

}  // namespace
}  // namespace vldx::cases::store
