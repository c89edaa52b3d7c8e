// COUNTRY: one country-specific data set per record, sixteen model values
// kept as text. The evacuation time has no edit of its own in the browse
// form, and the record windows place it apart, after the buttons.

#include <string_view>

#include "windows/data_windows.h"
#include "windows/family/field_controls.h"

namespace vldx::windows {

namespace {

struct Row {
    const char* field;
    const char* caption;  // the label's text
    int column;           // 0..2 on screen
    int row;              // 0..5, the name row first
    int browseWidth;      // characters
};

// Table order: the labels and the browse columns follow it.
const Row kRows[] = {
    {"COUNNAME", "Name:", 0, 0, 11},
    {"DESCRIP", "Description:", 1, 0, 18},
    {"POPDEN1", "POPDEN(1):", 0, 1, 11},
    {"POPDEN2", "POPDEN(2):", 0, 2, 12},
    {"POPDEN3", "POPDEN(3):", 0, 3, 12},
    {"RPD", "RPD:", 1, 1, 8},
    {"RR", "RR:", 1, 2, 8},
    {"RS", "RS:", 1, 3, 8},
    {"RU", "RU:", 1, 4, 8},
    {"FNOATT", "FNOATT:", 0, 4, 10},
    {"ITRAIN", "ITRAIN:", 0, 5, 8},
    {"PKGSIZ1", "PKGSIZ1:", 2, 1, 10},
    {"PKGSIZ2", "PKGSIZ2:", 2, 2, 11},
    {"BDF", "BDF:", 1, 5, 8},
    {"XFARM", "XFARM:", 2, 3, 10},
    {"CULVL", "CULVL:", 2, 4, 9},
    {"BRATE", "BRATE:", 2, 5, 10},
};

const int kRowTops[] = {6, 24, 43, 61, 80, 98, 116};
const int kLabelX[] = {6, 126, 220};
const int kEditX[] = {53, 146, 260};
const int kEditWidth[] = {59, 60, 60};

QRect labelUnits(const Row& r)
{
    if (r.row == 0) return r.column == 0 ? QRect(6, 6, 45, 12) : QRect(132, 6, 46, 12);
    return {kLabelX[r.column], kRowTops[r.row], kEditX[r.column] - kLabelX[r.column] - 2, 12};
}

QRect editUnits(const Row& r)
{
    if (r.row == 0) return r.column == 0 ? QRect(53, 6, 66, 12) : QRect(180, 6, 139, 12);
    return {kEditX[r.column], kRowTops[r.row], kEditWidth[r.column], 12};
}

FieldControl fieldOf(const Row& r)
{
    const bool descrip = std::string_view(r.field) == "DESCRIP";
    return {r.field,
            QString::fromLatin1(r.caption),
            labelUnits(r),
            editUnits(r),
            descrip ? std::string("ARATMZ_DESCRIP") : std::string("COUNTRY_") + r.field,
            {},
            {}};
}

// The edits follow the screen: the name row, then down each column.
std::vector<const Row*> screenOrder()
{
    std::vector<const Row*> out;
    for (const Row& r : kRows)
        if (r.row == 0) out.push_back(&r);
    for (int column = 0; column < 3; ++column)
        for (int row = 1; row < 6; ++row)
            for (const Row& r : kRows)
                if (r.column == column && r.row == row) out.push_back(&r);
    return out;
}

// The evacuation edit carries the field's own specification, but a
// description of the window's, the breathing rate's help topic and no
// caption; its label is not named after the field, and follows it.
std::vector<FormControl> evacuation(int id, bool newWindow)
{
    const FieldControl evac{"EVAC",
                            QStringLiteral("EVAC:"),
                            {kLabelX[2], kRowTops[6], kEditX[2] - kLabelX[2] - 2, 12},
                            {kEditX[2], kRowTops[6], 60, 12},
                            "COUNTRY_EVAC",
                            QStringLiteral("Evacuation time in days"),
                            "COUNTRY_BRATE"};
    FormControl edit = fieldEdit(evac, id, newWindow);
    edit.caption.clear();
    FormControl label = fieldLabel(evac, id + 1);
    label.name = "FIXEDTEXT17";
    return {edit, label};
}

std::vector<FormControl> labels(int firstId)
{
    std::vector<FormControl> out;
    for (const Row& r : kRows) out.push_back(fieldLabel(fieldOf(r), firstId++));
    return out;
}

// The edit window's template begins with its buttons: Tab reaches them first.
std::vector<FormControl> editWindowControls()
{
    std::vector<FormControl> out{okButtonControl(100, {46, 116, 54, 14}), cancelButtonControl(101, {113, 116, 53, 14})};
    for (FormControl& c : labels(102)) out.push_back(std::move(c));
    int id = 119;
    for (const Row* r : screenOrder()) out.push_back(fieldEdit(fieldOf(*r), id++, false));
    for (FormControl& c : evacuation(136, false)) out.push_back(std::move(c));
    return out;
}

std::vector<FormControl> newWindowControls()
{
    std::vector<FormControl> out = labels(100);
    int id = 117;
    for (const Row* r : screenOrder()) out.push_back(fieldEdit(fieldOf(*r), id++, true));
    out.push_back(okButtonControl(134, {60, 116, 53, 14}));
    out.push_back(cancelButtonControl(135, {126, 116, 54, 14}));
    for (FormControl& c : evacuation(136, true)) out.push_back(std::move(c));
    return out;
}

DataWindowDescription make()
{
    DataWindowDescription d;
    d.prefix = "COUNTRY";
    d.serverClass = "COUNTRY";
    d.broadcastSymbol = QStringLiteral("COUNTRY");

    d.browserCaption = QStringLiteral("Country specific data");
    d.browserWidthUnits = 306;
    d.browserHeightUnits = 111;
    d.subFormUnits = QRect(6, 6, 293, 98);
    d.preventAutoLayout = true;
    d.browserToolBar = ToolBar::On;

    d.editWindow.caption = QStringLiteral("Edit country specific data");
    d.editWindow.widthUnits = 327;
    d.editWindow.heightUnits = 137;
    d.editWindow.controls = editWindowControls();
    d.newWindow.caption = QStringLiteral("New country specific data");
    d.newWindow.widthUnits = 327;
    d.newWindow.heightUnits = 136;
    d.newWindow.controls = newWindowControls();
    // The breathing rate just saved stays for the next record.
    d.newModeKeeps = {"CBRATE"};
    d.newWindowFocus = "CCOUNNAME";
    d.focusAfterNewModeReset = false;

    // Each column as its field's edit: caption and description.
    for (const Row& r : kRows) d.columns.push_back(columnOf(fieldOf(r), r.browseWidth));
    // The evacuation column is made from a width alone, with a heading of its
    // own, not from the field's specification.
    d.columns.push_back({"EVAC", QStringLiteral("EVACUATION"), 14, QStringLiteral("Evacuation time (days)")});

    d.deletePrompt = {PromptPiece::trimmed("COUNNAME"), PromptPiece::literal(QStringLiteral("?"))};
    // Slot 1 is shared with the aerosol browser; each print rewrites the names.
    d.reportSlot = 1;
    return d;
}

}  // namespace

const DataWindowDescription& countryWindows()
{
    static const DataWindowDescription description = make();
    return description;
}

}  // namespace vldx::windows
