#pragma once
// Window templates give positions and sizes in dialog units of the 8-point
// "MS Shell Dlg" font: a horizontal unit is a quarter of the font's average
// character width, a vertical unit an eighth of its height. One fixed rule maps
// them to pixels, the font's base units at 96 dpi (6 by 13 pixels), so that a
// window looks the same whatever font the desktop substitutes.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace vldx::ui::dialogunits {

constexpr int kBaseWidth = 6;
constexpr int kBaseHeight = 13;

int toPixelsX(int units);
int toPixelsY(int units);
QPoint toPixels(QPoint units);
QSize toPixels(QSize units);
QRect toPixels(const QRect& units);  // x, y, width, height all in dialog units

}  // namespace vldx::ui::dialogunits
