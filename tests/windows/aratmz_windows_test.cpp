// ARATMZ's own particulars: the templates of its record windows, its delete
// question and its registration with the shell.

#include <QLabel>
#include <QPushButton>

#include "platform/ui/dialog_units.h"
#include "support/table_servers.h"
#include "support/typing.h"
#include "windows/data_windows.h"
#include "windows_fixture.h"

namespace vldx::windows::testing {
namespace {

using AratmzWindows = FamilyFixture;

// Each case runs one browser command and checks the record window it opens: its six edits in tab
// order, the name edit's place and accessible texts, the label before the ARATMZ edits, and its
// two buttons.
TEST_F(AratmzWindows, RecordWindowsFollowTheirTemplatesInTabOrder)
{
    struct Case {
        const char* command;
        std::vector<std::string> edits;
        int nameWidth;
    };
    const Case cases[] = {
        {"EDITBUTTON", {"NM", "ACCNAME", "DESCRIP", "ARATMZ1", "ARATMZ2", "ARATMZ3"}, 72},
        {"NEWBUTTON", {"CNM", "CACCNAME", "CDESCRIP", "CARATMZ1", "CARATMZ2", "CARATMZ3"}, 66},
    };
    DataBrowser* browser = openBrowser();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        browser->commands().run(QString::fromLatin1(c.command));
        ui::ChildWindow* window = shell_->getChildWindows().back();
        // The command opens either an edit window or a new window, so the cast tries the edit kind
        // first and falls back to the new kind, and both share the checks below.
        const BuiltRecordForm& form = dynamic_cast<RecordEditWindow*>(window)
                                          ? dynamic_cast<RecordEditWindow*>(window)->form()
                                          : dynamic_cast<RecordNewWindow*>(window)->form();
        ASSERT_EQ(form.edits.size(), c.edits.size());
        for (std::size_t i = 0; i < c.edits.size(); ++i)
            EXPECT_EQ(form.edits[i].edit->objectName().toStdString(), c.edits[i]);
        // Index 1 is the name edit, ACCNAME or CACCNAME, since the edits are listed in tab order.
        QLineEdit* name = form.edits[1].edit;
        // Only the width differs between the templates, 72 dialog units for Edit and 66 for New;
        // both rectangles are converted to pixels before comparing.
        EXPECT_EQ(name->geometry(), ui::dialogunits::toPixels(QRect(120, 6, c.nameWidth, 12)));
        EXPECT_EQ(name->accessibleName(), QStringLiteral("Name"));
        EXPECT_EQ(name->accessibleDescription(), QStringLiteral("Name of data set"));
        name->clear();
        // The text is typed in lower case and is expected back in capitals, all thirteen
        // characters of it.
        vldx::testing::typeKeys(name, QStringLiteral("thirteen-long"));
        // Kept whole, for the check on leaving to refuse.
        EXPECT_EQ(name->text(), QStringLiteral("THIRTEEN-LONG"));
        auto* label = form.widget->findChild<QLabel*>(QStringLiteral("FIXEDTEXT6"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QStringLiteral("ARATMZ:"));
        EXPECT_TRUE(form.okButton->isDefault());
        EXPECT_EQ(form.okButton->objectName(), QStringLiteral("OKBUTTON"));
        EXPECT_EQ(form.cancelButton->objectName(), QStringLiteral("CANCELBUTTON"));
    }
}

// The question is the record's name with its trailing blanks dropped, then "?", so a blank name
// asks just "?".
TEST_F(AratmzWindows, TheDeleteQuestionIsTheNameWithoutItsTrailingBlanks)
{
    {
        // The added record has a blank ACCNAME and NM "0", so under the key it sorts ahead of the
        // example record and the browser opens on it.
        auto server = vldx::testing::serverOf("ARATMZ");
        ASSERT_TRUE(server->append().isOk());
        ASSERT_TRUE(server->putString("NM", "0").isOk());  // before "1 " in the key order
        ASSERT_TRUE(server->commit().isOk());
    }
    DataBrowser* browser = openBrowser();
    // One No for each delete, so nothing is removed and the second delete still finds the example
    // record.
    dialogs_.answerBox(ui::AnswerNo);
    dialogs_.answerBox(ui::AnswerNo);
    browser->deleteButton();  // the blank name
    browser->view().skipNext();
    browser->deleteButton();
    ASSERT_EQ(dialogs_.boxes().size(), 2u);
    EXPECT_EQ(dialogs_.boxes()[0].text, QStringLiteral("?"));
    EXPECT_EQ(dialogs_.boxes()[1].text, QStringLiteral("EXAMPLE?"));
}

TEST_F(AratmzWindows, TheTableListRegistersTheBrowser)
{
    // Clearing the registry first means the check can only pass through registerDataWindows.
    shell::windowClasses().clear();
    registerDataWindows(shell::windowClasses());
    EXPECT_TRUE(shell::windowClasses().has(QStringLiteral("ARATMZBROWSER")));
    EXPECT_NE(openBrowser(), nullptr);
}

}  // namespace
}  // namespace vldx::windows::testing
