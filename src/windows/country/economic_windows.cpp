// ECONOMIC: clean-up costs per data set and number of severity categories:
// an inflation factor, four on-scene costs by release-fraction range and
// twenty emergency costs by severity category, kept as text. The record
// windows show the emergency costs in three numbered columns under one
// heading each.

#include "windows/data_windows.h"
#include "windows/family/field_controls.h"

namespace vldx::windows {

namespace {

const int kRowTops[] = {43, 61, 80, 98, 116, 135, 153};
const int kCostNumberX[] = {126, 212, 299};
const int kCostEditX[] = {140, 226, 312};
const int kCostEditWidth[] = {59, 60, 60};
const int kHeadingX[] = {139, 232, 312};

// The browse widths of the 28 columns, in table order.
const int kBrowseWidths[] = {11, 18, 7,  9,  12, 12, 12, 13, 18, 17, 18, 17, 17, 18,
                             17, 17, 19, 19, 19, 19, 19, 20, 19, 19, 19, 20, 20, 19};

QString num(int k) { return QString::number(k); }

// The 28 fields in table order, which is also the order of the edits and of
// the tab stops. The label places are those of the first eight fields; the
// emergency costs have numbers beside them instead.
std::vector<FieldControl> fields()
{
    std::vector<FieldControl> out{
        {"ECONNAME", QStringLiteral("Name:"), {6, 6, 25, 12}, {33, 6, 66, 12}, "ECONOMIC_ECONNAME", {}, {}},
        {"DESCRIP", QStringLiteral("Description:"), {166, 6, 45, 12}, {213, 6, 139, 12}, "ARATMZ_DESCRIP", {}, {}},
        {"NSEV", QStringLiteral("NSEV:"), {106, 6, 25, 12}, {133, 6, 19, 12}, "VIRIVI_ZADU", {}, {}},
        {"ECONF",
         QStringLiteral("ECONF:"),
         {6, kRowTops[0], 45, 12},
         {53, kRowTops[0], 59, 12},
         "ECONOMIC_ECONF",
         {},
         {}},
    };
    for (int k = 1; k <= 4; ++k) {
        const std::string f = "ONSCST" + std::to_string(k);
        out.push_back({f,
                       "ONSCST(" + num(k) + "):",
                       {6, kRowTops[k], 45, 12},
                       {53, kRowTops[k], 59, 12},
                       "ECONOMIC_" + f,
                       {},
                       {}});
    }
    // The windows spell the second range's cost as they do the third and fourth.
    out[5].description =
        QStringLiteral("On-scene claen-up costs for the release fraction range: 0 < RF <= 0.01 , (U.S. dollars).");
    for (int k = 1; k <= 20; ++k) {
        const std::string f = "EMRCST" + std::to_string(k);
        const int column = (k - 1) / 7;
        const int top = kRowTops[(k - 1) % 7];
        out.push_back({f,
                       "EMRCST-Sev.Cat:" + num(k) + ":",
                       {kCostNumberX[column], top, kCostEditX[column] - kCostNumberX[column] - 2, 12},
                       {kCostEditX[column], top, kCostEditWidth[column], 12},
                       "ECONOMIC_" + f,
                       {},
                       {}});
    }
    return out;
}

// Ids 100..160, the same in both windows: eight labels of the first fields,
// three headings over the emergency costs, the 28 edits, OK, Cancel, and the
// twenty numbers beside the emergency costs. A heading names the first edit
// of its column, a number the edit to its right.
std::vector<FormControl> controls(bool newWindow)
{
    const std::vector<FieldControl> f = fields();
    std::vector<FormControl> out;
    for (int i = 0; i < 8; ++i) out.push_back(fieldLabel(f[i], 100 + i));
    for (int h = 1; h <= 3; ++h)
        out.push_back(textLabel(107 + h, "SC_EMRCST" + std::to_string(h), QStringLiteral("EMRCST-Sev.Cat:"),
                                {kHeadingX[h - 1], 24, 67, 12}, "EMRCST" + std::to_string(7 * (h - 1) + 1)));
    for (std::size_t i = 0; i < f.size(); ++i) out.push_back(fieldEdit(f[i], 111 + static_cast<int>(i), newWindow));
    out.push_back(okButtonControl(139, {33, 135, 53, 13}));
    out.push_back(cancelButtonControl(140, {33, 153, 53, 13}));
    for (int k = 1; k <= 20; ++k) {
        // The template's names skip FIXEDTEXT12.
        const int nameNumber = k == 1 ? 11 : k + 11;
        const std::string name = "FIXEDTEXT" + std::to_string(nameNumber);
        out.push_back(textLabel(140 + k, name, num(k) + ":", f[7 + k].labelUnits, f[7 + k].field));
    }
    return out;
}

DataWindowDescription make()
{
    DataWindowDescription d;
    d.prefix = "ECONOMIC";
    d.serverClass = "ECONOMIC";
    d.broadcastSymbol = QStringLiteral("ECONOMIC");

    d.browserCaption = QStringLiteral("Economic data");
    d.browserWidthUnits = 305;
    d.browserHeightUnits = 111;
    d.subFormUnits = QRect(7, 6, 292, 97);
    d.preventAutoLayout = true;
    d.browserToolBar = ToolBar::On;

    d.editWindow.caption = QStringLiteral("Edit economic data");
    d.editWindow.widthUnits = 379;
    d.editWindow.heightUnits = 172;
    d.editWindow.controls = controls(false);
    d.newWindow.caption = QStringLiteral("New economic data");
    d.newWindow.widthUnits = 380;
    d.newWindow.heightUnits = 174;
    d.newWindow.controls = controls(true);

    // Each column as its field's edit: caption and description.
    const std::vector<FieldControl> f = fields();
    for (std::size_t i = 0; i < f.size(); ++i) d.columns.push_back(columnOf(f[i], kBrowseWidths[i]));

    // Name and number of severity categories, the two parts of the index key.
    d.deletePrompt = {PromptPiece::trimmed("ECONNAME"), PromptPiece::literal(QStringLiteral("/NSEV: ")),
                      PromptPiece::number2("NSEV"), PromptPiece::literal(QStringLiteral("?"))};
    d.reportSlot = 5;
    return d;
}

}  // namespace

const DataWindowDescription& economicWindows()
{
    static const DataWindowDescription description = make();
    return description;
}

}  // namespace vldx::windows
