// What the route, country, economic and parameter windows add to the data
// window family: the delete questions built from each table's key, the tab
// order of their templates, the field checks their edits carry, the link edit
// window opened on a record by class name, and the country new window's focus.

#include <QLabel>
#include <utility>

#include "platform/ui/table_text.h"
#include "support/status_check.h"
#include "support/table_servers.h"
#include "tables/registry.h"
#include "windows_fixture.h"

namespace vldx::windows::testing {
namespace {

using Values = std::vector<std::pair<std::string, std::string>>;  // field, value

class RouteCountryWindowsTest : public RouteCountryFixture {
protected:
    // Appends a record through a server of its own; returns its number.
    static std::uint32_t append(const std::string& serverClass, const Values& values)
    {
        auto server = vldx::testing::serverOf(serverClass);
        if (!server || !server->isOpen() || server->append().failed()) return 0;
        for (const auto& [field, value] : values) {
            const tables::FieldDescription* f = tables::findTable(serverClass)->findField(field);
            if (f && f->type == xbase::FieldType::Numeric)
                vldx::testing::expectOk(server->putNumber(field, std::stod(value)));
            else
                vldx::testing::expectOk(server->putString(field, value));
        }
        vldx::testing::expectOk(server->commit());
        return server->recNo();
    }
};

TEST_F(RouteCountryWindowsTest, DeleteQuestionNamesTheRecordByItsKeyWithoutTrailingBlanks)
{
    struct Case {
        const char* browser;
        const char* serverClass;
        Values record;
        QString prompt;
    } cases[] = {
        {"LINKBROWSER", "LINK", {{"LINKNAME", "A12"}, {"LMODE", "1"}}, "A12?"},
        {"LINKBROWSER", "LINK", {{"LMODE", "1"}}, "?"},
        {"NORMALBROWSER", "NORMAL", {{"NORMNAME", "AB"}, {"NM", "2"}}, "Name: AB Mode: 2?"},
        {"NORMALBROWSER", "NORMAL", {{"DESCRIP", "blank key"}}, "Name:  Mode: ?"},
        {"COUNTRYBROWSER", "COUNTRY", {{"DESCRIP", "blank name"}}, "?"},
        // The number of severity categories right-aligned in two places.
        {"ECONOMICBROWSER", "ECONOMIC", {{"ECONNAME", "X"}, {"NSEV", "12"}}, "X/NSEV: 12?"},
        {"ECONOMICBROWSER", "ECONOMIC", {{"ECONNAME", "X"}, {"NSEV", "3"}}, "X/NSEV:  3?"},
        {"ECONOMICBROWSER", "ECONOMIC", {{"DESCRIP", "blank key"}}, "/NSEV:  0?"},
        {"PARAMBROWSER", "DBPARAM", {{"PARANAME", "P1"}}, "Data set: P1?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prompt.toStdString());
        const std::uint32_t recno = append(c.serverClass, c.record);
        ASSERT_NE(recno, 0u);
        DataBrowser* browser = openBrowser(c.browser);
        ASSERT_NE(browser, nullptr);
        ASSERT_TRUE(browser->server().goTo(recno).isOk());
        browser->view().follow();
        dialogs_.answerBox(ui::AnswerNo);
        browser->commands().run(QStringLiteral("DELETEBUTTON"));
        const auto boxes = dialogs_.boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.prompt);
        closeAll();
    }
}

TEST_F(RouteCountryWindowsTest, RecordWindowsTabInTheOrderOfTheirTemplates)
{
    struct Case {
        const char* browser;
        const char* command;  // EDITBUTTON or NEWBUTTON
        std::string from;
        std::vector<std::string> stops;
    } cases[] = {
        // The name comes first, although the table keeps it last.
        {"NORMALBROWSER", "EDITBUTTON", "NORMNAME", {"NORMNAME", "NM", "DESCRIP", "FTZNR"}},
        {"NORMALBROWSER", "EDITBUTTON", "TCNTPR", {"TCNTPR", "TCNTPS", "TCNTPU", "OKBUTTON", "CANCELBUTTON"}},
        {"NORMALBROWSER", "NEWBUTTON", "CTCNTPR", {"CTCNTPR", "OKBUTTON", "CANCELBUTTON", "CTCNTPS", "CTCNTPU"}},
        // The country edits run down the screen columns; the edit window's
        // buttons come first, the evacuation time after everything.
        {"COUNTRYBROWSER", "EDITBUTTON", "ITRAIN", {"ITRAIN", "RPD", "RR", "RS", "RU", "BDF", "PKGSIZ1"}},
        {"COUNTRYBROWSER", "EDITBUTTON", "OKBUTTON", {"OKBUTTON", "CANCELBUTTON", "COUNNAME", "DESCRIP", "POPDEN1"}},
        {"COUNTRYBROWSER", "EDITBUTTON", "BRATE", {"BRATE", "EVAC"}},
        {"COUNTRYBROWSER", "NEWBUTTON", "CBRATE", {"CBRATE", "OKBUTTON", "CANCELBUTTON", "CEVAC"}},
        // NSEV stands between name and description but is reached after both.
        {"ECONOMICBROWSER", "EDITBUTTON", "ECONNAME", {"ECONNAME", "DESCRIP", "NSEV", "ECONF", "ONSCST1"}},
        {"ECONOMICBROWSER", "NEWBUTTON", "CEMRCST19", {"CEMRCST19", "CEMRCST20", "OKBUTTON", "CANCELBUTTON"}},
        {"PARAMBROWSER", "EDITBUTTON", "IRNKC", {"IRNKC", "IUOPT", "ISEN", "NRAD", "NSEV", "NAREAS", "OKBUTTON"}},
        {"PARAMBROWSER", "NEWBUTTON", "NIRNKC", {"NIRNKC", "NISEN", "NIUOPT", "NNRAD", "NNSEV", "NNAREAS", "OKBUTTON"}},
        {"LINKBROWSER", "NEWBUTTON", "CLINKNAME", {"CLINKNAME", "CDESCRIP", "CLMODE", "CLDIST", "CLSPED", "CLPOPD"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.browser) + " " + c.from);
        DataBrowser* browser = openBrowser(c.browser);
        ASSERT_NE(browser, nullptr);
        auto* window = command<ui::ChildWindow>(browser, c.command);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(tabStops(*window, c.from, c.stops.size()), c.stops);
        closeAll();
    }
}

// The economic windows label their emergency costs by three column headings
// and a number beside each edit: a heading names the first edit of its
// column (1, 8, 15), a number the edit to its right.
TEST_F(RouteCountryWindowsTest, EconomicHeadingsAndNumbersNameTheirOwnCostEdits)
{
    std::vector<std::pair<std::string, int>> labels = {{"SC_EMRCST1", 1}, {"SC_EMRCST2", 8}, {"SC_EMRCST3", 15}};
    // The template's names skip FIXEDTEXT12.
    for (int k = 1; k <= 20; ++k) labels.emplace_back("FIXEDTEXT" + std::to_string(k == 1 ? 11 : k + 11), k);
    for (const auto& [button, prefix] : {std::pair{"EDITBUTTON", ""}, std::pair{"NEWBUTTON", "C"}}) {
        DataBrowser* browser = openBrowser("ECONOMICBROWSER");
        ASSERT_NE(browser, nullptr);
        auto* window = command<ui::ChildWindow>(browser, button);
        ASSERT_NE(window, nullptr);
        for (const auto& [label, cost] : labels) {
            SCOPED_TRACE(std::string(button) + " " + label);
            const auto* shown = window->findChild<QLabel*>(QString::fromStdString(label));
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->buddy(), edit(window, prefix + std::string("EMRCST") + std::to_string(cost)));
        }
        closeAll();
    }
}

TEST_F(RouteCountryWindowsTest, FieldChecksOfTheEditsStopOkWithTheirMessages)
{
    struct Case {
        const char* browser;
        const char* serverClass;
        Values typed;  // new-window edit, text
        QString message;
    } cases[] = {
        {"LINKBROWSER", "LINK", {{"CLMODE", "1"}}, "Name of data set must be entered!"},
        {"LINKBROWSER", "LINK", {{"CLINKNAME", "X"}}, "NMODE must be entered!"},
        {"LINKBROWSER", "LINK", {{"CLINKNAME", "X"}, {"CLMODE", "12"}}, "Only numbers 1 to 11!"},
        {"COUNTRYBROWSER", "COUNTRY", {}, "Name for data set must be entered  "},
        {"ECONOMICBROWSER", "ECONOMIC", {}, "Name of data set must be entered!"},
        {"PARAMBROWSER", "DBPARAM", {}, "Name of parameter set must be entered!"},
        {"PARAMBROWSER", "DBPARAM", {{"CPARANAME", "P"}, {"NNRAD", "16"}}, "Max. 15"},
        {"PARAMBROWSER", "DBPARAM", {{"CPARANAME", "P"}, {"NNAREAS", "31"}}, "Max. 30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        DataBrowser* browser = openBrowser(c.browser);
        ASSERT_NE(browser, nullptr);
        auto* window = command<RecordNewWindow>(browser, "NEWBUTTON");
        ASSERT_NE(window, nullptr);
        for (const auto& [name, text] : c.typed) edit(window, name)->setText(QString::fromStdString(text));
        const std::uint32_t count = recordCount(c.serverClass);
        dialogs_.clear();
        click(window, "OKBUTTON");
        const auto boxes = dialogs_.boxes();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_EQ(recordCount(c.serverClass), count);
        EXPECT_TRUE(probe_->received.isEmpty());
        EXPECT_FALSE(window->isEnded());
        closeAll();
    }
}

TEST_F(RouteCountryWindowsTest, LinkEditWindowOpensOnARecordByClassNameAndAnnouncesItsSave)
{
    // The case windows' link picker opens it this way, on its own current record.
    DataBrowser* browser = openBrowser("LINKBROWSER");
    ASSERT_NE(browser, nullptr);
    goToRecord(*browser, "LINKNAME", "RAIL-MAIN");
    const std::uint32_t recno = browser->server().recNo();

    ASSERT_TRUE(shell::windowClasses().hasRecordWindow(QStringLiteral("LinkEditWindow")));
    ui::ChildWindow* opened = shell::windowClasses().createOnRecord(QStringLiteral("LINKEDITWINDOW"), *shell_, recno);
    auto* window = dynamic_cast<RecordEditWindow*>(opened);
    ASSERT_NE(window, nullptr);
    shell_->addChildWindow(window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Edit link segment data"));
    EXPECT_EQ(edit(window, "LINKNAME")->text(), QStringLiteral("RAIL-MAIN"));

    edit(window, "LDIST")->setText(QStringLiteral("210"));
    click(window, "OKBUTTON");
    EXPECT_EQ(fieldOf("LINK", recno, "LDIST"), "210");
    EXPECT_EQ(probe_->received, QStringList{QStringLiteral("LINK")});
    EXPECT_FALSE(registered(window));
    // The browser heard it too.
    bool shown = false;
    for (int row = 0; row < rows(*browser); ++row)
        shown = shown || (cell(*browser, row, 0) == "RAIL-MAIN" && cell(*browser, row, 3) == "210");
    EXPECT_TRUE(shown);
}

// With two edits failing, OK and a move stop at the first in the form's
// order: one box, the focus in that edit, nothing written; within an edit
// "must be entered" comes before the list check. The checks come before the
// test for a record deleted meanwhile.
TEST_F(RouteCountryWindowsTest, EditWindowChecksStopAtTheFirstFailingEditAndFocusIt)
{
    DataBrowser* browser = openBrowser("LINKBROWSER");
    ASSERT_NE(browser, nullptr);
    goToRecord(*browser, "LINKNAME", "RAIL-MAIN");
    const std::uint32_t recno = browser->server().recNo();
    auto* window = command<RecordEditWindow>(browser, "EDITBUTTON");
    ASSERT_NE(window, nullptr);
    edit(window, "LDIST")->setFocus();

    struct Step {
        const char* action;  // a button or a command
        Values typed;
        QString message;
        const char* focus;
    } steps[] = {
        {"OKBUTTON", {{"LINKNAME", ""}, {"LMODE", "12"}}, "Name of data set must be entered!", "LINKNAME"},
        {"OKBUTTON", {{"LINKNAME", "X"}}, "Only numbers 1 to 11!", "LMODE"},
        {"SKIPNEXT", {{"LINKNAME", ""}}, "Name of data set must be entered!", "LINKNAME"},
        {"SKIPNEXT", {{"LINKNAME", "X"}, {"LMODE", ""}}, "NMODE must be entered!", "LMODE"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.action) + " " + s.message.toStdString());
        for (const auto& [name, text] : s.typed) edit(window, name)->setText(QString::fromStdString(text));
        dialogs_.clear();
        if (std::string_view(s.action) == "OKBUTTON")
            click(window, s.action);
        else
            window->commands().run(QString::fromLatin1(s.action));
        const auto boxes = dialogs_.boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, s.message);
        EXPECT_EQ(window->focusWidget(), edit(window, s.focus));
        EXPECT_EQ(window->server().recNo(), recno);
        EXPECT_EQ(fieldOf("LINK", recno, "LINKNAME"), "RAIL-MAIN");
        EXPECT_TRUE(registered(window));
    }
    EXPECT_TRUE(probe_->received.isEmpty());

    // Deleted meanwhile: a failing edit is still told first.
    dialogs_.answerBox(ui::AnswerYes);
    browser->commands().run(QStringLiteral("DELETEBUTTON"));
    edit(window, "LINKNAME")->setText(QString());
    dialogs_.clear();
    click(window, "OKBUTTON");
    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_EQ(dialogs_.boxes()[0].text, QStringLiteral("Name of data set must be entered!"));
    edit(window, "LINKNAME")->setText(QStringLiteral("X"));
    edit(window, "LMODE")->setText(QStringLiteral("3"));
    dialogs_.clear();
    click(window, "OKBUTTON");
    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_TRUE(dialogs_.boxes()[0].text.contains(QStringLiteral("deleted"))) << dialogs_.boxes()[0].text.toStdString();
    EXPECT_TRUE(registered(window));
}

TEST_F(RouteCountryWindowsTest, CountryNewWindowStartsInTheNameAndKeepsTheFocusAfterOk)
{
    DataBrowser* browser = openBrowser("COUNTRYBROWSER");
    ASSERT_NE(browser, nullptr);
    for (const char* command : {"NEWBUTTON", "COPYBUTTON"}) {
        SCOPED_TRACE(command);
        auto* window = this->command<RecordNewWindow>(browser, command);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->focusWidget(), edit(window, "CCOUNNAME"));
    }

    auto* window = command<RecordNewWindow>(browser, "NEWBUTTON");
    ASSERT_NE(window, nullptr);
    edit(window, "CCOUNNAME")->setText(QStringLiteral("NEXT"));
    edit(window, "CBRATE")->setText(QStringLiteral("3.0E-02"));
    edit(window, "CEVAC")->setFocus();
    click(window, "OKBUTTON");
    EXPECT_EQ(fieldOf("COUNTRY", recordCount("COUNTRY"), "COUNNAME"), "NEXT");
    EXPECT_EQ(window->focusWidget(), edit(window, "CEVAC"));
    EXPECT_EQ(edit(window, "CBRATE")->text(), QStringLiteral("3.0E-02"));
    EXPECT_EQ(edit(window, "CCOUNNAME")->text(), QString());
}

}  // namespace
}  // namespace vldx::windows::testing
