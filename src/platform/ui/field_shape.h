#pragma once
// What a table field can hold, as the window layer needs it to limit an edit:
// its type, width and decimals from the table's own description.

namespace vldx::ui {

struct FieldShape {
  bool numeric = false;
  int width = 0;  // 0: not known, so no limit
  int decimals = 0;
};

}  // namespace vldx::ui
