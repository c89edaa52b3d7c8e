// Every table command of the shell's menu, and its repetition in the child
// menu of the data windows, opens a new browser of its table.

#include <QAction>
#include <map>

#include "windows_fixture.h"
#include "shell/vldx_shell_menu.h"

namespace vldx::windows::testing {
namespace {

// The table commands and the browser each opens.
const std::map<QString, QString> kTableCommands = {
    {"BROWSEARATMZ", "ARATMZBROWSER"},     {"BROWSESEVFRC", "SEVFRCBROWSER"},
    {"BROWSEPASQUILL", "PASQUILLBROWSER"}, {"BROWSERADIST", "RADISTBROWSER"},
    {"BROWSECOUNTRY", "COUNTRYBROWSER"},   {"BROWSEECONOMIC", "ECONOMICBROWSER"},
    {"BROWSEPARAM", "PARAMBROWSER"},       {"BROWSEDBDEFINE", "DBDEFINEBROWSER"},
    {"BROWSEPACKAGE", "PACKAGEBROWSER"},   {"BROWSEMATERIAL", "MATERIALBROWSER"},
    {"BROWSELINK", "LINKBROWSER"},         {"BROWSENORMAL", "NORMALBROWSER"},
    {"BROWSERFRAC", "RFRACBROWSER"},       {"BROWSEAERSOL", "AERSOLBROWSER"},
    {"BROWSERESP", "RESPBROWSER"},
};

class ShellMenuOpensBrowsersTest : public WindowsFixture {
 protected:
  // Triggers the item of `symbol` in `menu`; the browser it registered, or nullptr.
  ui::ChildWindow* trigger(const ui::CommandMenu& menu, const QString& symbol)
  {
    QAction* item = nullptr;
    for (QAction* a : menu.commandActions())
      if (a->objectName() == symbol) item = a;
    EXPECT_NE(item, nullptr) << symbol.toStdString();
    if (!item) return nullptr;
    EXPECT_TRUE(item->isEnabled()) << symbol.toStdString();
    const std::size_t before = shell_->getChildWindows().size();
    item->trigger();
    const auto windows = shell_->getChildWindows();
    return windows.size() == before + 1 ? windows.back() : nullptr;
  }
};

TEST_F(ShellMenuOpensBrowsersTest, EveryTableCommandOpensANewBrowserOfItsTable)
{
  for (const auto& [command, browser] : kTableCommands) {
    SCOPED_TRACE(command.toStdString());
    ui::ChildWindow* opened = trigger(*shell_->shellMenu(), command);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->objectName(), browser);
    EXPECT_FALSE(opened->windowTitle().isEmpty());
    EXPECT_TRUE(dialogs_.boxes().empty());

    // The browser's child menu repeats the command; the shell answers it
    // with another browser, also when one of the table is open.
    ASSERT_NE(opened->childMenu(), nullptr);
    ui::ChildWindow* again = trigger(*opened->childMenu(), command);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->objectName(), browser);
    EXPECT_NE(again, opened);
    shell_->closeAllChildren();
  }
}

}  // namespace
}  // namespace vldx::windows::testing
