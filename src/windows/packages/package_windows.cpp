// PACKAGE: the packages a case can ship, each naming its material by LABMAT.

#include "windows/data_windows.h"
#include "windows/family/field_controls.h"

namespace vldx::windows {

namespace {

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
const std::vector<int> kColumnWidths = {12, 10, 20, 10, 9, 11, 11, 16};

// Every field is character: the new window's edits are "C" + field.
std::vector<FormControl> controls(bool newWindow)
{
    std::vector<FieldControl> fields;
    for (const Row& r : kRows)
        fields.push_back({r.field, QString::fromUtf8(r.caption), r.label, r.edit, r.specClass, {}, {}});
    return labelsThenEdits(fields, newWindow, 100, {100, 61, 53, 14}, {166, 61, 54, 14});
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
    d.editWindow.controls = controls(false);
    d.newWindow.caption = QStringLiteral("New package data");
    d.newWindow.widthUnits = 326;
    d.newWindow.heightUnits = 81;
    d.newWindow.controls = controls(true);

    d.columns = columnsOf(d.editWindow.controls, kColumnWidths);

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
