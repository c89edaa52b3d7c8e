#include <map>

#include "windows/data_windows.h"
#include "windows/family/field_controls.h"

namespace vldx::windows {

namespace {

// The record windows' rows (dialog units).
constexpr int kRowY[] = {6, 24, 43, 61, 80, 98, 116};

// Category n's label and edit: 1 to 6 in the first column from the second row
// (IDISP and NSEV hold the first), 7 to 13 and 14 to 20 in the second and third
// columns from the first row. A few edits of the template stand off the grid.
FieldControl category(int n)
{
    int labelX = 6, editX = 67, row = n;
    if (n >= 14) {
        labelX = 280, editX = 353, row = n - 14;
    } else if (n >= 7) {
        labelX = 140, editX = 207, row = n - 7;
    }
    const int y = kRowY[row];
    const int height = y == 116 ? 13 : 12;
    QRect editUnits(editX, y, 59, height);
    static const std::map<int, QRect> offGrid = {
        {2, {66, 42, 60, 12}},   {7, {206, 6, 60, 12}},   {8, {207, 25, 59, 12}},   {9, {207, 43, 59, 13}},
        {10, {206, 61, 60, 12}}, {12, {207, 99, 59, 12}}, {13, {207, 117, 59, 12}},
    };
    if (const auto found = offGrid.find(n); found != offGrid.end()) editUnits = found->second;
    const std::string field = "RESP" + std::to_string(n);
    return {field,
            categoryCaption("RESP-Sev.Cat:", n),
            QRect(labelX, y, n <= 9 ? 60 : 66, height),
            editUnits,
            "RESP_" + field,
            {},
            {}};
}

// Both templates place the controls alike.
std::vector<FormControl> controls(bool newWindow)
{
    // IDISP and NSEV carry the aerosol table's classes and help contexts.
    std::vector<FieldControl> fields = {
        {"IDISP", QStringLiteral("IDISP:"), {6, 6, 27, 12}, {33, 6, 33, 12}, "AERSOL_IDISP", {}, {}},
        {"NSEV", QStringLiteral("NSEV:"), {73, 6, 27, 12}, {100, 6, 33, 12}, "VIRIVI_ZADU", {}, {}},
    };
    for (int n = 1; n <= kSeverityCategories; ++n) fields.push_back(category(n));
    return labelsThenEdits(fields, newWindow, 100, {146, 135, 54, 13}, {213, 135, 53, 13});
}

DataWindowDescription make()
{
    DataWindowDescription d;
    d.prefix = "RESP";
    d.serverClass = "RESP";
    d.broadcastSymbol = QStringLiteral("RESP");

    d.editWindow.caption = QStringLiteral("Edit resipirable fraction data");
    d.editWindow.widthUnits = 419;
    d.editWindow.heightUnits = 155;
    d.editWindow.controls = controls(false);
    d.newWindow.caption = QStringLiteral("New respirable fraction data");
    d.newWindow.widthUnits = 420;
    d.newWindow.heightUnits = 154;
    d.newWindow.controls = controls(true);

    d.browserCaption = QStringLiteral("Respirable fraction data");
    d.browserWidthUnits = 306;
    d.browserHeightUnits = 112;
    d.subFormUnits = QRect(7, 6, 292, 97);
    d.preventAutoLayout = true;
    d.browserToolBar = ToolBar::Untouched;
    d.columns = columnsOf(d.editWindow.controls,
                          {8, 8, 15, 15, 15, 15, 15, 15, 15, 15, 16, 17, 17, 17, 17, 17, 17, 17, 17, 17, 16, 17});

    d.deletePrompt = {
        PromptPiece::literal(QStringLiteral("IDISP: ")),
        PromptPiece::number2("IDISP"),
        PromptPiece::literal(QStringLiteral("/")),
        PromptPiece::literal(QStringLiteral("NSEV: ")),
        PromptPiece::number2("NSEV"),
        PromptPiece::literal(QStringLiteral("?")),
    };

    d.reportSlot = 13;
    return d;
}

}  // namespace

const DataWindowDescription& respWindows()
{
    static const DataWindowDescription description = make();
    return description;
}

}  // namespace vldx::windows
