// Where the Pasquill windows depart from the family: the delete takes a data
// set's whole category, all of it or, with a record of it in another user's
// hands, none of it; and a copy starts without a category.

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/runtime/search_path.h"
#include "support/faulty_files.h"
#include "support/kept_note.h"
#include "support/kill_points.h"
#include "support/peer.h"
#include "support/status_check.h"
#include "support/table_servers.h"
#include "support/user_locale.h"
#include "tables/run_settings.h"
#include "windows/family/key_delete.h"
#include "windows/family/record_edit_window.h"
#include "windows/family/record_new_window.h"
#include "windows_fixture.h"
#include "xbase/file_io.h"
#include "xbase/file_locks.h"

namespace vldx::windows::testing {
namespace {

// Another user's process holding a record's lock until the test lets it go.
VLDX_PEER(HoldRecordLock)(const vldx::testing::PeerArgs& args, vldx::testing::PeerIo& io)
{
    const int fd = ::open(args.at(0).c_str(), O_RDWR | O_CLOEXEC);
    const auto byte = xbase::family::recordByte(static_cast<std::uint32_t>(std::stoul(args.at(1))));
    if (fd < 0 || !xbase::lockRange(fd, xbase::byteLock(byte), xbase::LockMode::Write, std::chrono::milliseconds(0)))
        return 1;
    io.sendByte('h');
    (void)io.readByte();
    ::close(fd);
    return 0;
}

// Writes that wait before the n-th until the test says go on ('p' tells it).
class PausingFiles : public xbase::FileAccess {
public:
    explicit PausingFiles(vldx::testing::PeerIo& io) : io_(io) {}
    void pauseBefore(long n)
    {
        seen_ = 0;
        at_ = n;
    }
    int write(int fd, const std::string& path, const void* in, std::size_t size, std::uint64_t offset) override
    {
        if (++seen_ == at_) {
            io_.sendByte('p');
            (void)io_.readByte();
        }
        return FileAccess::write(fd, path, in, size, offset);
    }

private:
    vldx::testing::PeerIo& io_;
    long seen_ = 0;
    long at_ = 0;
};

// Another copy of the program over the search path args[0], killed before
// its write args[1] (0: none), or with args[4] "pause" waiting there,
// deleting the category args[3] of the set args[2] as the browser does;
// sends the writes it made.
VLDX_PEER(DeleteCategory)(const vldx::testing::PeerArgs& args, vldx::testing::PeerIo& io)
{
    searchpath::set(args.at(0));
    tables::setDeletedHidden(true);
    const bool pause = args.size() > 4 && args[4] == "pause";
    PausingFiles pausing(io);
    // Counted from the delete on; the open decides whether its writes are counted.
    if (pause)
        tables::setFileAccess(&pausing);
    else
        vldx::testing::stopBeforeWrite(0);
    auto opened = tables::openServer("PASQUILL");
    if (!opened) return 2;
    tables::TableServer& server = *opened.value();
    if (!server.seek(text::padRight(args.at(2), 12) + args.at(3)) || !server.found()) return 2;
    if (pause)
        pausing.pauseBefore(std::stol(args.at(1)));
    else
        vldx::testing::stopBeforeWrite(std::stol(args.at(1)));
    const KeyDelete done = deleteKeyRecords(server, "PASQUILL", pasquillWindows().deleteKeyFields);
    io.sendNumber(static_cast<std::uint32_t>(vldx::testing::writesCounted()));
    return done.outcome == KeyDelete::Outcome::Marked ? 0 : 1;
}

class WeatherPasquillTest : public WeatherFixture {
protected:
    void TearDown() override
    {
        WeatherFixture::TearDown();
        tables::setFileAccess(nullptr);
    }
    // The example set EXAMPLE holds four areas for each category A to F.
    static void appendRecord(const std::string& name, const std::string& category)
    {
        auto server = vldx::testing::serverOf("PASQUILL");
        ASSERT_TRUE(server->append().isOk());
        ASSERT_TRUE(server->putString("PASQNAME", name).isOk());
        ASSERT_TRUE(server->putString("PASQKAT", category).isOk());
        ASSERT_TRUE(server->close().isOk());
    }
    // The records of a set's category, in index order.
    static std::vector<std::uint32_t> recordsOf(const std::string& name, const std::string& category)
    {
        auto server = vldx::testing::serverOf("PASQUILL");
        std::vector<std::uint32_t> recnos;
        for (vldx::testing::expectOk(server->goTop()); !server->eof(); vldx::testing::expectOk(server->skip(1)))
            if (server->getString("PASQNAME") == text::padRight(name, 12) && server->getString("PASQKAT") == category)
                recnos.push_back(server->recNo());
        return recnos;
    }
    static int count(const std::string& name, const std::string& category)
    {
        return static_cast<int>(recordsOf(name, category).size());
    }
    // The one box after the question: "Database Error!" naming the table and `said`.
    void expectOneFailure(const std::vector<QString>& said)
    {
        ASSERT_EQ(dialogs_.boxes().size(), 2u);
        EXPECT_EQ(dialogs_.boxes()[1].title, QStringLiteral("Database Error!"));
        for (const QString& s : said) EXPECT_TRUE(dialogs_.boxes()[1].text.contains(s)) << u8(dialogs_.boxes()[1].text);
    }
    static std::string standsOn(DataBrowser& browser)
    {
        if (browser.server().eof()) return "<end of file>";
        return text::trimRight(browser.server().getString("PASQNAME")) + "/" + browser.server().getString("PASQKAT");
    }

    vldx::testing::FaultyFiles files_;
};

TEST_F(WeatherPasquillTest, DeleteMarksTheSetsCategoryAndStandsOnTheNextRecord)
{
    // Differs only by a leading blank: not the same set.
    appendRecord(" EXAMPLE", "D");
    DataBrowser* browser = openBrowser("PASQUILLBROWSER");
    ASSERT_NE(browser, nullptr);
    goToRecord(*browser, {{"PASQNAME", "EXAMPLE"}, {"PASQKAT", "D"}});

    dialogs_.answerBox(ui::AnswerYes);
    browser->commands().run(QStringLiteral("DELETEBUTTON"));
    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_EQ(u8(dialogs_.boxes()[0].text), "EXAMPLE/D?");
    EXPECT_EQ(count("EXAMPLE", "D"), 0);
    EXPECT_EQ(count("EXAMPLE", "C"), 4);
    EXPECT_EQ(count("EXAMPLE", "E"), 4);
    EXPECT_EQ(count(" EXAMPLE", "D"), 1);
    EXPECT_EQ(browser->view().model().rowCount(), 21);
    EXPECT_EQ(probe_->received, QStringList{QStringLiteral("PASQUILL")});

    // On the first record after the category, so that Open finds a record.
    EXPECT_EQ(standsOn(*browser), "EXAMPLE/E");
    const std::uint32_t recno = browser->server().recNo();
    EXPECT_EQ(browser->view().model().recordAt(browser->view().currentIndex().row()), recno);
    auto* editWindow = command<RecordEditWindow>(browser, "EDITBUTTON");
    ASSERT_NE(editWindow, nullptr);
    EXPECT_EQ(editWindow->server().recNo(), recno);
    EXPECT_EQ(u8(edit(editWindow, "PASQKAT")->text()), "E");
    editWindow->cancelButton();

    // The last category has no record after it: the last record stands.
    goToRecord(*browser, {{"PASQNAME", "EXAMPLE"}, {"PASQKAT", "F"}});
    dialogs_.answerBox(ui::AnswerYes);
    browser->commands().run(QStringLiteral("DELETEBUTTON"));
    EXPECT_EQ(count("EXAMPLE", "F"), 0);
    EXPECT_EQ(standsOn(*browser), "EXAMPLE/E");
    const std::uint32_t last = browser->server().recNo();
    vldx::testing::expectOk(browser->server().goBottom());
    EXPECT_EQ(browser->server().recNo(), last);
}

// Another user holds a record in the middle of the category: the delete
// marks none of it and says so once; let go, the next delete takes it all.
TEST_F(WeatherPasquillTest, DeleteWithARecordInAnotherUsersHandsMarksNoneOfTheCategory)
{
    const std::vector<std::uint32_t> category = recordsOf("EXAMPLE", "D");
    ASSERT_EQ(category.size(), 4u);
    DataBrowser* browser = openBrowser("PASQUILLBROWSER");
    ASSERT_NE(browser, nullptr);
    goToRecord(*browser, {{"PASQNAME", "EXAMPLE"}, {"PASQKAT", "D"}});
    vldx::testing::Peer holder("HoldRecordLock", {tableFile("PASQUILL"), std::to_string(category[2])});
    ASSERT_EQ(holder.readByte(), 'h');

    dialogs_.answerBox(ui::AnswerYes);
    {
        // The wait for the lock ends with this one, not after ten seconds.
        const xbase::LockWait shortened(std::chrono::milliseconds(200));
        browser->commands().run(QStringLiteral("DELETEBUTTON"));
    }
    expectOneFailure({QStringLiteral("PASQUILL"), QStringLiteral("No record was marked deleted"),
                      QStringLiteral("in use by another user, try again")});
    EXPECT_EQ(count("EXAMPLE", "D"), 4);
    EXPECT_TRUE(probe_->received.empty());
    EXPECT_EQ(standsOn(*browser), "EXAMPLE/D");

    // No lock of the category is left behind.
    holder.closeInput();
    ASSERT_EQ(holder.wait(), 0);
    for (const std::uint32_t recno : category) {
        vldx::testing::Peer other("HoldRecordLock", {tableFile("PASQUILL"), std::to_string(recno)});
        EXPECT_EQ(other.readByte(), 'h') << recno;
    }
    dialogs_.clear();
    dialogs_.answerBox(ui::AnswerYes);
    browser->commands().run(QStringLiteral("DELETEBUTTON"));
    EXPECT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_EQ(count("EXAMPLE", "D"), 0);
    EXPECT_EQ(probe_->received, QStringList{QStringLiteral("PASQUILL")});
}

// A write that fails after every lock was taken: the box tells how many of
// the category's records were marked, and the rest are let go.
TEST_F(WeatherPasquillTest, DeleteWhoseWriteFailsMidwayTellsHowFarItCame)
{
    // Before the table's first open in this test: the first open of a file decides.
    tables::setFileAccess(&files_);
    const std::vector<std::uint32_t> category = recordsOf("EXAMPLE", "D");
    ASSERT_EQ(category.size(), 4u);
    DataBrowser* browser = openBrowser("PASQUILLBROWSER");
    ASSERT_NE(browser, nullptr);
    goToRecord(*browser, {{"PASQNAME", "EXAMPLE"}, {"PASQKAT", "D"}});
    auto look = xbase::Table::open(tableFile("PASQUILL"), {.shared = true, .readOnly = true});
    ASSERT_TRUE(look);
    const std::uint16_t recordLength = (*look)->recordLength();
    int recordWrites = 0;
    files_.decide = [&](const vldx::testing::FaultyFiles::Call& c) {
        const bool second = c.kind == vldx::testing::FaultyFiles::Kind::Write && c.size == recordLength &&
                            c.path == tableFile("PASQUILL") && ++recordWrites == 2;
        return vldx::testing::FaultyFiles::Fault{.error = second ? EIO : 0};
    };
    dialogs_.answerBox(ui::AnswerYes);
    browser->commands().run(QStringLiteral("DELETEBUTTON"));
    files_.reset();

    expectOneFailure({QStringLiteral("PASQUILL"), QStringLiteral("Not every record could be marked deleted"),
                      QStringLiteral("Marked deleted: 1 of the 4 records")});
    EXPECT_EQ(count("EXAMPLE", "D"), 3);
    EXPECT_EQ(probe_->received, QStringList{QStringLiteral("PASQUILL")});
    for (const std::uint32_t recno : category) {
        vldx::testing::Peer other("HoldRecordLock", {tableFile("PASQUILL"), std::to_string(recno)});
        EXPECT_EQ(other.readByte(), 'h') << recno;
    }
}

// A failed delete whose note stays, as one that cannot be removed does (kept
// here by a second name the test puts back): the user was told how far it
// came and may go on with the records left, so the next start leaves them.
TEST_F(WeatherPasquillTest, AFailedDeleteIsNotFinishedAtTheNextStart)
{
    tables::setFileAccess(&files_);
    DataBrowser* browser = openBrowser("PASQUILLBROWSER");
    ASSERT_NE(browser, nullptr);
    goToRecord(*browser, {{"PASQNAME", "EXAMPLE"}, {"PASQKAT", "D"}});
    vldx::testing::KeptNote note(std::filesystem::path(tableFile("PASQUILL")).parent_path(), ".keydelete-");
    int recordWrites = 0;
    files_.decide = [&](const vldx::testing::FaultyFiles::Call& c) {
        note.look();
        const bool second = c.kind == vldx::testing::FaultyFiles::Kind::Write && c.path == tableFile("PASQUILL") &&
                            c.size > 1 && ++recordWrites == 2;
        return vldx::testing::FaultyFiles::Fault{.error = second ? EIO : 0};
    };
    dialogs_.answerBox(ui::AnswerYes);
    browser->commands().run(QStringLiteral("DELETEBUTTON"));
    files_.reset();
    ASSERT_EQ(count("EXAMPLE", "D"), 3);
    ASSERT_TRUE(note.seen());
    note.putBack();

    EXPECT_EQ(shell::resultLoadRepair()(), std::nullopt);
    EXPECT_EQ(count("EXAMPLE", "D"), 3);
    EXPECT_FALSE(std::filesystem::exists(note.note()));
}

// The delete's note cannot be written (no file may grow): nothing is
// marked, and the box says so as for a lock refused. Open files are left
// alone, which the sanitizers' own checks need while the box is shown.
TEST_F(WeatherPasquillTest, DeleteWhoseNoteCannotBeWrittenMarksNothing)
{
    DataBrowser* browser = openBrowser("PASQUILLBROWSER");
    ASSERT_NE(browser, nullptr);
    goToRecord(*browser, {{"PASQNAME", "EXAMPLE"}, {"PASQKAT", "D"}});
    dialogs_.answerBox(ui::AnswerYes);
    rlimit size{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &size), 0);
    rlimit none = size;
    none.rlim_cur = 0;
    // A write past the limit then fails with EFBIG rather than ending the process.
    const sighandler_t before = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
    browser->commands().run(QStringLiteral("DELETEBUTTON"));
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &size), 0);
    ::signal(SIGXFSZ, before);

    expectOneFailure({QStringLiteral("PASQUILL"), QStringLiteral("No record was marked deleted"),
                      QStringLiteral("cannot write a note")});
    EXPECT_EQ(count("EXAMPLE", "D"), 4);
    EXPECT_TRUE(probe_->received.empty());
    EXPECT_EQ(standsOn(*browser), "EXAMPLE/D");
}

// A delete of a category killed before any one of its writes leaves no part
// of the category for the case windows: the next start marks the rest and
// says so once; the set's other categories stay.
TEST_F(WeatherPasquillTest, ADeleteKilledAtAnyWriteIsFinishedAtTheNextStart)
{
    // A set of three records in category D and one in E; the delete of its D
    // in another program killed before write `n` (0: none); how many writes it made.
    const auto deleteKilledAt = [&](const std::string& name, long n) {
        for (const char* category : {"D", "D", "E", "D"}) appendRecord(name, category);
        vldx::testing::Peer child("DeleteCategory", {sandbox_.path(), std::to_string(n), name, "D"});
        std::uint32_t writes = 0;
        const bool ran = child.readNumber(&writes);
        EXPECT_EQ(child.wait(), ran ? 0 : vldx::testing::kStoppedBeforeWrite) << "killed before write " << n;
        return static_cast<long>(writes);
    };
    const long writes = deleteKilledAt("WHOLE", 0);
    ASSERT_EQ(count("WHOLE", "D"), 0);
    ASSERT_GE(writes, 3);
    ASSERT_EQ(shell::resultLoadRepair()(), std::nullopt);
    for (long n = 1; n <= writes; ++n) {
        SCOPED_TRACE("killed before write " + std::to_string(n));
        const std::string name = "KILLED" + std::to_string(n);
        deleteKilledAt(name, n);
        const int left = count(name, "D");
        // The start's check.
        const std::optional<Message> told = shell::resultLoadRepair()();
        EXPECT_EQ(count(name, "D"), 0);
        EXPECT_EQ(count(name, "E"), 1);
        EXPECT_EQ(count("EXAMPLE", "D"), 4);
        if (left > 0) {
            ASSERT_TRUE(told.has_value());
            EXPECT_EQ(told->text,
                      "The deleting of these Pasquill data sets was cut short; they are now deleted in full:\r\n" +
                          name + "/D");
        }
        EXPECT_EQ(shell::resultLoadRepair()(), std::nullopt) << "told twice";
    }
}

// The note of a delete cut short is found by its name, which a start under
// Turkish, whose lower case of 'I' is no ASCII letter, must spell as the
// killed program did.
TEST_F(WeatherPasquillTest, ADeleteKilledIsFinishedByAStartUnderAnotherLocale)
{
    for (const char* category : {"D", "D", "D"}) appendRecord("KILLED", category);
    vldx::testing::Peer child("DeleteCategory", {sandbox_.path(), "2", "KILLED", "D"});
    std::uint32_t writes = 0;
    (void)child.readNumber(&writes);
    ASSERT_EQ(child.wait(), vldx::testing::kStoppedBeforeWrite);
    ASSERT_GT(count("KILLED", "D"), 0);

    vldx::testing::UserLocale turkish("tr_TR");
    const std::optional<Message> told = shell::resultLoadRepair()();
    EXPECT_EQ(count("KILLED", "D"), 0);
    EXPECT_TRUE(told.has_value());
}

// Another program deleted the category while the browser showed it: the
// delete finds none of its records left, which is gone as asked.
TEST_F(WeatherPasquillTest, DeleteOfACategoryAnotherProgramDeletedMeanwhile)
{
    DataBrowser* browser = openBrowser("PASQUILLBROWSER");
    ASSERT_NE(browser, nullptr);
    goToRecord(*browser, {{"PASQNAME", "EXAMPLE"}, {"PASQKAT", "D"}});
    vldx::testing::Peer other("DeleteCategory", {sandbox_.path(), "0", "EXAMPLE", "D"});
    std::uint32_t writes = 0;
    EXPECT_TRUE(other.readNumber(&writes));
    ASSERT_EQ(other.wait(), 0);

    dialogs_.answerBox(ui::AnswerYes);
    browser->commands().run(QStringLiteral("DELETEBUTTON"));
    EXPECT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_EQ(count("EXAMPLE", "D"), 0);
    EXPECT_EQ(count("EXAMPLE", "E"), 4);
    EXPECT_EQ(browser->view().model().rowCount(), 20);
    EXPECT_EQ(probe_->received, QStringList{QStringLiteral("PASQUILL")});
}

// A delete still under way in another program is its own to finish: the
// start leaves its category alone and says nothing.
TEST_F(WeatherPasquillTest, TheStartLeavesADeleteRunningElsewhereAlone)
{
    for (int i = 0; i < 3; ++i) appendRecord("RUNNING", "D");
    vldx::testing::Peer other("DeleteCategory", {sandbox_.path(), "2", "RUNNING", "D", "pause"});
    ASSERT_EQ(other.readByte(), 'p');
    ASSERT_EQ(count("RUNNING", "D"), 2);
    EXPECT_EQ(shell::resultLoadRepair()(), std::nullopt);
    EXPECT_EQ(count("RUNNING", "D"), 2);

    other.sendByte('g');
    std::uint32_t writes = 0;
    EXPECT_TRUE(other.readNumber(&writes));
    EXPECT_EQ(other.wait(), 0);
    EXPECT_EQ(count("RUNNING", "D"), 0);
    EXPECT_EQ(shell::resultLoadRepair()(), std::nullopt);
}

TEST_F(WeatherPasquillTest, CopyStartsWithoutCategoryAndSavesWhatIsTyped)
{
    DataBrowser* browser = openBrowser("PASQUILLBROWSER");
    ASSERT_NE(browser, nullptr);
    goToRecord(*browser, {{"PASQNAME", "EXAMPLE"}, {"PASQKAT", "B"}});
    auto* window = command<RecordNewWindow>(browser, "COPYBUTTON");
    ASSERT_NE(window, nullptr);

    EXPECT_EQ(u8(edit(window, "CPASQNAME")->text()), "EXAMPLE");
    EXPECT_EQ(u8(edit(window, "CPASQKAT")->text()), "");
    EXPECT_EQ(u8(edit(window, "CRELHEIGH")->text()), "10");
    EXPECT_EQ(u8(edit(window, "NNAREAS")->text()), "4");
    EXPECT_EQ(u8(edit(window, "CAREADA")->text()), "1.0E+03");
    EXPECT_EQ(u8(edit(window, "CDFLEV")->text()), "5.0E-04");

    edit(window, "CPASQKAT")->insert(QStringLiteral("g"));  // the picture upper-cases it
    click(window, "OKBUTTON");
    EXPECT_TRUE(window->isEnded());
    EXPECT_EQ(count("EXAMPLE", "G"), 1);
    EXPECT_EQ(count("EXAMPLE", "B"), 4);
}

}  // namespace
}  // namespace vldx::windows::testing
