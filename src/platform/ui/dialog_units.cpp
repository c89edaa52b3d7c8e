/*
 * Turns dialog-unit positions and sizes into pixels: the dialog font's base units are measured
 * once, on first use, and each axis then scales by its base width over four or its base height
 * over eight.
 */
#include "platform/ui/dialog_units.h"

#include <QFontMetricsF>
#include <cmath>

#include "platform/ui/window_style.h"

namespace vldx::ui::dialogunits {

namespace {
// units * base / divisor, rounded half away from zero.
int scale(int units, double base, int divisor) { return static_cast<int>(std::lround(units * base / divisor)); }
}  // namespace

BaseUnits baseUnitsOf(const QFont& font)
{
    const QFontMetricsF metrics(font);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return {metrics.horizontalAdvance(letters) / static_cast<double>(letters.size()),
            std::ceil(metrics.ascent()) + std::ceil(metrics.descent())};
}

const BaseUnits& baseUnits()
{
    static const BaseUnits units = baseUnitsOf(style::dialogFont());
    return units;
}

// With a base width of 6.5, 10 units give 10 * 6.5 / 4 = 16.25, so 16 pixels; with a base height
// of 13, 12 units give 19.5, rounded away from zero to 20.
int toPixelsX(int units) { return scale(units, baseUnits().width, 4); }
int toPixelsY(int units) { return scale(units, baseUnits().height, 8); }
QPoint toPixels(QPoint units) { return {toPixelsX(units.x()), toPixelsY(units.y())}; }
QSize toPixels(QSize units) { return {toPixelsX(units.width()), toPixelsY(units.height())}; }
QRect toPixels(const QRect& units) { return {toPixels(units.topLeft()), toPixels(units.size())}; }

}  // namespace vldx::ui::dialogunits
