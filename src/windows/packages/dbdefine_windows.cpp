// DBDEFINE: user-defined isotopic data sets, an isotope name and eleven values.

#include "windows/data_windows.h"
#include "windows/family/field_controls.h"

namespace vldx::windows {

namespace {

constexpr int kFields = 12;  // ISONAM, ACCDNT1..ACCDNT11

std::string fieldName(int k) { return k == 0 ? "ISONAM" : "ACCDNT" + std::to_string(k); }
QString captionOf(int k) { return k == 0 ? QStringLiteral("ISONAM:") : QStringLiteral("ACCDNT(%1):").arg(k); }

// Two columns of six rows: ISONAM and ACCDNT1..5 on the left, ACCDNT6..11 on
// the right; the tab order runs down the left column, then down the right.
QRect labelUnits(int k)
{
    static const int labelY[] = {6, 24, 43, 61, 80, 98};
    const bool left = k < 6;
    return {left ? 6 : 126, labelY[k % 6], k == 0 ? 34 : 47, 12};
}

QRect editUnits(int k)
{
    static const int editY[] = {6, 25, 43, 62, 80, 99};
    static const int editHeight[] = {13, 12, 13, 12, 12, 12};
    const int row = k % 6;
    if (k < 6) return {54, editY[row], 59, editHeight[row]};
    if (k >= 10) return {173, editY[row], 60, editHeight[row]};
    return {174, editY[row], 59, editHeight[row]};
}

// Every field is character: the new window's edits are "C" + field.
std::vector<FormControl> controls(bool newWindow)
{
    std::vector<FieldControl> fields;
    for (int k = 0; k < kFields; ++k)
        fields.push_back({fieldName(k), captionOf(k), labelUnits(k), editUnits(k), "DBDEFINE_" + fieldName(k), {}, {}});
    return labelsThenEdits(fields, newWindow, 100, {60, 116, 53, 14}, {126, 116, 54, 14});
}

const std::vector<int> kColumnWidths = {12, 15, 13, 12, 12, 13, 13, 13, 13, 13, 14, 14};

DataWindowDescription make()
{
    DataWindowDescription d;
    d.prefix = "DBDEFINE";
    d.serverClass = "DBDEFINE";
    d.broadcastSymbol = QStringLiteral("DBDEFINE");

    d.browserCaption = QStringLiteral("User-defined isotopic data");
    d.browserWidthUnits = 308;
    d.browserHeightUnits = 111;
    d.subFormUnits = QRect(7, 6, 292, 97);
    d.preventAutoLayout = true;
    d.browserToolBar = ToolBar::On;

    // Both record windows keep the template's placeholder title.
    d.editWindow.caption = QStringLiteral("DataWindow Caption");
    d.editWindow.widthUnits = 240;
    d.editWindow.heightUnits = 136;
    d.editWindow.controls = controls(false);
    d.newWindow.caption = QStringLiteral("DataWindow Caption");
    d.newWindow.widthUnits = 240;
    d.newWindow.heightUnits = 136;
    d.newWindow.controls = controls(true);
    // The isotope name is where a new data set starts, in both modes and again
    // after each record entered.
    d.newWindowFocus = "CISONAM";
    d.focusAfterNewModeReset = true;

    d.columns = columnsOf(d.editWindow.controls, kColumnWidths);

    d.deletePrompt = {PromptPiece::trimmed("ISONAM"), PromptPiece::literal(QStringLiteral("?"))};
    d.reportSlot = 4;
    return d;
}

}  // namespace

const DataWindowDescription& dbdefineWindows()
{
    static const DataWindowDescription description = make();
    return description;
}

}  // namespace vldx::windows
