// LINK: the segments of a route, each with its mode, distance, speed,
// densities, accident rate, zone and road type, all kept as text.

#include <string_view>

#include "windows/data_windows.h"
#include "windows/family/field_controls.h"

namespace vldx::windows {

namespace {

struct Row {
    const char* field;
    const char* specClass;
    const char* caption;  // the label's text
    int column;           // 0..2: the three label-and-edit positions of a row
    int row;              // 0..3
    int browseWidth;      // characters
};

// Field order: the labels (100..109), the edits (110..119), the tab stops and
// the browse columns all follow it.
const Row kRows[] = {
    {"LINKNAME", "LINK_LINKNAME", "Name:", 0, 0, 11}, {"DESCRIP", "ARATMZ_DESCRIP", "Description:", 1, 0, 20},
    {"LMODE", "LINK_LMODE", "LMODE:", 0, 1, 9},       {"LDIST", "LINK_LDIST", "LDIST:", 1, 1, 9},
    {"LSPED", "LINK_LSPED", "LSPED:", 2, 1, 10},      {"LPOPD", "LINK_LPOPD", "LPOPD:", 0, 2, 9},
    {"LVDEN", "LINK_LVDEN", "LVDEN:", 1, 2, 10},      {"LARAT", "LINK_LARAT", "LARAT:", 2, 2, 9},
    {"LZONE", "LINK_LZONE", "LZONE:", 0, 3, 10},      {"LTYPE", "LINK_LTYPE", "LTYPE:", 1, 3, 9},
};

// The two templates place the same controls a few units apart.
struct Layout {
    int rowTops[5];
    QRect name, nameEdit, descrip, descripEdit;
    int labelX[3], editX[3];
    int lmodeEditWidth, valueEditWidth;
    QRect ok, cancel;
};

const Layout kEditLayout = {{6, 24, 43, 61, 80},
                            {6, 6, 25, 12},
                            {33, 6, 73, 12},
                            {113, 6, 38, 12},
                            {153, 6, 139, 12},
                            {6, 106, 206},
                            {40, 140, 240},
                            19,
                            59,
                            {93, 80, 53, 13},
                            {160, 80, 53, 13}};
const Layout kNewLayout = {{8, 27, 45, 64, 82},
                           {9, 8, 25, 12},
                           {36, 8, 72, 12},
                           {116, 8, 38, 12},
                           {156, 8, 139, 12},
                           {9, 109, 209},
                           {42, 142, 242},
                           20,
                           60,
                           {96, 82, 53, 14},
                           {162, 82, 54, 14}};

QRect labelUnits(const Layout& l, const Row& r)
{
    if (r.row == 0) return r.column == 0 ? l.name : l.descrip;
    const int x = l.labelX[r.column];
    // The LSPED label stands one unit taller than the others.
    return {x, l.rowTops[r.row], l.editX[r.column] - x - 2, std::string_view(r.field) == "LSPED" ? 13 : 12};
}

QRect editUnits(const Layout& l, const Row& r)
{
    if (r.row == 0) return r.column == 0 ? l.nameEdit : l.descripEdit;
    const int width = std::string_view(r.field) == "LMODE" ? l.lmodeEditWidth : l.valueEditWidth;
    return {l.editX[r.column], l.rowTops[r.row], width, 12};
}

// Labels 100..109, edits 110..119, OK 120 and Cancel 121 in both windows.
std::vector<FormControl> controls(const Layout& l, bool newWindow)
{
    std::vector<FieldControl> fields;
    for (const Row& r : kRows)
        fields.push_back(
            {r.field, QString::fromLatin1(r.caption), labelUnits(l, r), editUnits(l, r), r.specClass, {}, {}});
    return labelsThenEdits(fields, newWindow, 100, l.ok, l.cancel);
}

DataWindowDescription make()
{
    DataWindowDescription d;
    d.prefix = "LINK";
    d.serverClass = "LINK";
    d.broadcastSymbol = QStringLiteral("LINK");

    d.browserCaption = QStringLiteral("Link segment data");
    d.browserWidthUnits = 307;
    d.browserHeightUnits = 110;
    d.subFormUnits = QRect(7, 6, 292, 97);
    d.preventAutoLayout = true;
    d.browserToolBar = ToolBar::Untouched;

    d.editWindow.caption = QStringLiteral("Edit link segment data");
    d.editWindow.widthUnits = 306;
    d.editWindow.heightUnits = 101;
    d.editWindow.controls = controls(kEditLayout, false);
    d.newWindow.caption = QStringLiteral("New link segment data");
    d.newWindow.widthUnits = 306;
    d.newWindow.heightUnits = 99;
    d.newWindow.controls = controls(kNewLayout, true);

    // Each column as its field's edit: caption and description.
    for (std::size_t i = 0; i < std::size(kRows); ++i)
        d.columns.push_back(columnOf(d.editWindow.controls[std::size(kRows) + i], kRows[i].browseWidth));

    d.deletePrompt = {PromptPiece::trimmed("LINKNAME"), PromptPiece::literal(QStringLiteral("?"))};
    d.reportSlot = 6;
    return d;
}

}  // namespace

const DataWindowDescription& linkWindows()
{
    static const DataWindowDescription description = make();
    return description;
}

}  // namespace vldx::windows
