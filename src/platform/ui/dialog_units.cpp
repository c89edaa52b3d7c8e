#include "platform/ui/dialog_units.h"

namespace vldx::ui::dialogunits {

namespace {
// units * base / divisor, rounded half away from zero.
int scale(int units, int base, int divisor)
{
  const long long product = static_cast<long long>(units) * base;
  const long long half = divisor / 2;
  return static_cast<int>(product >= 0 ? (product + half) / divisor : -((-product + half) / divisor));
}
}  // namespace

int toPixelsX(int units) { return scale(units, kBaseWidth, 4); }
int toPixelsY(int units) { return scale(units, kBaseHeight, 8); }
QPoint toPixels(QPoint units) { return {toPixelsX(units.x()), toPixelsY(units.y())}; }
QSize toPixels(QSize units) { return {toPixelsX(units.width()), toPixelsY(units.height())}; }
QRect toPixels(const QRect& units)
{
  return {toPixels(units.topLeft()), toPixels(units.size())};
}

}  // namespace vldx::ui::dialogunits
