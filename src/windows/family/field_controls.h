#pragma once
// The controls of a record window whose template holds one label and one edit
// per field: the labels first, in field order, then the edits, then OK and
// Cancel. Several tables' templates are of this kind; the table gives only its
// fields, with their places.

#include <QRect>
#include <QString>
#include <string>
#include <vector>

#include "windows/family/data_window_description.h"

namespace vldx::windows {

struct FieldControl {
  std::string field;
  // The label's text, colon included; also the edit's spoken caption.
  QString caption;
  QRect labelUnits;
  QRect editUnits;
  // The edit's specification class ("ARATMZ_NM").
  std::string fieldSpec;
  // The edit's description; empty: the specification's own.
  QString description;
  // The edit's help context; empty: the specification class.
  std::string helpContext;
};

// Labels named "SC_" + field with ids from `firstId`, the edits with the ids
// after them, then OK and Cancel ("Cancel" as its description). The edit
// window's edits bear the field names; the new window's (`newWindow`) "N" +
// field for a numeric field and "C" + field for any other.
std::vector<FormControl> labelsThenEdits(const std::vector<FieldControl>& fields, bool newWindow, int firstId,
                                         QRect okUnits, QRect cancelUnits);

// The same controls one by one, for templates that order or name some of
// them otherwise.
FormControl fieldLabel(const FieldControl& field, int id);
FormControl fieldEdit(const FieldControl& field, int id, bool newWindow);
FormControl okButtonControl(int id, QRect units);
FormControl cancelButtonControl(int id, QRect units);

}  // namespace vldx::windows
