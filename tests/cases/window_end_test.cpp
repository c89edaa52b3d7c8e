// The case windows, the case browser and the mode picker ended while a box
// of one of their handlers is up (Cancel pressed through the accessibility
// interface, or closed as the close box does): the program goes on, the box
// goes with the window, and nothing is saved, generated or deleted.

#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>

#include "case_windows_fixture.h"
#include "support/gui/window_end.h"

namespace vldx::cases {
namespace {

using store::testing::kLinkCase;
using vldx::testing::cancelDuringBox;
using vldx::testing::endDuringBox;
using vldx::testing::EndedDuringBox;
using vldx::testing::expectEndedWithItsBox;

class WindowEndTest : public testing::CaseWindowsFixture {};

// Save's check, Save's overwrite question and Generate's check.
TEST_F(WindowEndTest, ACaseWindowEndedDuringABoxOfSaveOrGenerateWritesNothing)
{
    const struct {
        const char* what;
        const char* button;
        QString title;  // longer than its field: refused by the checks
        QString box;
    } cases[] = {
        {"Save's check", "OKBUTTON", QString(90, QLatin1Char('T')), QStringLiteral("Validation Error!")},
        {"the overwrite question", "OKBUTTON", QString::fromStdString(kLinkCase), QStringLiteral("Edit Case")},
        {"Generate's check", "CASEBUTTON", QString(90, QLatin1Char('T')), QStringLiteral("Validation Error!")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = mainRecord(kLinkCase);
        CaseEditWindow* w = openEdit(kLinkCase);
        find<QLineEdit>(w, "CTITLE")->setText(c.title);
        find<QLineEdit>(w, "CTABSPY")->setText(QStringLiteral("7"));
        const QPointer<ui::ChildWindow> watched(w);
        const EndedDuringBox ended =
            cancelDuringBox(w, find<QPushButton>(w, "CANCELBUTTON"), [&] { click(w, c.button); });
        expectEndedWithItsBox(ended, watched, c.box);
        EXPECT_EQ(mainRecord(kLinkCase), before);
        EXPECT_TRUE(shell_->getChildWindows().empty());
    }
}

TEST_F(WindowEndTest, TheCaseBrowserEndedDuringTheDeleteQuestionDeletesNothing)
{
    auto* browser = new CaseBrowser(*shell_);
    browser->setup();
    shell_->addChildWindow(browser);
    const int cases = visibleCount("MAIN");
    const QPointer<ui::ChildWindow> watched(browser);
    const EndedDuringBox ended = endDuringBox(
        browser, [browser] { browser->close(); }, [&] { browser->deleteButton(); });
    expectEndedWithItsBox(ended, watched, QStringLiteral("Delete Case"));
    EXPECT_EQ(visibleCount("MAIN"), cases);
}

TEST_F(WindowEndTest, TheModePickerEndedDuringItsChecksBoxAddsNothing)
{
    CaseEditWindow* caseWindow = openEdit(store::testing::kAggregateCase);
    const CaseState lists = caseWindow->lists();
    auto* picker = openPicker(new ModePicker(*shell_));
    find<QLineEdit>(picker, "CDISTKM")->setText(QString(20, QLatin1Char('9')));
    const QPointer<ui::ChildWindow> watched(picker);
    const EndedDuringBox ended =
        cancelDuringBox(picker, find<QPushButton>(picker, "CLOSEBUTTON"), [&] { click(picker, "OKBUTTON"); });
    expectEndedWithItsBox(ended, watched, QStringLiteral("Validation Error!"));
    EXPECT_EQ(caseWindow->lists().modeTexts, lists.modeTexts);
}

}  // namespace
}  // namespace vldx::cases
