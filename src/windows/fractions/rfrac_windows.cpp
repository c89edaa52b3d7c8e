/*
 * Describes the RFRAC data window family: an edit window and a new record window that share one
 * control layout, a browser whose columns come from the edit window's controls, a delete prompt
 * and a report slot. make() builds the description once, and rfracWindows() hands out that single
 * instance.
 */
#include <utility>
#include <vector>

#include "windows/data_windows.h"
#include "windows/family/field_controls.h"

namespace vldx::windows {

namespace {

// Category 1 to 20: label and edit as the templates place them (dialog units).
const std::vector<LabelEditPlace> kCategoryPlaces = {
    {{6, 24, 67, 12}, {73, 24, 59, 12}},      {{6, 43, 67, 12}, {73, 43, 59, 12}},
    {{6, 61, 67, 12}, {73, 61, 59, 12}},      {{6, 80, 67, 12}, {73, 80, 59, 12}},
    {{6, 98, 67, 12}, {73, 98, 59, 12}},      {{6, 116, 67, 13}, {73, 116, 59, 13}},
    {{153, 6, 67, 12}, {220, 6, 60, 13}},     {{153, 24, 67, 12}, {220, 25, 60, 12}},
    {{153, 43, 67, 12}, {220, 43, 60, 13}},   {{153, 61, 67, 12}, {220, 62, 60, 12}},
    {{153, 80, 67, 12}, {220, 80, 60, 12}},   {{153, 98, 67, 12}, {220, 99, 60, 12}},
    {{153, 116, 67, 13}, {220, 117, 60, 12}}, {{300, 6, 66, 12}, {367, 6, 59, 13}},
    {{300, 24, 66, 12}, {367, 25, 59, 12}},   {{300, 43, 66, 12}, {367, 43, 59, 13}},
    {{300, 61, 66, 12}, {367, 62, 59, 12}},   {{300, 80, 66, 12}, {367, 80, 59, 12}},
    {{300, 98, 66, 12}, {367, 99, 59, 12}},   {{300, 116, 66, 13}, {367, 117, 59, 12}},
};

// Both templates place the controls alike.
std::vector<FormControl> controls(bool newWindow)
{
    // The field order is IPCGRP, NSEV, then the twenty categories, and the browse widths below
    // follow this order.
    std::vector<FieldControl> fields = {
        {"IPCGRP", QStringLiteral("IPCGRP:"), {6, 6, 34, 12}, {40, 6, 40, 12}, "RFRAC_IPCGRP", {}, {}},
        {"NSEV", QStringLiteral("NSEV:"), {86, 6, 27, 12}, {113, 6, 33, 12}, "VIRIVI_ZADU", {}, {}},
    };
    // Appends the categories after the two key fields, moving each one instead of copying it.
    for (FieldControl& category :
         numberedFields("RFRAC", kCategoryPlaces, [](int n) { return categoryCaption("RFRAC-Sev.Cat:", n); }))
        fields.push_back(std::move(category));
    // Control ids start at 100. The two rectangles are the OK and Cancel buttons on the row at
    // 135, under the six-row category grid.
    return labelsThenEdits(fields, newWindow, 100, {146, 135, 54, 13}, {233, 135, 53, 13});
}

DataWindowDescription make()
{
    DataWindowDescription d;
    d.prefix = "RFRAC";
    d.serverClass = "RFRAC";
    d.broadcastSymbol = QStringLiteral("RFRAC");

    d.editWindow.caption = QStringLiteral("Edit release fraction data");
    d.editWindow.widthUnits = 434;
    d.editWindow.heightUnits = 155;
    d.editWindow.controls = controls(false);
    d.newWindow.caption = QStringLiteral("New release fraction data");
    d.newWindow.widthUnits = 434;
    d.newWindow.heightUnits = 156;
    d.newWindow.controls = controls(true);
    // The next record of a group is entered without typing the group again.
    d.newModeKeeps = {"CIPCGRP"};

    d.browserCaption = QStringLiteral("Release Fraction Data");
    d.browserWidthUnits = 309;
    d.browserHeightUnits = 111;
    d.subFormUnits = QRect(7, 6, 292, 97);
    d.preventAutoLayout = false;
    d.browserToolBar = ToolBar::Untouched;
    // This needs editWindow.controls to be set already. The 22 widths cover the 2 key fields plus
    // the 20 categories, in field order.
    d.columns = columnsOf(d.editWindow.controls,
                          {10, 8, 16, 16, 17, 16, 16, 16, 16, 16, 16, 17, 17, 17, 17, 17, 17, 17, 17, 17, 18, 19});

    // A one-digit count stands after two blanks, a two-digit one after one.
    d.deletePrompt = {
        PromptPiece::trimmed("IPCGRP"),
        PromptPiece::literal(QStringLiteral("/NSEV: ")),
        PromptPiece::number2("NSEV"),
        PromptPiece::literal(QStringLiteral("?")),
    };

    d.reportSlot = 14;
    return d;
}

}  // namespace

const DataWindowDescription& rfracWindows()
{
    // As a function-local static, make() runs only on the first call, and every caller gets a
    // reference to the same description.
    static const DataWindowDescription description = make();
    return description;
}

}  // namespace vldx::windows
