// Writes that the table refuses: the window reports them naming the table,
// stays open with the user's values, announces nothing and writes nothing.

#include <cerrno>

#include "platform/runtime/text.h"
#include "support/faulty_files.h"
#include "support/table_servers.h"
#include "tables/run_settings.h"
#include "tables/table_server.h"
#include "windows_fixture.h"

namespace vldx::windows::testing {
namespace {

class WriteFailures : public FamilyFixture {
protected:
    void SetUp() override
    {
        // Before the first server opens: the first open of a file decides.
        tables::setFileAccess(&files_);
        FamilyFixture::SetUp();
        browser_ = openBrowser();
        ASSERT_NE(browser_, nullptr);
    }

    // Another user holds the table's file lock.
    void lockTable()
    {
        holder_ = vldx::testing::serverOf("ARATMZ");
        ASSERT_TRUE(holder_->lockFile().isOk());
    }

    void expectReported()
    {
        ASSERT_EQ(dialogs_.boxes().size(), 1u);
        EXPECT_EQ(dialogs_.boxes()[0].title, QStringLiteral("Database Error!"));
        EXPECT_TRUE(dialogs_.boxes()[0].text.contains(QStringLiteral("ARATMZ")))
            << dialogs_.boxes()[0].text.toStdString();
        EXPECT_TRUE(probe_->received.empty());
    }

    void TearDown() override
    {
        FamilyFixture::TearDown();
        tables::setFileAccess(nullptr);
    }

    // The disk refuses every write from now on, or takes them again.
    void fullDisk(bool full) { full ? files_.failChange(1, true) : files_.reset(); }

    vldx::testing::FaultyFiles files_;
    DataBrowser* browser_ = nullptr;
    std::unique_ptr<tables::TableServer> holder_;
};

TEST_F(WriteFailures, ARefusedAppendKeepsTheNewWindowOpen)
{
    browser_->copyButton();
    RecordNewWindow* window = lastWindow<RecordNewWindow>();
    const auto before = records();
    lockTable();
    window->okButton();
    expectReported();
    EXPECT_TRUE(registered(window));
    EXPECT_EQ(window->form().edit("CACCNAME")->text(), QStringLiteral("EXAMPLE"));
    holder_.reset();
    EXPECT_EQ(records(), before);
}

// The index refuses the new record's keys (a full disk under it): the
// record appended for it is left marked deleted, which the one box says,
// and no take-back is tried, which would meet the same refusal again.
TEST_F(WriteFailures, ARefusedFirstWriteLeavesTheNewRecordMarkedDeleted)
{
    browser_->copyButton();
    RecordNewWindow* window = lastWindow<RecordNewWindow>();
    const auto before = records();
    files_.decide = [](const vldx::testing::FaultyFiles::Call& c) {
        const std::string name = text::upper1252(c.path);
        const bool index = c.kind == vldx::testing::FaultyFiles::Kind::Write && name.ends_with("ARATMZ.NTX");
        return vldx::testing::FaultyFiles::Fault{.error = index ? ENOSPC : 0};
    };
    window->okButton();
    files_.reset();
    expectReported();
    const QString text = dialogs_.boxes()[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("is left marked deleted"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("taken back"))) << text.toStdString();
    EXPECT_TRUE(registered(window));
    const auto after = records();
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.back().substr(0, 1), "*");
    EXPECT_EQ(after.back().find_first_not_of("*|"), std::string::npos) << after.back();
}

TEST_F(WriteFailures, AFailedWriteKeepsTheEditWindowOpen)
{
    browser_->editButton();
    RecordEditWindow* window = lastWindow<RecordEditWindow>();
    window->form().edit("DESCRIP")->setText(QStringLiteral("changed"));
    const auto before = records();
    // The table goes away under the window.
    ASSERT_TRUE(window->server().close().isOk());
    window->okButton();
    expectReported();
    EXPECT_TRUE(registered(window));
    EXPECT_EQ(window->form().edit("DESCRIP")->text(), QStringLiteral("changed"));
    EXPECT_EQ(records(), before);
}

// The table's bytes cannot be read (a share that dropped, a stick pulled
// out) when OK looks at the record before writing it: the usual box, and
// the window keeps the user's values for another try.
TEST_F(WriteFailures, AReadErrorKeepsTheEditWindowOpenWithTheValues)
{
    browser_->editButton();
    RecordEditWindow* window = lastWindow<RecordEditWindow>();
    window->form().edit("DESCRIP")->setText(QStringLiteral("changed"));
    const std::string before = readFile(aratmzFile());
    files_.decide = [&](const vldx::testing::FaultyFiles::Call& c) {
        const bool table = c.kind == vldx::testing::FaultyFiles::Kind::Read && c.path == aratmzFile();
        return vldx::testing::FaultyFiles::Fault{.error = table ? EIO : 0};
    };
    window->okButton();
    files_.reset();
    expectReported();
    EXPECT_TRUE(dialogs_.boxes()[0].text.contains(QStringLiteral("read failed")))
        << dialogs_.boxes()[0].text.toStdString();
    EXPECT_TRUE(registered(window));
    EXPECT_EQ(window->form().edit("DESCRIP")->text(), QStringLiteral("changed"));
    EXPECT_EQ(readFile(aratmzFile()), before);
}

// A move whose reads fail, and the way back to the record with them: the
// window stands on no record, and OK says so rather than failing unexplained.
TEST_F(WriteFailures, AnOkAfterAMoveThatLeftNoRecordSaysWhy)
{
    browser_->editButton();
    RecordEditWindow* window = lastWindow<RecordEditWindow>();
    files_.decide = [&](const vldx::testing::FaultyFiles::Call& c) {
        const bool table = c.kind == vldx::testing::FaultyFiles::Kind::Read && c.path == aratmzFile();
        return vldx::testing::FaultyFiles::Fault{.error = table ? EIO : 0};
    };
    window->skipNext();
    files_.reset();
    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_TRUE(dialogs_.boxes()[0].text.contains(QStringLiteral("read failed"))) << u8(dialogs_.boxes()[0].text);
    dialogs_.clear();
    ASSERT_TRUE(window->server().eof());
    window->okButton();
    expectReported();
    EXPECT_TRUE(dialogs_.boxes()[0].text.contains(QStringLiteral("The window stands on no record; move to one.")))
        << dialogs_.boxes()[0].text.toStdString();
    EXPECT_TRUE(registered(window));
}

// The disk refuses every write of the commit: the record stays as it was in
// the table, nothing of it is left pending, and OK can be tried again.
TEST_F(WriteFailures, AFailedCommitKeepsTheValuesAndCancelWritesNothing)
{
    browser_->editButton();
    RecordEditWindow* window = lastWindow<RecordEditWindow>();
    window->form().edit("ACCNAME")->setText(QStringLiteral("CHANGED"));
    const std::string before = readFile(aratmzFile());
    fullDisk(true);
    window->okButton();
    fullDisk(false);
    expectReported();
    EXPECT_TRUE(registered(window));
    EXPECT_EQ(window->form().edit("ACCNAME")->text(), QStringLiteral("CHANGED"));
    EXPECT_EQ(readFile(aratmzFile()), before);

    window->cancelButton();
    EXPECT_FALSE(registered(window));
    EXPECT_EQ(readFile(aratmzFile()), before);

    // Once the disk takes writes again, OK writes the values kept.
    browser_->editButton();
    window = lastWindow<RecordEditWindow>();
    window->form().edit("ACCNAME")->setText(QStringLiteral("CHANGED"));
    fullDisk(true);
    window->okButton();
    fullDisk(false);
    ASSERT_TRUE(registered(window));
    window->okButton();
    EXPECT_FALSE(registered(window));
    EXPECT_NE(readFile(aratmzFile()).find("CHANGED"), std::string::npos);
}

// A commit whose record write fails and whose old bytes cannot be written
// back either: every window opened on the table names the record until OK
// writes it whole again.
TEST_F(WriteFailures, ARecordLeftHalfWrittenIsNamedUntilEnteredAgain)
{
    auto look = xbase::Table::open(aratmzFile(), {.shared = true, .readOnly = true});
    ASSERT_TRUE(look);
    const std::uint16_t length = (*look)->recordLength();
    browser_->editButton();
    RecordEditWindow* window = lastWindow<RecordEditWindow>();
    const std::uint32_t recno = window->server().recNo();
    window->form().edit("ACCNAME")->setText(QStringLiteral("CHANGED"));
    int recordWrites = 0;
    files_.decide = [&](const vldx::testing::FaultyFiles::Call& c) {
        const bool record = c.kind == vldx::testing::FaultyFiles::Kind::Write && c.size == length &&
                            c.path == aratmzFile() && ++recordWrites <= 2;
        return vldx::testing::FaultyFiles::Fault{.error = record ? EIO : 0, .keep = recordWrites == 1 ? 10u : 0u};
    };
    window->okButton();
    files_.reset();
    expectReported();
    EXPECT_TRUE(dialogs_.boxes()[0].text.contains(QStringLiteral("record %1 may be left half changed").arg(recno)));
    window->cancelButton();
    dialogs_.clear();

    const QString named = QStringLiteral("record %1 may be half old, half new").arg(recno);
    browser_->editButton();
    window = lastWindow<RecordEditWindow>();
    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_TRUE(dialogs_.boxes()[0].text.contains(QStringLiteral("Aratmz.dbf: ") + named))
        << dialogs_.boxes()[0].text.toStdString();
    dialogs_.clear();
    window->form().edit("ACCNAME")->setText(QStringLiteral("AGAIN"));
    window->okButton();
    EXPECT_FALSE(registered(window));
    browser_->editButton();
    EXPECT_TRUE(dialogs_.boxes().empty());
}

// A value its field cannot hold although the field specification's check
// passes: a number wider than its field (IRNKC holds two digits and has no
// range of its own), set in code as a paste would bring it.
class RefusedValue : public RouteCountryFixture {};

TEST_F(RefusedValue, ANumberTooWideForItsFieldWritesNothingOfTheRecord)
{
    DataBrowser* browser = openBrowser("PARAMBROWSER");
    ASSERT_NE(browser, nullptr);
    const std::uint32_t recno = browser->server().recNo();
    const std::string description = fieldOf("DBPARAM", recno, "DESCRIP");
    const std::string irnkc = fieldOf("DBPARAM", recno, "IRNKC");
    auto* window = command<RecordEditWindow>(browser, "EDITBUTTON");
    ASSERT_NE(window, nullptr);
    edit(window, "DESCRIP")->setText(QStringLiteral("changed"));
    edit(window, "IRNKC")->setText(QStringLiteral("12345"));
    window->okButton();

    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_EQ(dialogs_.boxes()[0].title, QStringLiteral("Validation Error!"));
    EXPECT_TRUE(dialogs_.boxes()[0].text.contains(QStringLiteral("IRNKC"))) << dialogs_.boxes()[0].text.toStdString();
    EXPECT_TRUE(probe_->received.empty());
    EXPECT_TRUE(registered(window));
    EXPECT_EQ(edit(window, "DESCRIP")->text(), QStringLiteral("changed"));
    EXPECT_EQ(edit(window, "IRNKC")->text(), QStringLiteral("12345"));
    EXPECT_EQ(fieldOf("DBPARAM", recno, "DESCRIP"), description);

    // Nothing of the refused write is left pending to reach the file later.
    window->cancelButton();
    EXPECT_FALSE(registered(window));
    EXPECT_EQ(fieldOf("DBPARAM", recno, "DESCRIP"), description);
    EXPECT_EQ(fieldOf("DBPARAM", recno, "IRNKC"), irnkc);
}

// A table another program wrote without one of the fields (ARATMZ3 here):
// what the user types for it cannot be stored, and is refused with a box
// naming the field and the file rather than dropped while OK reports success.
class LackedField : public FamilyFixture {
protected:
    void SetUp() override
    {
        FamilyFixture::SetUp();
        for (const auto& e : fs::directory_iterator(database_))
            if (text::upper1252(e.path().filename().string()) == "ARATMZ.NTX") fs::remove(e.path());
        std::vector<xbase::FieldInfo> layout = tables::findTable("ARATMZ")->layout();
        layout.pop_back();
        ASSERT_TRUE(fs::remove(aratmzFile()));
        vldx::testing::expectOk(xbase::Table::create(aratmzFile(), layout));
        ASSERT_NE(appendRecord("ARATMZ", "ACCNAME", "OLDSET"), 0u);
        browser_ = openBrowser();
        ASSERT_NE(browser_, nullptr);
    }

    void expectRefusedNamingTheField()
    {
        ASSERT_EQ(dialogs_.boxes().size(), 1u);
        const QString text = dialogs_.boxes()[0].text;
        EXPECT_TRUE(text.contains(QStringLiteral("ARATMZ3")) && text.contains(QStringLiteral("Aratmz.dbf")))
            << text.toStdString();
        EXPECT_TRUE(probe_->received.empty());
        dialogs_.clear();
    }

    DataBrowser* browser_ = nullptr;
};

TEST_F(LackedField, AValueForItIsRefusedNamingItAndNothingIsWritten)
{
    const auto before = records();
    browser_->editButton();
    auto* edit = lastWindow<RecordEditWindow>();
    ASSERT_NE(edit, nullptr);
    edit->form().edit("DESCRIP")->setText(QStringLiteral("changed"));
    edit->form().edit("ARATMZ3")->setText(QStringLiteral("0.5"));
    edit->okButton();
    expectRefusedNamingTheField();
    EXPECT_TRUE(registered(edit));
    EXPECT_EQ(edit->form().edit("ARATMZ3")->text(), QStringLiteral("0.5"));
    EXPECT_EQ(records(), before);
    // Left as the file has it, the rest of the record is saved.
    edit->form().edit("ARATMZ3")->setText(QString());
    edit->okButton();
    EXPECT_TRUE(dialogs_.boxes().empty());
    EXPECT_FALSE(registered(edit));
    EXPECT_EQ(records().back(), "|OLDSET|changed||");
    probe_->received.clear();

    browser_->newButton();
    auto* added = lastWindow<RecordNewWindow>();
    ASSERT_NE(added, nullptr);
    added->form().edit("CACCNAME")->setText(QStringLiteral("NEWSET"));
    added->form().edit("CARATMZ3")->setText(QStringLiteral("0.5"));
    added->okButton();
    expectRefusedNamingTheField();
    EXPECT_TRUE(registered(added));
    std::vector<std::string> live;
    for (const std::string& r : records())
        if (!r.starts_with("*")) live.push_back(r);
    EXPECT_EQ(live.size(), 1u);
}

}  // namespace
}  // namespace vldx::windows::testing
