// PACKAGE: the packages a case can ship, each naming its material by LABMAT.

#include <iterator>

#include "windows/packages/form_controls.h"
#include "windows/packages/packages_windows.h"

namespace vldx::windows {

namespace {

using packages::cancelButton;
using packages::edit;
using packages::label;
using packages::okButton;

struct Row {
  const char* field;
  const char* specClass;
  const char* caption;  // the label's text
  QRect label;
  QRect edit;
};

// Field order, which is also the order of the labels (100..107), of the edits
// (108..115) and of the tab stops. Three rows: Tab goes from PACKAGE down to
// LABMAT and back up to DESCRIP.
const Row kRows[] = {
    {"PACKAGE", "PACKAGE_PACKAGE", "Package:", {6, 6, 34, 12}, {46, 6, 66, 12}},
    {"LABMAT", "MATERIAL_LABMAT", "LABMAT:", {6, 24, 34, 12}, {53, 24, 59, 12}},
    {"DESCRIP", "ARATMZ_DESCRIP", "Description:", {126, 6, 40, 12}, {166, 6, 140, 12}},
    {"PKGSHP", "PACKAGE_PKGSHP", "PKGSHP:", {120, 24, 33, 12}, {160, 24, 59, 12}},
    {"TIPKG", "PACKAGE_TIPKG", "TIPKG:", {226, 24, 27, 12}, {260, 24, 59, 12}},
    {"FRGAMA", "PACKAGE_FRGAMA", "FRGAMMA:", {6, 43, 40, 12}, {53, 43, 59, 12}},
    {"FRNEUT", "PACKAGE_FRNEUT", "FRNEUT:", {120, 43, 33, 12}, {160, 43, 59, 12}},
    {"PKGSIZ", "PACKAGE_PKGSIZ", "PKGSIZ:", {226, 43, 34, 12}, {260, 43, 59, 12}},
};

// The browse columns have widths of their own, not the field lengths.
const int kColumnWidths[] = {12, 10, 20, 10, 9, 11, 11, 16};

// `prefix` is "" in the edit window and "C" (every field is character) in
// the new window.
std::vector<FormControl> controls(const std::string& prefix)
{
  std::vector<FormControl> out;
  int id = 100;
  for (const Row& r : kRows) out.push_back(label(id++, r.field, QString::fromUtf8(r.caption), r.label));
  for (const Row& r : kRows)
    out.push_back(edit(id++, prefix + r.field, r.field, r.specClass, r.edit, QString::fromUtf8(r.caption)));
  out.push_back(okButton(id++, {100, 61, 53, 14}));
  out.push_back(cancelButton(id, {166, 61, 54, 14}));
  return out;
}

DataWindowDescription make()
{
  DataWindowDescription d;
  d.prefix = "PACKAGE";
  d.serverClass = "PACKAGE";
  d.broadcastSymbol = QStringLiteral("PACKAGE");

  d.browserCaption = QStringLiteral("Package data");
  d.browserWidthUnits = 306;
  d.browserHeightUnits = 110;
  d.subFormUnits = QRect(7, 6, 292, 97);
  d.preventAutoLayout = true;
  d.browserToolBar = ToolBar::Untouched;

  d.editWindow.caption = QStringLiteral("Edit package data");
  d.editWindow.widthUnits = 327;
  d.editWindow.heightUnits = 82;
  d.editWindow.controls = controls("");
  d.newWindow.caption = QStringLiteral("New package data");
  d.newWindow.widthUnits = 326;
  d.newWindow.heightUnits = 81;
  d.newWindow.controls = controls("C");

  for (std::size_t i = 0; i < std::size(kRows); ++i)
    d.columns.push_back(packages::columnOf(d.editWindow.controls[std::size(kRows) + i], kColumnWidths[i]));

  d.deletePrompt = {PromptPiece::literal(QStringLiteral("Package: ")), PromptPiece::trimmed("PACKAGE"),
                    PromptPiece::literal(QStringLiteral("?"))};
  d.reportSlot = 9;
  return d;
}

}  // namespace

const DataWindowDescription& packageWindows()
{
  static const DataWindowDescription description = make();
  return description;
}

}  // namespace vldx::windows
