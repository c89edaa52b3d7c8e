/*
 * Describes the PASQUILL data window family: its browser, its edit and new windows, its delete
 * prompt and its browse columns. fields() lists six label and edit pairs, make() builds both
 * record windows from them through labelsThenEdits and derives the browse columns from the edit
 * window's controls, and pasquillWindows() builds the description once and hands out that single
 * instance.
 */
#include <vector>

#include "windows/data_windows.h"
#include "windows/family/field_controls.h"

namespace vldx::windows {

namespace {

std::vector<FieldControl> fields()
{
    // Each entry gives the field, its label text, the label's rectangle and the edit's rectangle
    // as x, y, width, height; each label ends where its edit begins (6 + 27 = 33 for PASQNAME), on
    // two rows at y 6 and y 24.
    return {
        {"PASQNAME", QStringLiteral("Name:"), {6, 6, 27, 12}, {33, 6, 73, 12}, "PASQUILL_PASQNAME", {}, {}},
        {"PASQKAT", QStringLiteral("PASQKAT:"), {113, 6, 40, 12}, {153, 6, 19, 12}, "PASQUILL_PASQKAT", {}, {}},
        {"RELHEIGH",
         QStringLiteral("Release height:"),
         {180, 6, 53, 12},
         {233, 6, 33, 12},
         "PASQUILL_RELHEIGH",
         {},
         {}},
        {"NAREAS", QStringLiteral("NAREAS:"), {13, 24, 33, 12}, {53, 24, 19, 12}, "DBPARAM_NAREAS", {}, {}},
        {"AREADA", QStringLiteral("AREADA:"), {80, 24, 33, 13}, {113, 24, 59, 12}, "PASQUILL_AREADA", {}, {}},
        {"DFLEV", QStringLiteral("DFLEV:"), {180, 24, 26, 12}, {206, 24, 60, 12}, "PASQUILL_DFLEV", {}, {}},
    };
}

std::vector<ui::BrowseColumn> columns(const std::vector<FormControl>& editControls)
{
    // Browse width per field; AREADA and DFLEV fall through to 12.
    const auto width = [](const std::string& field) {
        if (field == "PASQNAME") return 10;
        if (field == "RELHEIGH") return 14;
        if (field == "PASQKAT" || field == "NAREAS") return 11;
        return 12;
    };
    std::vector<ui::BrowseColumn> out = columnsOf(editControls, width);
    // The browse describes the concentration in the older units.
    for (ui::BrowseColumn& c : out)
        if (c.field == "DFLEV")
            c.description = QString::fromUtf8(
                "The time-integrated concentrations of radionuclides in an annular area normalized to the initial "
                "released inventory, (Ci\u00B7sec/m^3/Ci released).");
    return out;
}

DataWindowDescription make()
{
    DataWindowDescription d;
    d.prefix = "PASQUILL";
    d.serverClass = "PASQUILL";
    d.broadcastSymbol = QStringLiteral("PASQUILL");

    d.browserCaption = QStringLiteral("Pasquill data");
    d.browserWidthUnits = 307;
    d.browserHeightUnits = 110;
    d.subFormUnits = QRect(7, 6, 292, 97);
    d.preventAutoLayout = false;
    d.browserToolBar = ToolBar::Untouched;

    // Yes marks every record of the data set's category, whatever its area.
    d.deleteTitle = QStringLiteral("Delete all Records with");
    // Read after the title: the trimmed name, a slash, the trimmed category and a question mark.
    d.deletePrompt = {PromptPiece::trimmed("PASQNAME"), PromptPiece::literal(QStringLiteral("/")),
                      PromptPiece::trimmed("PASQKAT"), PromptPiece::literal(QStringLiteral("?"))};
    d.deleteKeyFields = {"PASQNAME", "PASQKAT"};

    const std::vector<FieldControl> f = fields();
    // The buttons sit at y 43, below the second row of edits, which ends at 24 + 12 = 36.
    const QRect ok(73, 43, 53, 13);
    const QRect cancel(140, 43, 53, 13);
    d.editWindow.caption = QStringLiteral("Edit pasquill data");
    d.editWindow.widthUnits = 273;
    d.editWindow.heightUnits = 62;
    // The edit and new windows share one control list; only the flag passed to labelsThenEdits and
    // their sizes (273 by 62 against 274 by 63) differ.
    d.editWindow.controls = labelsThenEdits(f, false, 100, ok, cancel);
    d.newWindow.caption = QStringLiteral("New pasquill data");
    d.newWindow.widthUnits = 274;
    d.newWindow.heightUnits = 63;
    d.newWindow.controls = labelsThenEdits(f, true, 100, ok, cancel);
    // The category is typed for each record: a copy starts without it, and
    // mode "N" keeps the last one for the next record.
    d.newModeKeeps = {"CPASQKAT"};
    d.copyModeLeavesEmpty = {"CPASQKAT"};

    // Columns come from the edit window's controls, so they follow its fields and order; the new
    // window's controls are not consulted.
    d.columns = columns(d.editWindow.controls);
    d.reportSlot = 11;
    return d;
}

}  // namespace

const DataWindowDescription& pasquillWindows()
{
    // A function-local static: built on the first call, once even if several threads call at once,
    // and alive to the end of the program, so the returned reference stays valid.
    static const DataWindowDescription description = make();
    return description;
}

}  // namespace vldx::windows
