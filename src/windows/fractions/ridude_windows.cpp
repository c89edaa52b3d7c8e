#include <algorithm>

#include "windows/data_windows.h"
#include "windows/family/field_controls.h"

namespace vldx::windows {

namespace {

// The record windows' rows (dialog units).
constexpr int kRowY[] = {6, 24, 43, 61, 80, 98, 116, 135};

// Category n's label and edit: 1 to 6 in the first column from the third row,
// 7 to 13 and 14 to 20 in the second and third columns from the second row.
FieldControl category(int n)
{
    int labelX = 6, editX = 46, editWidth = 60, row = n + 1;
    if (n >= 14) {
        labelX = 226, editX = 273, editWidth = 59, row = n - 13;
    } else if (n >= 7) {
        labelX = 113, editX = 160, editWidth = 59, row = n - 6;
    }
    int labelWidth = 40;
    if (n == 1)
        labelWidth = 34;
    else if (n >= 7 && n <= 9)
        labelWidth = 39;
    else if (n >= 10 && n <= 12)
        labelWidth = 46;
    else if (n == 13 || n == 14)
        labelWidth = 47;
    const int y = kRowY[row];
    const int height = y == 116 ? 13 : 12;
    QRect labelUnits(labelX, y, labelWidth, height);
    if (n == 7) labelUnits = QRect(114, y, 39, 19);
    const std::string field = "AERSOL" + std::to_string(n);
    // The first fraction's help topic is the second's, as its class has it.
    const std::string help = n == 1 ? "AERSOL_AERSOL2" : std::string();
    return {field,
            categoryCaption("RIDUDE-Sev.Cat:", n),
            labelUnits,
            QRect(editX, y, editWidth, height),
            "AERSOL_" + field,
            {},
            help};
}

// The two templates differ only in the heading's width. Their order is OK and
// Cancel (100, 101), the labels (102 to 123), the edits (124 to 145), then the
// heading; the category labels say less than the edits' captions.
std::vector<FormControl> controls(bool newWindow, int headingWidth)
{
    std::vector<FieldControl> fields = {
        {"IDISP", QStringLiteral("IDISP:"), {6, 6, 27, 12}, {33, 6, 33, 12}, "AERSOL_IDISP", {}, {}},
        {"NSEV", QStringLiteral("NSEV:"), {6, 24, 27, 12}, {33, 24, 33, 12}, "VIRIVI_ZADU", {}, {}},
    };
    for (int n = 1; n <= kSeverityCategories; ++n) fields.push_back(category(n));
    std::vector<FormControl> c = labelsThenEdits(fields, newWindow, 102, {113, 153, 53, 14}, {180, 153, 53, 14});
    std::rotate(c.begin(), c.end() - 2, c.end());
    c[0].id = 100;
    c[1].id = 101;
    for (int n = 1; n <= kSeverityCategories; ++n)  // the first category's label alone has no closing colon
        c[3 + n].text = n == 1 ? QStringLiteral("Sev.Cat:1") : categoryCaption("Sev.Cat:", n);
    c.push_back(textLabel(146, "FIXEDTEXT22", QStringLiteral("RIDUDE fractions:"), {160, 6, headingWidth, 12}));
    return c;
}

DataWindowDescription make()
{
    DataWindowDescription d;
    d.prefix = "AERSOL";
    d.serverClass = "RIDUDE";
    d.broadcastSymbol = QStringLiteral("RIDUDE");

    d.editWindow.caption = QStringLiteral("Edit aerosol fraction data");
    d.editWindow.widthUnits = 341;
    d.editWindow.heightUnits = 173;
    d.editWindow.controls = controls(false, 80);
    d.newWindow.caption = QStringLiteral("New aerosol fraction data");
    d.newWindow.widthUnits = 340;
    d.newWindow.heightUnits = 173;
    d.newWindow.controls = controls(true, 73);

    d.browserCaption = QStringLiteral("Aerosol fraction data");
    d.browserWidthUnits = 307;
    d.browserHeightUnits = 117;
    d.subFormUnits = QRect(7, 6, 292, 104);
    d.preventAutoLayout = false;
    d.browserToolBar = ToolBar::On;
    d.closeCommand = QStringLiteral("CANCELBUTTON");
    d.columns = columnsOf(d.editWindow.controls,
                          {7, 7, 18, 18, 18, 18, 17, 19, 17, 17, 18, 19, 20, 19, 19, 20, 20, 19, 19, 19, 19, 20});

    d.deletePrompt = {
        PromptPiece::literal(QStringLiteral("IDISP: ")),  PromptPiece::number2("IDISP"),
        PromptPiece::literal(QStringLiteral("/ NSEV: ")), PromptPiece::number2("NSEV"),
        PromptPiece::literal(QStringLiteral("?")),
    };

    // Slot 1 is shared with the country browser.
    d.reportSlot = 1;
    return d;
}

}  // namespace

const DataWindowDescription& ridudeWindows()
{
    static const DataWindowDescription description = make();
    return description;
}

}  // namespace vldx::windows
