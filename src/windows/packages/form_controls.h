#pragma once
// Shorthands for the controls of the package, material and isotope record
// windows. An edit's spoken caption is its label's text, its help context the
// name of its field-specification class, and its description that class's
// own unless the window gives another.

#include <QRect>
#include <QString>
#include <string>

#include "platform/ui/table_text.h"
#include "tables/registry.h"
#include "windows/family/data_window_description.h"

namespace vldx::windows::packages {

inline FormControl label(int id, const std::string& field, const QString& text, QRect units)
{
  FormControl c;
  c.kind = ControlKind::Label;
  c.id = id;
  c.name = "SC_" + field;
  c.text = text;
  c.units = units;
  return c;
}

// `name` is the field in the edit window and the variable ("CPACKAGE",
// "NIDISP") in the new window.
inline FormControl edit(int id, const std::string& name, const std::string& field, const std::string& specClass,
                        QRect units, const QString& caption, const QString& description = {})
{
  FormControl c;
  c.kind = ControlKind::Edit;
  c.id = id;
  c.name = name;
  c.field = field;
  c.fieldSpec = specClass;
  c.units = units;
  c.caption = caption;
  c.helpContext = specClass;
  if (!description.isEmpty()) {
    c.description = description;
  } else if (const tables::FieldSpec* spec = tables::findFieldSpec(specClass)) {
    c.description = ui::fromTable(spec->description);
  }
  return c;
}

inline FormControl okButton(int id, QRect units)
{
  FormControl c;
  c.kind = ControlKind::OkButton;
  c.id = id;
  c.name = "OKBUTTON";
  c.text = QStringLiteral("OK");
  c.units = units;
  return c;
}

inline FormControl cancelButton(int id, QRect units)
{
  FormControl c;
  c.kind = ControlKind::CancelButton;
  c.id = id;
  c.name = "CANCELBUTTON";
  c.text = QStringLiteral("Cancel");
  c.units = units;
  c.buttonDescription = QStringLiteral("Cancel");
  return c;
}

// The browse column of an edit: its field, caption and description.
inline ui::BrowseColumn columnOf(const FormControl& edit, int widthChars)
{
  return {edit.field, edit.caption, widthChars, edit.description};
}

}  // namespace vldx::windows::packages
