/*
 * Builds the single, shared description of the ARATMZ data window family: the browser, the edit
 * and new record windows, the browse columns and the delete prompt. controls() lays out one window
 * template, and make() calls it twice, differing only in the new flag and the name edit's width.
 * The browse columns are then derived from the edit window's controls. aratmzWindows() builds the
 * description on first call and hands every caller the same object.
 */
#include "windows/data_windows.h"

#include <string>
#include <vector>

#include "windows/family/field_controls.h"

namespace vldx::windows {

namespace {

// The edit of `field` with its field specification's caption and description.
FieldControl fieldOf(const std::string& field, QRect editUnits)
{
    // The specification class is the field's name with the table prefix: "NM" gives "ARATMZ_NM".
    // It is used both for the caption lookup and for the edit itself.
    const std::string spec = "ARATMZ_" + field;
    // Label place, description and help topic stay empty, because this table's labels are made
    // separately as text labels.
    return {field, specCaption(spec), {}, editUnits, spec, {}, {}};
}

// The two templates differ only in the width of the name edit. Every field is
// character: the new window's edits are "C" + field. The zone labels say less
// than their edits' captions.
std::vector<FormControl> controls(bool newWindow, int nameWidth)
{
    // Ids run 100 to 114 in template order. Each zone label's last argument names the edit it
    // belongs to, while label 112 names none.
    return {
        textLabel(100, "SC_NM", QStringLiteral("NMODE:"), {6, 6, 34, 12}, "NM"),
        textLabel(101, "SC_ACCNAME", QStringLiteral("Name:"), {86, 6, 27, 12}, "ACCNAME"),
        textLabel(102, "SC_DESCRIP", QStringLiteral("Description:"), {6, 24, 40, 12}, "DESCRIP"),
        textLabel(103, "SC_ARATMZ1", QStringLiteral("Rural zone:"), {66, 43, 40, 12}, "ARATMZ1"),
        textLabel(104, "SC_ARATMZ2", QStringLiteral("Suburban zone:"), {126, 43, 54, 12}, "ARATMZ2"),
        textLabel(105, "SC_ARATMZ3", QStringLiteral("Urban zone:"), {193, 43, 47, 12}, "ARATMZ3"),
        fieldEdit(fieldOf("NM", {40, 6, 33, 12}), 106, newWindow),
        fieldEdit(fieldOf("ACCNAME", {120, 6, nameWidth, 12}), 107, newWindow),
        fieldEdit(fieldOf("DESCRIP", {53, 24, 140, 12}), 108, newWindow),
        fieldEdit(fieldOf("ARATMZ1", {53, 55, 59, 12}), 109, newWindow),
        fieldEdit(fieldOf("ARATMZ2", {120, 55, 59, 12}), 110, newWindow),
        fieldEdit(fieldOf("ARATMZ3", {186, 55, 53, 12}), 111, newWindow),
        textLabel(112, "FIXEDTEXT6", QStringLiteral("ARATMZ:"), {7, 56, 39, 12}),
        okButtonControl(113, {73, 73, 53, 14}),
        cancelButtonControl(114, {140, 73, 53, 14}),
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
    // A record named "Rail" is asked about as "Rail?".
    d.deletePrompt = {PromptPiece::trimmed("ACCNAME"), PromptPiece::literal(QStringLiteral("?"))};

    d.editWindow.caption = QStringLiteral("Edit accident rates");
    d.editWindow.widthUnits = 247;
    d.editWindow.heightUnits = 94;
    // The name edit is 72 units wide here and 66 in the new window.
    d.editWindow.controls = controls(false, 72);
    d.newWindow.caption = QStringLiteral("New accident rates");
    d.newWindow.widthUnits = 247;
    d.newWindow.heightUnits = 93;
    d.newWindow.controls = controls(true, 66);
    // Edits are named "C" + field, so after a save in new mode the mode number and description
    // stay filled for the next record.
    d.newModeKeeps = {"CNM", "CDESCRIP"};
    // Each column as its field's edit: caption and description.
    d.columns = columnsOf(d.editWindow.controls, {10, 19, 12, 21, 24, 20});

    d.reportSlot = 2;
    return d;
}

}  // namespace

const DataWindowDescription& aratmzWindows()
{
    // A function-local static is built once, and that initialisation is thread-safe in C++11.
    static const DataWindowDescription description = make();
    return description;
}

}  // namespace vldx::windows
