// The record windows beside another program of the DBFNTX family that
// changes or deletes the record between the window's read and its save.

#include "platform/runtime/process.h"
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

    DataBrowser* browser_ = nullptr;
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

}  // namespace
}  // namespace vldx::windows::testing
