#include "platform/ui/dialog_units.h"

#include <gtest/gtest.h>

namespace vldx::ui {
namespace {

TEST(DialogUnitsTest, MapsByTheFixedBaseUnitsOfTheDialogFont)
{
  // 4 horizontal units are one 6-pixel character, 8 vertical ones a 13-pixel line.
  EXPECT_EQ(dialogunits::toPixelsX(4), 6);
  EXPECT_EQ(dialogunits::toPixelsY(8), 13);
  EXPECT_EQ(dialogunits::toPixelsX(0), 0);
  EXPECT_EQ(dialogunits::toPixelsX(53), 80);   // 79.5 rounds up
  EXPECT_EQ(dialogunits::toPixelsY(12), 20);   // 19.5 rounds up
  EXPECT_EQ(dialogunits::toPixels(QRect(78, 72, 53, 12)), QRect(117, 117, 80, 20));
}

}  // namespace
}  // namespace vldx::ui
