#include "shell/window_placement.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

namespace vldx::shell {

ui::Point centerWinOrigin(const ui::Dimension& window, const ui::Dimension& outer)
{
    return {(outer.width - window.width) >> 1, (outer.height - window.height) >> 1};
}

ui::Point centerWinOrigin(const QWidget& window, const QWidget& outer)
{
    return centerWinOrigin(ui::Dimension{window.width(), window.height()},
                           ui::Dimension{outer.width(), outer.height()});
}

ui::Dimension fullWinSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    const QSize size = screen->size();
    return {size.width(), size.height()};
}

void yieldMessageLoop(QWidget* window)
{
    // Qt delivers events per application, not per window; the events of other
    // windows run too, as they would in the next pass of the loop.
    (void)window;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents();
}

}  // namespace vldx::shell
