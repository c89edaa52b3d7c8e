// Where the Pasquill windows depart from the family: the delete takes a data
// set's whole category, and a copy starts without a category.

#include "support/status_check.h"
#include "support/table_servers.h"
#include "windows/family/record_edit_window.h"
#include "windows/family/record_new_window.h"
#include "windows_fixture.h"

namespace vldx::windows::testing {
namespace {

class WeatherPasquillTest : public WeatherFixture {
protected:
    // The example set EXAMPLE holds four areas for each category A to F.
    static void appendRecord(const std::string& name, const std::string& category)
    {
        auto server = vldx::testing::serverOf("PASQUILL");
        ASSERT_TRUE(server->append().isOk());
        ASSERT_TRUE(server->putString("PASQNAME", name).isOk());
        ASSERT_TRUE(server->putString("PASQKAT", category).isOk());
        ASSERT_TRUE(server->close().isOk());
    }
    static int count(const std::string& name, const std::string& category)
    {
        auto server = vldx::testing::serverOf("PASQUILL");
        int n = 0;
        for (vldx::testing::expectOk(server->goTop()); !server->eof(); vldx::testing::expectOk(server->skip(1)))
            n += server->getString("PASQNAME") == text::padRight(name, 12) && server->getString("PASQKAT") == category;
        return n;
    }
    static std::string standsOn(DataBrowser& browser)
    {
        if (browser.server().eof()) return "<end of file>";
        return text::trimRight(browser.server().getString("PASQNAME")) + "/" + browser.server().getString("PASQKAT");
    }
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
