/*
 * Describes the RADIST data window family, whose records hold NORAD, NPOP and the radius fields.
 * fields() puts NORAD and NPOP on the top row and appends the numbered fields that numberedFields
 * builds from the fifteen places in kRadiusPlaces; make() lays out both record windows and the
 * browse from that list, and radistWindows() builds the description once.
 */
#include <string>
#include <utility>
#include <vector>

#include "windows/data_windows.h"
#include "windows/family/field_controls.h"

namespace vldx::windows {

namespace {

// Label and edit of each radius in the record windows: radii 1 to 5 on the
// left, 6 to 10 in the middle, 11 to 15 on the right.
const std::vector<LabelEditPlace> kRadiusPlaces = {
    {{6, 24, 40, 12}, {46, 24, 60, 12}},    {{6, 43, 40, 12}, {46, 43, 60, 12}},
    {{6, 61, 40, 12}, {46, 61, 60, 12}},    {{6, 80, 40, 12}, {46, 80, 60, 12}},
    {{6, 98, 40, 12}, {46, 98, 60, 12}},    {{113, 24, 40, 12}, {153, 24, 60, 12}},
    {{113, 43, 40, 12}, {154, 43, 59, 13}}, {{113, 61, 40, 12}, {154, 62, 59, 12}},
    {{113, 80, 40, 12}, {153, 80, 60, 12}}, {{113, 98, 47, 12}, {154, 99, 59, 12}},
    {{220, 24, 40, 12}, {260, 24, 59, 12}}, {{220, 43, 46, 12}, {260, 43, 59, 12}},
    {{220, 61, 46, 12}, {260, 61, 59, 12}}, {{220, 80, 46, 12}, {260, 80, 59, 12}},
    {{220, 98, 46, 12}, {260, 98, 59, 12}},
};

std::vector<FieldControl> fields()
{
    // NORAD and NPOP share the top row at y 6, above the radius rows that begin at y 24.
    std::vector<FieldControl> f = {
        {"NORAD", QStringLiteral("NRAD:"), {6, 6, 27, 12}, {33, 6, 19, 12}, "RADIST_NORAD", {}, {}},
        {"NPOP", QStringLiteral("NPOP:"), {60, 6, 26, 12}, {86, 6, 20, 12}, "RADIST_NPOP", {}, {}},
    };
    // Label text per radius number: 7 gives "RADIST-7:".
    const auto caption = [](int k) { return QStringLiteral("RADIST-%1:").arg(k); };
    for (FieldControl& radius : numberedFields("RADIST", kRadiusPlaces, caption)) f.push_back(std::move(radius));
    return f;
}

std::vector<ui::BrowseColumn> columns(const std::vector<FormControl>& editControls)
{
    // Radii 1 to 9 are 10 wide, 10 to 14 are 12, and 15 is 11.
    const auto width = [](const std::string& field) {
        // Checked first because substr(6) on a name shorter than six characters, such as NPOP,
        // throws std::out_of_range.
        if (field == "NORAD" || field == "NPOP") return 7;
        // Takes the radius number from what follows the first six characters, so a field named
        // RADIST followed by 12 gives 12; a name with no digits there makes stoi throw.
        const int k = std::stoi(field.substr(6));
        return k <= 9 ? 10 : k <= 14 ? 12 : 11;
    };
    return columnsOf(editControls, width);
}

DataWindowDescription make()
{
    DataWindowDescription d;
    d.prefix = "RADIST";
    d.serverClass = "RADIST";
    d.broadcastSymbol = QStringLiteral("RADIST");

    d.browserCaption = QStringLiteral("Radial dispersion data");
    d.browserWidthUnits = 308;
    d.browserHeightUnits = 111;
    d.subFormUnits = QRect(6, 6, 293, 98);
    // Unlike PASQUILL, which passes false here, this family keeps its own layout.
    d.preventAutoLayout = true;
    d.browserToolBar = ToolBar::Untouched;

    // No deleteTitle or deleteKeyFields are set for this family, so both keep the description's
    // defaults.
    d.deletePrompt = {PromptPiece::number2("NORAD"), PromptPiece::literal(QStringLiteral("/")),
                      PromptPiece::trimmed("NPOP"), PromptPiece::literal(QStringLiteral("?"))};

    const std::vector<FieldControl> f = fields();
    // The buttons at y 116 sit below the last radius row, which ends at 98 + 12 = 110 (99 + 12 =
    // 111 for the tenth radius).
    const QRect ok(100, 116, 53, 14);
    const QRect cancel(166, 116, 54, 14);
    d.editWindow.caption = QStringLiteral("Edit Radial dispersion data");
    d.editWindow.widthUnits = 326;
    d.editWindow.heightUnits = 139;
    d.editWindow.controls = labelsThenEdits(f, false, 100, ok, cancel);
    d.newWindow.caption = QStringLiteral("New Radial dispersion data");
    d.newWindow.widthUnits = 327;
    d.newWindow.heightUnits = 136;
    d.newWindow.controls = labelsThenEdits(f, true, 100, ok, cancel);
    // Mode "N" empties every edit after a save: nothing is kept.

    d.columns = columns(d.editWindow.controls);
    d.reportSlot = 12;
    return d;
}

}  // namespace

const DataWindowDescription& radistWindows()
{
    // The same once-only static as the PASQUILL description; the reference holds for the program's
    // life.
    static const DataWindowDescription description = make();
    return description;
}

}  // namespace vldx::windows
