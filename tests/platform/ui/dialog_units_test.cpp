/*
 * Checks that dialog units come from the dialog font's metrics and scale with it. The horizontal
 * base unit is the mean advance of the 52 Latin letters, and the vertical one is the ascent and
 * descent each rounded up and then added. Four horizontal or eight vertical units convert to one
 * base unit.
 */
#include "platform/ui/dialog_units.h"

#include <QFont>
#include <QFontMetricsF>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/window_style.h"

namespace vldx::ui {
namespace {

TEST(DialogUnitsTest, BaseUnitsAreTheFontsAverageLetterWidthAndItsHeight)
{
    const QFont font = style::dialogFont();
    const QFontMetricsF metrics(font);
    const dialogunits::BaseUnits units = dialogunits::baseUnitsOf(font);
    // The mean of the 52 letters is not rounded, so it is compared with EXPECT_DOUBLE_EQ.
    EXPECT_DOUBLE_EQ(units.width,
                     metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                         52);
    EXPECT_EQ(units.height, std::ceil(metrics.ascent()) + std::ceil(metrics.descent()));

    // A wider face gets wider units: the mapping follows the font shown.
    QFont larger = font;
    larger.setPointSizeF(font.pointSizeF() * 2);
    // A bound of 1.8 rather than 2 leaves room for metrics that do not scale exactly.
    EXPECT_GT(dialogunits::baseUnitsOf(larger).width, units.width * 1.8);
}

TEST(DialogUnitsTest, MapsFourHorizontalUnitsToOneAverageCharacterAndEightVerticalOnesToALine)
{
    const dialogunits::BaseUnits& units = dialogunits::baseUnits();
    EXPECT_EQ(dialogunits::toPixelsX(4), std::lround(units.width));
    EXPECT_EQ(dialogunits::toPixelsY(8), std::lround(units.height));
    EXPECT_EQ(dialogunits::toPixelsX(0), 0);
    // The 200 units become 50 base widths, and the product is rounded once rather than per
    // character.
    EXPECT_EQ(dialogunits::toPixelsX(200), std::lround(50 * units.width));
    EXPECT_EQ(dialogunits::toPixels(QRect(78, 72, 53, 12)),
              QRect(dialogunits::toPixelsX(78), dialogunits::toPixelsY(72), dialogunits::toPixelsX(53),
                    dialogunits::toPixelsY(12)));
}

}  // namespace
}  // namespace vldx::ui
