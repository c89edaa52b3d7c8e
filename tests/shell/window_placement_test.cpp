/*
 * Checks three things: origin arithmetic on plain sizes and on widgets, the full-window size
 * against the primary screen, and that yieldMessageLoop runs events already posted.
 */
#include "shell/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace vldx::shell {
namespace {

TEST(WindowPlacementTest, CentresMeasuresAndDrains)
{
    EXPECT_EQ(centerWinOrigin(ui::Dimension{100, 50}, ui::Dimension{301, 200}), (ui::Point{100, 75}));
    // Halves round down, not toward zero: (301-100)/2 gives 100, and (100-101)/2 gives -1.
    EXPECT_EQ(centerWinOrigin(ui::Dimension{101, 50}, ui::Dimension{100, 50}), (ui::Point{-1, 0}));
    yieldMessageLoop();  // returns at once with nothing waiting

    QWidget window, outer;
    window.resize(100, 50);
    outer.resize(301, 200);
    EXPECT_EQ(centerWinOrigin(window, outer), (ui::Point{100, 75}));
    const QSize screen = QGuiApplication::primaryScreen()->size();
    EXPECT_EQ(fullWinSize(), (ui::Dimension{screen.width(), screen.height()}));
    bool ran = false;
    QTimer::singleShot(0, [&ran] { ran = true; });
    // A zero-delay timer fires only when the event loop runs, so ran turning true shows that this
    // call processed the pending event.
    yieldMessageLoop(&window);
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace vldx::shell
