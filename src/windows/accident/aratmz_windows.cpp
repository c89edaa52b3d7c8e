#include "windows/accident/aratmz_windows.h"

namespace vldx::windows {

namespace {

FormControl label(int id, const char* name, const char* text, QRect units)
{
  FormControl c;
  c.kind = ControlKind::Label;
  c.id = id;
  c.name = name;
  c.text = QString::fromUtf8(text);
  c.units = units;
  return c;
}

FormControl edit(int id, const std::string& name, const char* field, QRect units, const char* caption,
                 const char* description)
{
  FormControl c;
  c.kind = ControlKind::Edit;
  c.id = id;
  c.name = name;
  c.field = field;
  c.fieldSpec = std::string("ARATMZ_") + field;
  c.units = units;
  c.caption = QString::fromUtf8(caption);
  c.description = QString::fromUtf8(description);
  c.helpContext = c.fieldSpec;
  return c;
}

FormControl button(ControlKind kind, int id, const char* name, const char* text, QRect units,
                   const char* description = "")
{
  FormControl c;
  c.kind = kind;
  c.id = id;
  c.name = name;
  c.text = QString::fromUtf8(text);
  c.units = units;
  c.buttonDescription = QString::fromUtf8(description);
  return c;
}

// The two templates differ only in the width of the name edit; `prefix` is ""
// in the edit window and "C" (every field is character) in the new window.
std::vector<FormControl> controls(const std::string& prefix, int nameWidth)
{
  return {
      label(100, "SC_NM", "NMODE:", {6, 6, 34, 12}),
      label(101, "SC_ACCNAME", "Name:", {86, 6, 27, 12}),
      label(102, "SC_DESCRIP", "Description:", {6, 24, 40, 12}),
      label(103, "SC_ARATMZ1", "Rural zone:", {66, 43, 40, 12}),
      label(104, "SC_ARATMZ2", "Suburban zone:", {126, 43, 54, 12}),
      label(105, "SC_ARATMZ3", "Urban zone:", {193, 43, 47, 12}),
      edit(106, prefix + "NM", "NM", {40, 6, 33, 12}, "NMODE:",
           "The medium in which the transportation event occurs"),
      edit(107, prefix + "ACCNAME", "ACCNAME", {120, 6, nameWidth, 12}, "Name:", "Name of data set"),
      edit(108, prefix + "DESCRIP", "DESCRIP", {53, 24, 140, 12}, "Description:",
           "Description of the data set"),
      edit(109, prefix + "ARATMZ1", "ARATMZ1", {53, 55, 59, 12}, "ARATMZ-Rural zone:",
           "Overall accident rate for the rural zone, (accidents/km)."),
      edit(110, prefix + "ARATMZ2", "ARATMZ2", {120, 55, 59, 12}, "ARATMZ-Suburban zone:",
           "The overall accident rate for the suburban zone, (accidents/km)."),
      edit(111, prefix + "ARATMZ3", "ARATMZ3", {186, 55, 53, 12}, "ARATMZ-Urban zone:",
           "The overall accident rate in uban zone, (accidents/km)."),
      label(112, "FIXEDTEXT6", "ARATMZ:", {7, 56, 39, 12}),
      button(ControlKind::OkButton, 113, "OKBUTTON", "OK", {73, 73, 53, 14}),
      button(ControlKind::CancelButton, 114, "CANCELBUTTON", "Cancel", {140, 73, 53, 14}, "Cancel"),
  };
}

DataWindowDescription make()
{
  DataWindowDescription d;
  d.prefix = "ARATMZ";
  d.serverClass = "ARATMZ";
  d.broadcastSymbol = QStringLiteral("ARATMZ");

  d.browserCaption = QStringLiteral("Accident rates for population densities");
  d.browserWidthUnits = 306;
  d.browserHeightUnits = 117;
  d.subFormUnits = QRect(7, 6, 292, 104);
  d.preventAutoLayout = true;
  d.browserToolBar = ToolBar::On;
  d.columns = {
      {"NM", QStringLiteral("NMODE:"), 10, QStringLiteral("The medium in which the transportation event occurs")},
      {"ACCNAME", QStringLiteral("Name:"), 19, QStringLiteral("Name of data set")},
      {"DESCRIP", QStringLiteral("Description:"), 12, QStringLiteral("Description of the data set")},
      {"ARATMZ1", QStringLiteral("ARATMZ-Rural zone:"), 21,
       QStringLiteral("Overall accident rate for the rural zone, (accidents/km).")},
      {"ARATMZ2", QStringLiteral("ARATMZ-Suburban zone:"), 24,
       QStringLiteral("The overall accident rate for the suburban zone, (accidents/km).")},
      {"ARATMZ3", QStringLiteral("ARATMZ-Urban zone:"), 20,
       QStringLiteral("The overall accident rate in uban zone, (accidents/km).")},
  };

  d.deletePrompt = {PromptPiece::trimmed("ACCNAME"), PromptPiece::literal(QStringLiteral("?"))};

  d.editWindow.caption = QStringLiteral("Edit accident rates");
  d.editWindow.widthUnits = 247;
  d.editWindow.heightUnits = 94;
  d.editWindow.controls = controls("", 72);
  d.newWindow.caption = QStringLiteral("New accident rates");
  d.newWindow.widthUnits = 247;
  d.newWindow.heightUnits = 93;
  d.newWindow.controls = controls("C", 66);
  d.newModeKeeps = {"CNM", "CDESCRIP"};

  d.reportSlot = 2;
  return d;
}

}  // namespace

const DataWindowDescription& aratmzWindows()
{
  static const DataWindowDescription description = make();
  return description;
}

}  // namespace vldx::windows
