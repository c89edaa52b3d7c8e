#pragma once
// What the three fraction tables' window descriptions share: the caption of a
// severity category and the browse columns taken from the edit window's edits.

#include <QString>
#include <vector>

#include "platform/ui/cursor_model.h"
#include "windows/family/data_window_description.h"

namespace vldx::windows::fractions {

constexpr int kCategories = 20;

// "RIDUDE-Sev.Cat:" and 7 give "RIDUDE-Sev.Cat:7:".
QString categoryCaption(const char* prefix, int category);

// One column per edit of `controls`, in their order, with the edit's field,
// caption and description; `widths` in characters, one per edit.
std::vector<ui::BrowseColumn> columnsOf(const std::vector<FormControl>& controls, const std::vector<int>& widths);

}  // namespace vldx::windows::fractions
