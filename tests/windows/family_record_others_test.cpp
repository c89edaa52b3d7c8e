// The record windows beside another program of the DBFNTX family that
// changes or deletes the record between the window's read and its save, or
// cuts the table short.

#include <QApplication>

#include "platform/runtime/process.h"
#include "support/typing.h"
#include "windows_fixture.h"

namespace vldx::windows::testing {
namespace {

class RecordBesideOthers : public FamilyFixture {
protected:
    void SetUp() override
    {
        FamilyFixture::SetUp();
        browser_ = openBrowser();
        ASSERT_NE(browser_, nullptr);
    }

    // Another program's command on the table, run to its end.
    void other(const std::vector<std::string>& command)
    {
        std::vector<std::string> args{"Aratmz.dbf", "-i", "Aratmz.ntx"};
        args.insert(args.end(), command.begin(), command.end());
        ASSERT_TRUE(process::PosixLauncher().run(VLDX_OTHER_PROGRAM, args, database_).ok());
    }

    // The table's header length (at 8) or record length (at 10), as the file holds it.
    std::size_t headerWord(std::size_t at) const
    {
        const std::string bytes = readFile(aratmzFile());
        if (bytes.size() < 12) return 0;
        return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
    }

    // Another program cuts the table short just before record `recno`.
    void cutBefore(std::uint32_t recno)
    {
        const std::size_t size = headerWord(8) + (recno - 1) * headerWord(10);
        const std::string bytes = readFile(aratmzFile());
        ASSERT_LT(size, bytes.size());
        cut_ = bytes.substr(0, size);
        ASSERT_TRUE(process::PosixLauncher()
                        .run("/usr/bin/truncate", {"-s", std::to_string(size), "Aratmz.dbf"}, database_)
                        .ok());
    }

    DataBrowser* browser_ = nullptr;
    std::string cut_;  // the table as the last cut left it
};

// The record is deleted while the user reads the question whether to see it
// as it is now: Yes opens nothing but the box that says so, and the user's
// window keeps the values.
TEST_F(RecordBesideOthers, ARecordDeletedWhileTheQuestionIsReadOpensNoWindowOfIt)
{
    browser_->editButton();
    auto* window = lastWindow<RecordEditWindow>();
    ASSERT_NE(window, nullptr);
    const std::string recno = std::to_string(window->server().recNo());
    other({"change", recno, "3", "OTHER"});
    window->form().edit("ACCNAME")->setText(QStringLiteral("MINE"));
    bool deleted = false;
    dialogs_.onBox([&](const QString& text) {
        if (deleted || !text.contains(QStringLiteral("Show the record as it is now"))) return;
        deleted = true;
        other({"delete", recno});
    });
    dialogs_.answerBox(ui::AnswerYes);
    const auto windows = shell_->getChildWindows().size();
    window->okButton();

    ASSERT_EQ(dialogs_.boxes().size(), 2u);
    EXPECT_TRUE(dialogs_.boxes()[1].text.contains(QStringLiteral("deleted from the table ARATMZ")))
        << u8(dialogs_.boxes()[1].text);
    EXPECT_EQ(shell_->getChildWindows().size(), windows);
    EXPECT_TRUE(registered(window));
    EXPECT_EQ(window->form().edit("ACCNAME")->text(), QStringLiteral("MINE"));
    EXPECT_TRUE(probe_->received.empty());
}

// Another program deletes the record the user is changing, and recalls it
// after the save was refused: the next OK saves the user's values onto the
// record as it is now, rather than telling again of a deletion that is over.
TEST_F(RecordBesideOthers, ARecordRecalledAfterARefusedSaveTakesTheNextSave)
{
    browser_->editButton();
    auto* window = lastWindow<RecordEditWindow>();
    ASSERT_NE(window, nullptr);
    const std::uint32_t recno = window->server().recNo();
    const std::string recnoText = std::to_string(recno);
    window->form().edit("DESCRIP")->setText(QStringLiteral("MINE"));
    other({"delete", recnoText});
    window->okButton();
    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_TRUE(dialogs_.boxes()[0].text.contains(QStringLiteral("deleted from the table ARATMZ")))
        << u8(dialogs_.boxes()[0].text);

    other({"recall", recnoText});
    other({"change", recnoText, "4", "OTHER"});
    dialogs_.clear();
    window->okButton();

    EXPECT_TRUE(dialogs_.boxes().empty()) << u8(dialogs_.boxes().front().text);
    EXPECT_FALSE(registered(window));
    EXPECT_EQ(fieldOf("ARATMZ", recno, "DESCRIP"), "MINE");
    EXPECT_EQ(fieldOf("ARATMZ", recno, "ARATMZ1"), "OTHER");
    EXPECT_EQ(probe_->received, QStringList{QStringLiteral("ARATMZ")});
}

// Another program cut the record an edit window is opened on off the
// table, before the browser opens it or while the user reads the question
// whether to see it as it is now. That it cannot be read is told, naming
// the file, and no window shows blanks for the record, which an OK could
// write over it.
TEST_F(RecordBesideOthers, ARecordCutOffTheTableOpensNoWindowOfIt)
{
    const std::string whole = readFile(aratmzFile());
    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked ? "the record as it is now, after a refused save" : "Edit in the browser");
        const std::uint32_t recno = browser_->server().recNo();
        ASSERT_GT(recno, 0u);
        RecordEditWindow* own = nullptr;
        if (asked) {
            browser_->editButton();
            own = lastWindow<RecordEditWindow>();
            ASSERT_NE(own, nullptr);
            other({"change", std::to_string(recno), "3", "OTHER"});
            own->form().edit("ACCNAME")->setText(QStringLiteral("MINE"));
            dialogs_.onBox([this, recno](const QString& text) {
                if (text.contains(QStringLiteral("Show the record as it is now"))) cutBefore(recno);
            });
            dialogs_.answerBox(ui::AnswerYes);
        } else {
            cutBefore(recno);
        }
        const auto windows = shell_->getChildWindows().size();

        if (own)
            own->okButton();
        else
            browser_->editButton();

        EXPECT_EQ(shell_->getChildWindows().size(), windows) << "a window opened on the record";
        // After the question, if asked; the browser may go on to tell what its view meets in the table.
        ASSERT_GE(dialogs_.boxes().size(), own ? 2u : 1u);
        const ui::DialogRequest told = dialogs_.boxes()[own ? 1 : 0];
        EXPECT_EQ(told.title, QStringLiteral("Database Error!"));
        EXPECT_TRUE(told.text.contains(QStringLiteral("The record could not be read from the table ARATMZ")))
            << u8(told.text);
        EXPECT_TRUE(told.text.contains(QString::fromStdString(aratmzFile() + ": the file holds no record ")))
            << u8(told.text);
        if (own) {
            EXPECT_TRUE(registered(own));
            EXPECT_EQ(own->form().edit("ACCNAME")->text(), QStringLiteral("MINE"));
        }
        EXPECT_EQ(readFile(aratmzFile()), cut_) << "nothing written";
        EXPECT_TRUE(probe_->received.empty());

        dialogs_.onBox({});
        closeAll();
        std::ofstream(aratmzFile(), std::ios::binary | std::ios::trunc) << whole;
        browser_ = openBrowser();
        ASSERT_NE(browser_, nullptr);
    }
}

// Copy Record on a record another program cut off the table copies no
// blanks as the record: the box names the file, and the window starts empty
// as a new record.
TEST_F(RecordBesideOthers, ACopyOfARecordCutOffTheTableSaysSoAndStartsEmpty)
{
    const std::uint32_t recno = browser_->server().recNo();
    ASSERT_GT(recno, 0u);
    cutBefore(recno);
    browser_->copyButton();
    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    const QString told = dialogs_.boxes()[0].text;
    EXPECT_TRUE(told.contains(QString::fromStdString(aratmzFile() + ": the file holds no record "))) << u8(told);
    auto* window = lastWindow<RecordNewWindow>();
    ASSERT_NE(window, nullptr);
    for (const RecordFormEdit& e : window->form().edits)
        EXPECT_TRUE(e.edit->text().isEmpty() || e.edit->text() == QStringLiteral("0")) << e.control->name;
    // A new record, not a copy: OK leaves the window open for the next.
    window->form().edit("CACCNAME")->setText(QStringLiteral("FRESH"));
    window->okButton();
    EXPECT_TRUE(registered(window));
}

// Another xBase program pads a text field with NUL bytes where this program
// writes blanks: the windows show the text without them, and what the user
// adds to it is saved as the text the user sees.
TEST_F(RecordBesideOthers, TextPaddedWithNulBytesReadsAsTheTextBeforeThem)
{
    closeAll();
    {
        auto opened = xbase::Table::open(aratmzFile());
        ASSERT_TRUE(opened) << opened.status().toString();
        auto& table = *opened.value();
        vldx::testing::expectOk(table.attachIndex("ARATMZ.NTX"));
        vldx::testing::expectOk(table.goTo(1));
        for (const auto& [field, text] : {std::pair{"ACCNAME", "EXAMPLE"}, std::pair{"DESCRIP", "RURAL"}}) {
            const int pos = table.fieldPos(field);
            std::string padded = text;
            padded.resize(table.getString(pos).size(), '\0');
            vldx::testing::expectOk(table.putString(pos, padded));
        }
        vldx::testing::expectOk(table.commit());
    }
    browser_ = openBrowser();
    ASSERT_NE(browser_, nullptr);
    browser_->view().goTo(1);
    const ui::CursorModel& rows = browser_->view().model();
    EXPECT_EQ(rows.data(rows.index(rows.rowOf(1), 2), Qt::DisplayRole).toString(), QStringLiteral("RURAL"));

    browser_->copyButton();
    auto* copy = lastWindow<RecordNewWindow>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->form().edit("CDESCRIP")->text(), QStringLiteral("RURAL"));
    copy->cancelButton();
    dialogs_.answerBox(ui::AnswerNo);
    browser_->deleteButton();
    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_EQ(dialogs_.boxes()[0].text, QStringLiteral("EXAMPLE?"));

    browser_->editButton();
    auto* window = lastWindow<RecordEditWindow>();
    ASSERT_NE(window, nullptr);
    QLineEdit* descrip = window->form().edit("DESCRIP");
    EXPECT_EQ(descrip->text(), QStringLiteral("RURAL"));
    descrip->setFocus();
    descrip->end(false);
    vldx::testing::typeKeys(descrip, QStringLiteral(" ROADS"));
    window->okButton();

    EXPECT_EQ(dialogs_.boxes().size(), 1u) << u8(dialogs_.boxes().back().text);
    EXPECT_EQ(fieldOf("ARATMZ", 1, "DESCRIP"), "RURAL ROADS");
}

// Every table's windows beside another program.
class StoredByOthers : public WindowsFixture {
protected:
    // Another program's command on the table `file` with its index, run to its end.
    void other(const std::string& file, const std::string& index, const std::vector<std::string>& command)
    {
        std::vector<std::string> args{file, "-i", index};
        args.insert(args.end(), command.begin(), command.end());
        ASSERT_TRUE(process::PosixLauncher().run(VLDX_OTHER_PROGRAM, args, database_).ok());
    }
};

// Another program stored a value this program never stores (stars, text or
// blanks in a number, text in a field of digits): the user who changes
// another field of the record moves through that edit and saves the change
// with OK, and the value stays as the other program stored it.
TEST_F(StoredByOthers, AValueTheChecksRefuseLeftAsShownDoesNotStopTheEdit)
{
    const struct {
        const char* browser;
        const char* serverClass;
        const char* file;
        const char* index;
        const char* field;  // and its number in the file
        const char* fieldNo;
        const char* stored;
        const char* edited;
        const char* typed;
    } cases[] = {
        {"AERSOLBROWSER", "RIDUDE", "Aersol.dbf", "Aersol.ntx", "IDISP", "1", "**", "AERSOL1", "5.0E-01"},
        {"AERSOLBROWSER", "RIDUDE", "Aersol.dbf", "Aersol.ntx", "IDISP", "1", "AB", "AERSOL1", "5.0E-01"},
        {"AERSOLBROWSER", "RIDUDE", "Aersol.dbf", "Aersol.ntx", "IDISP", "1", "", "AERSOL1", "5.0E-01"},
        {"ARATMZBROWSER", "ARATMZ", "Aratmz.dbf", "Aratmz.ntx", "NM", "1", "A1", "DESCRIP", "EDITED"},
    };
    shell_->show();
    QApplication::setActiveWindow(shell_.get());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.browser) + " " + c.field + " \"" + c.stored + "\"");
        other(c.file, c.index, {"change", "1", c.fieldNo, c.stored});
        DataBrowser* browser = openBrowser(c.browser);
        ASSERT_NE(browser, nullptr);
        browser->view().goTo(1);
        ASSERT_EQ(browser->server().recNo(), 1u);
        auto* window = command<RecordEditWindow>(browser, "EDITBUTTON");
        ASSERT_NE(window, nullptr);
        QLineEdit* odd = window->form().edit(c.field);
        QLineEdit* edited = window->form().edit(c.edited);
        ASSERT_TRUE(odd && edited);
        EXPECT_EQ(odd->text(), QString::fromLatin1(c.stored));

        odd->setFocus();
        edited->setFocus();
        EXPECT_EQ(QApplication::focusWidget(), edited);
        edited->setText(QString::fromLatin1(c.typed));
        click(window, "OKBUTTON");

        EXPECT_TRUE(dialogs_.boxes().empty()) << u8(dialogs_.boxes().front().text);
        EXPECT_FALSE(registered(window));
        EXPECT_EQ(fieldOf(c.serverClass, 1, c.edited), c.typed);
        EXPECT_EQ(fieldOf(c.serverClass, 1, c.field), c.stored);
        closeAll();
    }
}

// Another xBase program pads a number with NUL bytes, or fills the field
// with them: the windows show the number without them (a field of them alone
// as a blank one, in the delete question too), and what the user types after
// it is saved.
TEST_F(StoredByOthers, NumberPaddedWithNulBytesReadsAsTheNumberBeforeThem)
{
    const struct {
        std::string stored;
        const char* shown;
        const char* question;
        const char* saved;
    } cases[] = {
        {std::string(2, '\0'), "", "IDISP:  0/", "7"},
        {std::string("5\0", 2), "5", "IDISP:  5/", "57"},
    };
    shell_->show();
    QApplication::setActiveWindow(shell_.get());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        {
            auto opened = xbase::Table::open(database_ + "Aersol.dbf");
            ASSERT_TRUE(opened) << opened.status().toString();
            auto& table = *opened.value();
            vldx::testing::expectOk(table.attachIndex("Aersol.ntx"));
            vldx::testing::expectOk(table.goTo(1));
            vldx::testing::expectOk(table.putString(table.fieldPos("IDISP"), c.stored));
            vldx::testing::expectOk(table.commit());
        }
        DataBrowser* browser = openBrowser("AERSOLBROWSER");
        ASSERT_NE(browser, nullptr);
        browser->view().goTo(1);
        ASSERT_EQ(browser->server().recNo(), 1u);
        const ui::CursorModel& rows = browser->view().model();
        for (int column = 0; column < rows.columnCount(); ++column)
            EXPECT_FALSE(rows.data(rows.index(rows.rowOf(1), column), Qt::DisplayRole).toString().contains(QChar(0)))
                << column;
        dialogs_.answerBox(ui::AnswerNo);
        browser->deleteButton();
        ASSERT_EQ(dialogs_.boxes().size(), 1u);
        EXPECT_TRUE(dialogs_.boxes()[0].text.startsWith(QLatin1String(c.question))) << u8(dialogs_.boxes()[0].text);
        dialogs_.clear();

        auto* window = command<RecordEditWindow>(browser, "EDITBUTTON");
        ASSERT_NE(window, nullptr);
        QLineEdit* number = window->form().edit("IDISP");
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->text(), QLatin1String(c.shown));
        number->setFocus();
        number->end(false);
        vldx::testing::typeKeys(number, QStringLiteral("7"));
        click(window, "OKBUTTON");

        EXPECT_TRUE(dialogs_.boxes().empty()) << u8(dialogs_.boxes().front().text);
        EXPECT_EQ(fieldOf("RIDUDE", 1, "IDISP"), c.saved);
        closeAll();
    }
}

}  // namespace
}  // namespace vldx::windows::testing
