// Long work in a handler: the busy pointer over the frame and the box with
// its Stop button from the work's first report on, the pointer staying busy
// while the box is up, and the frame's own pointer again afterwards.

#include <QApplication>
#include <QProgressDialog>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/child_window.h"
#include "platform/ui/shell_frame.h"
#include "platform/ui/work_progress.h"

namespace vldx::ui {
namespace {

class WorkProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        child_ = new ChildWindow;
        child_->setWindowTitle(QStringLiteral("Create Backup"));
        frame_.addChild(child_);
        frame_.show();
        child_->show();
    }
    QProgressDialog* box() const { return frame_.findChild<QProgressDialog*>(QStringLiteral("WORKPROGRESS")); }
    // What the screen shows over the frame and every child window in it.
    Qt::CursorShape screenPointer() const { return frame_.windowHandle()->cursor().shape(); }

    ShellFrame frame_;
    ChildWindow* child_ = nullptr;
};

TEST_F(WorkProgressTest, BusyPointerAndBoxFromTheFirstReportUntilTheEnd)
{
    const Qt::CursorShape before = screenPointer();
    {
        WorkProgress progress(child_, QStringLiteral("Create Backup"), [](std::uint64_t done, std::uint64_t total) {
            return QStringLiteral("%1 of %2").arg(done).arg(total);
        });
        EXPECT_EQ(screenPointer(), Qt::WaitCursor) << "busy before the work reports anything";
        ASSERT_TRUE(progress.advance(1, 1000));
        ASSERT_NE(box(), nullptr);
        EXPECT_TRUE(box()->isVisible()) << "the box comes with the first report";
        EXPECT_EQ(box()->labelText(), QStringLiteral("1 of 1000"));
        EXPECT_EQ(screenPointer(), Qt::WaitCursor) << "still busy with the box up";
        EXPECT_EQ(child_->cursor().shape(), Qt::WaitCursor) << "over the window that works, too";
        ASSERT_TRUE(progress.advance(1000, 1000));
    }
    EXPECT_EQ(box(), nullptr);
    EXPECT_EQ(screenPointer(), before);
    EXPECT_EQ(child_->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(WorkProgressTest, WorkDoneByItsFirstReportShowsNoBox)
{
    WorkProgress progress(child_, QStringLiteral("Print Records"),
                          [](std::uint64_t, std::uint64_t) { return QString(); });
    ASSERT_TRUE(progress.advance(78, 78));
    ASSERT_NE(box(), nullptr);
    EXPECT_FALSE(box()->isVisible());
}

TEST_F(WorkProgressTest, StopAnswersTheNextReport)
{
    WorkProgress progress(child_, QStringLiteral("Create Backup"),
                          [](std::uint64_t, std::uint64_t) { return QString(); });
    ASSERT_TRUE(progress.advance(1, 10));
    box()->cancel();
    EXPECT_FALSE(progress.advance(2, 10));
    EXPECT_TRUE(progress.stopped());
    EXPECT_FALSE(progress.advance(3, 10)) << "stopped stays stopped";
}

// A Stop, or the end of the window the work is for, that comes while the box
// brings itself up to date hides the box for good: it does not come back
// for the moment until the work hears of the stop.
TEST_F(WorkProgressTest, AStopWhileTheBoxUpdatesLeavesItDown)
{
    const struct {
        const char* what;
        std::function<void(QProgressDialog*, ChildWindow*)> stop;
    } stops[] = {
        {"Stop pressed", [](QProgressDialog* box, ChildWindow*) { box->cancel(); }},
        {"the window ended", [](QProgressDialog*, ChildWindow* window) { window->endWindow(); }},
    };
    for (const auto& c : stops) {
        SCOPED_TRACE(c.what);
        auto* window = new ChildWindow;
        frame_.addChild(window);
        window->show();
        WorkProgress progress(window, QStringLiteral("Reindex"),
                              [](std::uint64_t, std::uint64_t) { return QString(); });
        ASSERT_TRUE(progress.advance(1, 10));
        QProgressDialog* shown = window->findChild<QProgressDialog*>(QStringLiteral("WORKPROGRESS"));
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(shown->isVisible());
        // Comes with the first events the box's update lets through.
        QTimer::singleShot(0, shown, [&c, shown, window] { c.stop(shown, window); });
        EXPECT_FALSE(progress.advance(10, 10));
        EXPECT_FALSE(shown->isVisible());
    }
}

}  // namespace
}  // namespace vldx::ui
