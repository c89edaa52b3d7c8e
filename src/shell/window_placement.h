#pragma once
// Placing windows: the origin that centres one window in another, the size of
// the whole screen, and a drain of the events waiting for a window.

#include "platform/ui/geometry.h"

class QWidget;

namespace vldx::shell {

// The origin, relative to `outer`, that centres `window` in it; odd negative
// differences round toward minus infinity.
ui::Point centerWinOrigin(const ui::Dimension& window, const ui::Dimension& outer);
ui::Point centerWinOrigin(const QWidget& window, const QWidget& outer);
// The primary screen's width and height in pixels.
ui::Dimension fullWinSize();
// Runs the events already waiting (for every window, or those of `window`)
// and returns without waiting for more.
void yieldMessageLoop(QWidget* window = nullptr);

}  // namespace vldx::shell
