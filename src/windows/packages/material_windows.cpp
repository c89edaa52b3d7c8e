// MATERIAL: one isotope of one material per record; packages name their
// material by LABMAT.

#include <array>

#include "windows/data_windows.h"
#include "windows/family/field_controls.h"

namespace vldx::windows {

namespace {

struct Field {
    std::string field;
    std::string specClass;
    QString caption;  // the label's text
    QRect label;
    QRect edit;
    int columnWidth;
};

// The 22 fields in field order, placed as both record windows place them. The
// captions of the inhalation factors read RCP where the fields read RPC.
std::vector<Field> fields()
{
    std::vector<Field> out = {
        {"LABMAT", "MATERIAL_LABMAT", QStringLiteral("LABMAT:"), {6, 6, 34, 12}, {40, 6, 59, 12}, 10},
        {"DESCRIP", "ARATMZ_DESCRIP", QStringLiteral("Description:"), {106, 6, 40, 12}, {146, 6, 140, 12}, 19},
        {"LIBSAV", "MATERIAL_LIBSAV", QStringLiteral("LIBSAV:"), {6, 24, 34, 13}, {40, 24, 59, 12}, 9},
        {"IPCGRP", "RFRAC_IPCGRP", QStringLiteral("IPCGRP:"), {113, 24, 33, 12}, {146, 24, 60, 12}, 9},
        {"CIPKG", "MATERIAL_CIPKG", QStringLiteral("CIPKG:"), {213, 24, 27, 12}, {240, 24, 59, 12}, 10},
        {"IDISP", "AERSOL_IDISP", QStringLiteral("IDISP:"), {293, 6, 27, 12}, {320, 6, 19, 12}, 9},
    };
    // The factor block: four columns of four, RPCVAL1..8 then INGVAL1..8.
    const std::array<int, 4> labelX = {6, 93, 180, 266};
    const std::array<int, 4> rowY = {43, 61, 80, 98};
    const QRect factorEdits[4][4] = {
        {{46, 43, 40, 12}, {46, 61, 40, 12}, {47, 80, 39, 12}, {47, 99, 39, 12}},
        {{134, 43, 39, 13}, {134, 62, 39, 12}, {134, 80, 39, 12}, {134, 99, 39, 12}},
        {{220, 43, 40, 13}, {220, 62, 40, 12}, {220, 80, 40, 12}, {220, 99, 40, 12}},
        {{307, 43, 39, 13}, {307, 62, 39, 12}, {307, 80, 39, 12}, {306, 98, 40, 12}},
    };
    for (int k = 0; k < 16; ++k) {
        const bool inhaled = k < 8;
        const std::string n = std::to_string(k % 8 + 1);
        const int col = k / 4;
        const int row = k % 4;
        // The widths follow no rule: RPCVAL1 is 13 and INGVAL8 10, the rest 11.
        const int width = k == 0 ? 13 : k == 15 ? 10 : 11;
        out.push_back({(inhaled ? "RPCVAL" : "INGVAL") + n,
                       (inhaled ? "MATERIAL_RPCVAL" : "MATERIAL_INGVAL") + n,
                       QString::fromStdString((inhaled ? "RCPVAL(" : "INGVAL(") + n + "):"),
                       {labelX[col], rowY[row], 40, 12},
                       factorEdits[col][row],
                       width});
    }
    return out;
}

// Field order, by the position of each field in fields(); IDISP (the sixth
// field) is the third edit of the template and so the third tab stop.
const int kEditOrder[] = {0, 1, 5, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};

// The descriptions that one window words differently from the field list.
struct Wording {
    const char* edit;
    const char* description;
};
const Wording kEditWording[] = {
    {"RPCVAL6", "The conversion factor for this isotope for the dose to bone '50-year',  (Sv/Bq inhaled/Bq released)."},
    {"RPCVAL7", "The conversion factor for this isotope for the dose to lung '50-year',  (Sv/Bq inhaled/Bq released)."},
};
const Wording kNewWording[] = {
    {"CRPCVAL1", "The conversion factor for this isotope for the dose to lung '1-year',  (Sv/Bq inhaled/Bq released)."},
    {"CRPCVAL4",
     "The conversion factor for this isotope for the dose to large lower intestine,(Sv/Bq inhaled/Bq released)."},
    {"CINGVAL5", "Rems/Ci ingested for this isotope that gives dose to thyroid, (Sv/Bq ingested/Bq released)."},
};

template <std::size_t N>
QString wordingOf(const Wording (&wordings)[N], const std::string& name)
{
    for (const Wording& w : wordings)
        if (name == w.edit) return QString::fromUtf8(w.description);
    return {};
}

// The field's label and edit; `description` empty: the field specification's own.
FieldControl controlOf(const Field& f, const QString& description = {})
{
    return {f.field, f.caption, f.label, f.edit, f.specClass, description, {}};
}

// In the new window a variable is the field's name behind "C", or "N" for the
// one numeric field (IDISP).
std::vector<FormControl> controls(bool newWindow)
{
    const std::vector<Field> all = fields();
    std::vector<FormControl> out;
    int id = 100;
    for (const Field& f : all) out.push_back(fieldLabel(controlOf(f), id++));
    for (int i : kEditOrder) {
        FormControl e = fieldEdit(controlOf(all[i]), id++, newWindow);
        const QString wording = newWindow ? wordingOf(kNewWording, e.name) : wordingOf(kEditWording, e.name);
        if (!wording.isEmpty()) e.description = wording;
        out.push_back(e);
    }
    out.push_back(okButtonControl(id++, {120, 116, 53, 14}));
    out.push_back(cancelButtonControl(id, {186, 116, 54, 14}));
    return out;
}

DataWindowDescription make()
{
    DataWindowDescription d;
    d.prefix = "MATERIAL";
    d.serverClass = "MATERIAL";
    d.broadcastSymbol = QStringLiteral("MATERIAL");

    d.browserCaption = QStringLiteral("Material data (content of package)");
    d.browserWidthUnits = 306;
    d.browserHeightUnits = 111;
    d.subFormUnits = QRect(7, 6, 292, 97);
    d.preventAutoLayout = true;
    d.browserToolBar = ToolBar::Untouched;
    for (const Field& f : fields()) d.columns.push_back(columnOf(controlOf(f), f.columnWidth));

    d.editWindow.caption = QStringLiteral("Edit material content");
    d.editWindow.widthUnits = 358;
    d.editWindow.heightUnits = 135;
    d.editWindow.controls = controls(false);
    d.newWindow.caption = QStringLiteral("New material content");
    d.newWindow.widthUnits = 354;
    d.newWindow.heightUnits = 135;
    d.newWindow.controls = controls(true);
    d.editSelectsOrder = true;

    d.deletePrompt = {PromptPiece::literal(QStringLiteral("LABMAT:")), PromptPiece::trimmed("LABMAT"),
                      PromptPiece::literal(QStringLiteral("/LIBSAV:")), PromptPiece::trimmed("LIBSAV"),
                      PromptPiece::literal(QStringLiteral("?"))};
    d.reportSlot = 7;
    return d;
}

}  // namespace

const DataWindowDescription& materialWindows()
{
    static const DataWindowDescription description = make();
    return description;
}

}  // namespace vldx::windows
