// Every data window ended while a box of one of its handlers is up (its
// Cancel pressed through the accessibility interface, or closed as its close
// box does): the program goes on, the box goes with the window, and the
// handler writes nothing.

#include <QCoreApplication>
#include <QPointer>

#include "support/gui/window_end.h"
#include "windows/weather/dorvask_load_window.h"
#include "windows_fixture.h"

namespace vldx::windows::testing {
namespace {

using vldx::testing::cancelDuringBox;
using vldx::testing::endDuringBox;
using vldx::testing::EndedDuringBox;

class WindowEndTest : public WindowsFixture {
protected:
    // The shared check, and the shell lists the window no more.
    void expectEndedWithItsBox(const EndedDuringBox& ended, const QPointer<ui::ChildWindow>& window, const QString& box)
    {
        EXPECT_FALSE(registered(window));
        vldx::testing::expectEndedWithItsBox(ended, window, box);
    }

    // The edit of the LINK window bound to `field`.
    static QLineEdit* fieldEdit(const RecordFormWindow& window, const std::string& field)
    {
        for (const RecordFormEdit& e : window.form().edits)
            if (e.control->field == field) return e.edit;
        ADD_FAILURE() << field;
        return nullptr;
    }
};

const QString kValidation = QStringLiteral("Validation Error!");
// More digits than LSPED holds: OK's check refuses it.
const QString kTooLong = QStringLiteral("123456789012");

TEST_F(WindowEndTest, AnEditWindowEndedDuringTheChecksBoxOfOkOrAMoveWritesNothing)
{
    for (const char* how : {"OK", "SKIPNEXT"}) {
        SCOPED_TRACE(how);
        DataBrowser* browser = openBrowser("LINKBROWSER");
        ASSERT_NE(browser, nullptr);
        const std::uint32_t recno = browser->server().recNo();
        const auto before = recordOf("LINK", recno);
        auto* window = command<RecordEditWindow>(browser, "EDITBUTTON");
        ASSERT_NE(window, nullptr);
        fieldEdit(*window, "LSPED")->setText(kTooLong);
        fieldEdit(*window, "DESCRIP")->setText(QStringLiteral("CHANGED"));
        const QPointer<ui::ChildWindow> watched(window);
        const EndedDuringBox ended = cancelDuringBox(window, window->form().cancelButton, [&] {
            if (std::string_view(how) == "OK")
                window->form().okButton->click();
            else
                window->commands().run(QLatin1String(how));
        });
        expectEndedWithItsBox(ended, watched, kValidation);
        EXPECT_EQ(recordOf("LINK", recno), before);
        EXPECT_FALSE(probe_->received.contains(QStringLiteral("LINK")));
        closeAll();
    }
}

// The box that another window's change brings asks whether to show the
// record as it is now: a window that ended meanwhile opens nothing.
TEST_F(WindowEndTest, AnEditWindowEndedDuringTheChangedRecordQuestionOpensNothing)
{
    DataBrowser* browser = openBrowser("LINKBROWSER");
    ASSERT_NE(browser, nullptr);
    const std::uint32_t recno = browser->server().recNo();
    auto* theirs = command<RecordEditWindow>(browser, "EDITBUTTON");
    auto* mine = command<RecordEditWindow>(browser, "EDITBUTTON");
    ASSERT_TRUE(theirs && mine);
    fieldEdit(*theirs, "DESCRIP")->setText(QStringLiteral("THEIRS"));
    theirs->form().okButton->click();
    ASSERT_TRUE(dialogs_.boxes().empty());
    const auto saved = recordOf("LINK", recno);
    fieldEdit(*mine, "DESCRIP")->setText(QStringLiteral("MINE"));
    const std::size_t windows = shell_->getChildWindows().size();
    const QPointer<ui::ChildWindow> watched(mine);
    const EndedDuringBox ended =
        cancelDuringBox(mine, mine->form().cancelButton, [&] { mine->form().okButton->click(); });
    expectEndedWithItsBox(ended, watched, QStringLiteral("Database Error!"));
    EXPECT_EQ(shell_->getChildWindows().size(), windows - 1) << "a window came for an answer nobody gave";
    EXPECT_EQ(recordOf("LINK", recno), saved);
}

TEST_F(WindowEndTest, ANewRecordWindowEndedDuringTheChecksBoxAppendsNothing)
{
    DataBrowser* browser = openBrowser("LINKBROWSER");
    ASSERT_NE(browser, nullptr);
    const std::uint32_t count = recordCount("LINK");
    auto* window = command<RecordNewWindow>(browser, "NEWBUTTON");
    ASSERT_NE(window, nullptr);
    fieldEdit(*window, "LINKNAME")->setText(QStringLiteral("NEW"));
    fieldEdit(*window, "LSPED")->setText(kTooLong);
    const QPointer<ui::ChildWindow> watched(window);
    const EndedDuringBox ended =
        cancelDuringBox(window, window->form().cancelButton, [&] { window->form().okButton->click(); });
    expectEndedWithItsBox(ended, watched, kValidation);
    EXPECT_EQ(recordCount("LINK"), count);
}

// A browser has no Cancel: it ends as its close box ends it.
TEST_F(WindowEndTest, ABrowserEndedDuringTheDeleteQuestionDeletesNothing)
{
    DataBrowser* browser = openBrowser("LINKBROWSER");
    ASSERT_NE(browser, nullptr);
    const int before = visibleRecords("LINK");
    const QPointer<ui::ChildWindow> watched(browser);
    const EndedDuringBox ended = endDuringBox(
        browser, [browser] { browser->close(); }, [&] { browser->commands().run(QStringLiteral("DELETEBUTTON")); });
    expectEndedWithItsBox(ended, watched, QStringLiteral("Delete Record"));
    EXPECT_EQ(visibleRecords("LINK"), before);
}

TEST_F(WindowEndTest, TheDispersionResultLoaderEndedDuringTheChecksBoxLoadsNothing)
{
    const std::string listing = root_ + "/result.out";
    std::ofstream(listing) << "RESULTS OF DORVASK RUN\r\n";
    dialogs_.answerPath(QString::fromStdString(listing));
    ASSERT_TRUE(shell_->dispatchCommand(QStringLiteral("DORVLOAD")));
    auto* loader = shell_->findChild<weather::DorvaskLoadWindow*>();
    ASSERT_NE(loader, nullptr);
    const std::uint32_t count = recordCount("PASQUILL");
    loader->odcCPasqName->setText(QStringLiteral("A NAME LONGER THAN TWELVE"));
    const QPointer<ui::ChildWindow> watched(loader);
    const EndedDuringBox ended = cancelDuringBox(loader, loader->occCancelButton, [&] { loader->okButton(); });
    expectEndedWithItsBox(ended, watched, kValidation);
    EXPECT_EQ(recordCount("PASQUILL"), count);
}

}  // namespace
}  // namespace vldx::windows::testing
