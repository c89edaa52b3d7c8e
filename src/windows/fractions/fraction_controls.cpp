/*
 * Builds the fraction windows' category captions and the browse columns taken from their edits.
 */
#include "windows/fractions/fraction_controls.h"

namespace vldx::windows::fractions {

QString categoryCaption(const char* prefix, int category)
{
  return QString::fromLatin1(prefix) + QString::number(category) + QLatin1Char(':');
}

std::vector<ui::BrowseColumn> columnsOf(const std::vector<FormControl>& controls, const std::vector<int>& widths)
{
  std::vector<ui::BrowseColumn> columns;
  for (const FormControl& c : controls) {
    if (c.kind != ControlKind::Edit) continue;
    const std::size_t i = columns.size();
    // `widths` pairs by position with the edits only, not with all controls; an edit past its end
    // gets 10 characters, so with 21 widths a 22nd edit is 10 wide.
    columns.push_back({c.field, c.caption, i < widths.size() ? widths[i] : 10, c.description});
  }
  return columns;
}

}  // namespace vldx::windows::fractions
