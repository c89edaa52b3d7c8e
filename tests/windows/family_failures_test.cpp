// Writes that the table refuses: the window reports them naming the table,
// stays open with the user's values and announces nothing.

#include "family_fixture.h"
#include "tables/table_server.h"

namespace vldx::windows::testing {
namespace {

class WriteFailures : public FamilyFixture {
 protected:
  void SetUp() override
  {
    FamilyFixture::SetUp();
    browser_ = openBrowser();
    ASSERT_NE(browser_, nullptr);
  }

  // Another user holds the table's file lock.
  void lockTable()
  {
    holder_ = tables::createServer("ARATMZ");
    ASSERT_TRUE(holder_->table().lockFile().isOk());
  }

  void expectReported()
  {
    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_EQ(dialogs_.boxes()[0].title, QStringLiteral("Database Error!"));
    EXPECT_TRUE(dialogs_.boxes()[0].text.contains(QStringLiteral("ARATMZ"))) << dialogs_.boxes()[0].text.toStdString();
    EXPECT_TRUE(probe_->received.empty());
  }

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

TEST_F(WriteFailures, AFailedWriteKeepsTheEditWindowOpen)
{
  browser_->editButton();
  RecordEditWindow* window = lastWindow<RecordEditWindow>();
  window->form().edit("DESCRIP")->setText(QStringLiteral("changed"));
  const auto before = records();
  // The table goes away under the window.
  ASSERT_TRUE(window->server().table().close().isOk());
  window->okButton();
  expectReported();
  EXPECT_TRUE(registered(window));
  EXPECT_EQ(window->form().edit("DESCRIP")->text(), QStringLiteral("changed"));
  EXPECT_EQ(records(), before);
}

}  // namespace
}  // namespace vldx::windows::testing
