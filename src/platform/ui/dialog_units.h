#pragma once
// Window templates give positions and sizes in dialog units of the dialog
// font: a horizontal unit is a quarter of the font's average character width,
// a vertical unit an eighth of its height. The units are measured on the font
// the forms are shown in, as Windows measures them on its own, so that a
// caption that fits its control there fits here whatever face stands in.

#include <QPoint>
#include <QRect>
#include <QSize>

class QFont;

namespace vldx::ui::dialogunits {

// A font's base units in pixels. The width is the average advance of the 52
// letters, kept unrounded where Windows rounds it to a whole pixel, which
// would make controls up to a twelfth narrower than their text; the height is
// the ascent and the descent, each rounded up to a whole pixel.
struct BaseUnits {
    double width = 0;
    double height = 0;
};
BaseUnits baseUnitsOf(const QFont& font);
// Of the dialog font, measured at first use.
const BaseUnits& baseUnits();

int toPixelsX(int units);
int toPixelsY(int units);
QPoint toPixels(QPoint units);
QSize toPixels(QSize units);
QRect toPixels(const QRect& units);  // x, y, width, height all in dialog units

}  // namespace vldx::ui::dialogunits
