/*
 * Builds the single description of the SEVFRC data window family. fields() supplies four key
 * fields followed by twenty numbered categories placed from kCategoryPlaces. labelsThenEdits turns
 * that one list into both record windows, with ids starting at 100. The browse columns are read
 * back from the edit window's controls, with each width chosen per field. sevfrcWindows() builds
 * the description once and returns that same object to every caller.
 */
#include "windows/data_windows.h"

#include <string>
#include <utility>
#include <vector>

#include "windows/family/field_controls.h"

namespace vldx::windows {

namespace {

// Label and edit of each category in the record windows: categories 1 to 6
// in the left column, 7 to 13 in the middle, 14 to 20 on the right.
const std::vector<LabelEditPlace> kCategoryPlaces = {
    {{6, 24, 67, 12}, {73, 24, 59, 12}},      {{6, 43, 67, 12}, {73, 43, 59, 12}},
    {{6, 61, 67, 12}, {73, 61, 59, 12}},      {{6, 80, 67, 12}, {73, 80, 59, 12}},
    {{6, 98, 67, 12}, {73, 98, 59, 12}},      {{6, 116, 67, 13}, {73, 116, 59, 13}},
    {{140, 24, 66, 12}, {214, 24, 59, 12}},   {{140, 43, 66, 12}, {214, 43, 59, 12}},
    {{140, 61, 66, 12}, {214, 61, 59, 12}},   {{140, 80, 74, 12}, {213, 79, 60, 12}},
    {{140, 99, 74, 12}, {214, 98, 59, 12}},   {{140, 117, 74, 12}, {214, 116, 59, 13}},
    {{140, 136, 74, 12}, {214, 135, 59, 12}}, {{280, 24, 73, 12}, {354, 24, 59, 12}},
    {{280, 43, 73, 12}, {354, 43, 59, 12}},   {{280, 61, 73, 12}, {354, 61, 59, 12}},
    {{280, 80, 73, 12}, {354, 80, 59, 12}},   {{280, 98, 73, 12}, {353, 97, 60, 13}},
    {{280, 116, 73, 13}, {354, 116, 59, 13}}, {{280, 135, 73, 12}, {354, 135, 59, 12}},
};

std::vector<FieldControl> fields()
{
    // NM, NPOP and NSEV borrow other tables' specification classes; only ACCNAME uses a SEVFRC
    // one.
    std::vector<FieldControl> f = {
        {"NM", QStringLiteral("NMODE:"), {6, 6, 34, 12}, {40, 6, 19, 12}, "ARATMZ_NM", {}, {}},
        {"NPOP", QStringLiteral("NPOP:"), {66, 6, 27, 12}, {93, 6, 19, 12}, "RADIST_NPOP", {}, {}},
        {"ACCNAME", QStringLiteral("Name:"), {126, 6, 27, 12}, {153, 6, 66, 12}, "SEVFRC_ACCNAME", {}, {}},
        // The shared count class; the help topic is this table's own.
        {"NSEV", QStringLiteral("Nsev:"), {226, 6, 27, 12}, {253, 6, 19, 12}, "VIRIVI_ZADU", {}, "SEVFRC_NSEV"},
    };
    // One field is made per place, giving twenty categories, each captioned from its number k.
    for (FieldControl& category :
         numberedFields("SEVFRC", kCategoryPlaces, [](int k) { return categoryCaption("SEVFRC-Sev.Cat:", k); }))
        f.push_back(std::move(category));
    return f;
}

std::vector<ui::BrowseColumn> columns(const std::vector<FormControl>& editControls)
{
    // Categories 1 to 8 are 17 wide, 9 is 18, 10 to 20 are 19.
    const auto width = [](const std::string& field) {
        // The four key fields are matched first because stoi would throw on a name with no digits
        // after its sixth character.
        if (field == "NM" || field == "NPOP" || field == "NSEV") return 8;
        if (field == "ACCNAME") return 19;
        // Every other field is taken as a category whose number starts at the seventh character.
        const int k = std::stoi(field.substr(6));
        // Tracing the widths: k = 8 gives 17, k = 9 gives 18, and k = 10 through 20 give 19.
        return k <= 8 ? 17 : k == 9 ? 18 : 19;
    };
    // columnsOf takes each column's caption and description from the matching edit and its width
    // from the lambda.
    std::vector<ui::BrowseColumn> out = columnsOf(editControls, width);
    // The browse's count column carries no description of its own.
    for (ui::BrowseColumn& c : out)
        if (c.field == "NSEV") c.description.clear();
    return out;
}

DataWindowDescription make()
{
    DataWindowDescription d;
    d.prefix = "SEVFRC";
    d.serverClass = "SEVFRC";
    d.broadcastSymbol = QStringLiteral("SEVFRC");

    d.browserCaption = QStringLiteral("Severity fraction data");
    d.browserWidthUnits = 306;
    d.browserHeightUnits = 111;
    d.subFormUnits = QRect(7, 6, 292, 97);
    d.preventAutoLayout = true;
    // Unlike the rate browser, this one leaves the toolbar as it is.
    d.browserToolBar = ToolBar::Untouched;

    // A record named "Truck" with mode 2 and zone 3 is asked about as "Truck/NM: 2/NPOP: 3?".
    d.deletePrompt = {PromptPiece::trimmed("ACCNAME"), PromptPiece::literal(QStringLiteral("/NM: ")),
                      PromptPiece::trimmed("NM"),      PromptPiece::literal(QStringLiteral("/NPOP: ")),
                      PromptPiece::trimmed("NPOP"),    PromptPiece::literal(QStringLiteral("?"))};

    const std::vector<FieldControl> f = fields();
    // Both windows share these button places, on the row of the last categories at top 135.
    const QRect ok(6, 135, 54, 13);
    const QRect cancel(73, 135, 53, 13);
    d.editWindow.caption = QStringLiteral("Edit severity fraction data");
    d.editWindow.widthUnits = 420;
    d.editWindow.heightUnits = 154;
    // The same fields serve both windows, differing only in the new flag, so the two windows' ids
    // match.
    d.editWindow.controls = labelsThenEdits(f, false, 100, ok, cancel);
    d.newWindow.caption = QStringLiteral("New severity fraction data");
    d.newWindow.widthUnits = 420;
    d.newWindow.heightUnits = 155;
    d.newWindow.controls = labelsThenEdits(f, true, 100, ok, cancel);
    // Mode "N" empties every edit after a save: nothing is kept.

    d.columns = columns(d.editWindow.controls);
    d.reportSlot = 15;
    return d;
}

}  // namespace

const DataWindowDescription& sevfrcWindows()
{
    // Built on first call, then shared by every caller.
    static const DataWindowDescription description = make();
    return description;
}

}  // namespace vldx::windows
