// NORMAL: the normal-transport data of a data set and transport mode. The
// table keeps the set's name last, but the windows put it first: the record
// windows' form and the browse view both begin with it.

#include "windows/data_windows.h"
#include "windows/family/field_controls.h"

namespace vldx::windows {

namespace {

struct Param {
    const char* field;
    int browseWidth;  // characters
};

// The 25 model parameters in table order, which is also their order down the
// three columns of the record windows.
const Param kParams[] = {
    {"FTZNR", 10},  {"FTZNS", 9},   {"FTZNU", 9},    {"VELR", 9},    {"VELS", 8},  {"VELU", 9},    {"CREWNO", 10},
    {"ADSTCW", 11}, {"HANDNO", 10}, {"STOPTIM", 12}, {"MINST", 8},   {"TIMZR", 8}, {"FMINCL", 10}, {"PDST", 8},
    {"RST", 8},     {"DTSTOR", 10}, {"PDSTOR", 11},  {"RSTOR", 9},   {"PPV", 9},   {"FRSHR", 10},  {"FCTST", 10},
    {"FTLFWY", 11}, {"TCNTPR", 12}, {"TCNTPS", 11},  {"TCNTPU", 10},
};
constexpr int kParamCount = static_cast<int>(std::size(kParams));
constexpr int kTcntps = kParamCount - 2;
constexpr int kTcntpu = kParamCount - 1;

const int kRowTops[] = {24, 43, 61, 80, 98, 116, 135, 153, 172};
const int kLabelX[] = {6, 120, 233};
const int kEditX[] = {47, 160, 280};
const int kEditWidth[] = {59, 60, 60};

// Eight parameters down each column; the last one, TCNTPU, stands in the
// third column beside the buttons.
FieldControl param(int i)
{
    const char* f = kParams[i].field;
    const int column = i < 24 ? i / 8 : 2;
    const int top = kRowTops[i < 24 ? i % 8 : 8];
    return {f,
            QString::fromLatin1(f) + QLatin1Char(':'),
            {kLabelX[column], top, kEditX[column] - kLabelX[column] - 2, 12},
            {kEditX[column], top, kEditWidth[column], 12},
            std::string("NORMAL_") + f,
            {},
            {}};
}

// The header row: name, mode, description.
const FieldControl kName{"NORMNAME", QStringLiteral("Name:"), {6, 6, 25, 12}, {33, 6, 73, 12}, "NORMAL_NORMNAME", {},
                         {}};
const FieldControl kMode{"NM", QStringLiteral("NMODE:"), {120, 6, 38, 12}, {160, 6, 19, 12}, "ARATMZ_NM", {}, {}};
const FieldControl kDescrip{
    "DESCRIP", QStringLiteral("Description:"), {186, 6, 38, 12}, {226, 6, 114, 12}, "ARATMZ_DESCRIP", {}, {}};

// Both windows name their Name label as the link windows do; it labels NORMNAME.
FormControl nameLabel(int id)
{
    FormControl label = fieldLabel(kName, id);
    label.name = "SC_LINKNAME";
    return label;
}

const QRect kOk(46, 172, 54, 13);
const QRect kCancel(120, 172, 53, 13);

// Ids 100..157: the labels of mode, description and parameters, the edits
// from the name on, OK, Cancel, and last the Name label.
std::vector<FormControl> editWindowControls()
{
    std::vector<FormControl> out{fieldLabel(kMode, 100), fieldLabel(kDescrip, 101)};
    for (int i = 0; i < kParamCount; ++i) out.push_back(fieldLabel(param(i), 102 + i));
    out.push_back(fieldEdit(kName, 127, false));
    out.push_back(fieldEdit(kMode, 128, false));
    out.push_back(fieldEdit(kDescrip, 129, false));
    for (int i = 0; i < kParamCount; ++i) out.push_back(fieldEdit(param(i), 130 + i, false));
    out.push_back(okButtonControl(155, kOk));
    out.push_back(cancelButtonControl(156, kCancel));
    out.push_back(nameLabel(157));
    return out;
}

// Ids 100..157 as the new window's template numbers them: the buttons come
// after TCNTPR's edit, so Tab reaches OK and Cancel before TCNTPS and TCNTPU.
std::vector<FormControl> newWindowControls()
{
    std::vector<FormControl> out;
    for (int i = 0; i < kTcntps; ++i) out.push_back(fieldLabel(param(i), 100 + i));
    out.push_back(fieldEdit(kName, 123, true));
    out.push_back(fieldEdit(kMode, 124, true));
    out.push_back(fieldEdit(kDescrip, 125, true));
    for (int i = 0; i < kTcntps; ++i) out.push_back(fieldEdit(param(i), 126 + i, true));
    out.push_back(okButtonControl(149, kOk));
    out.push_back(cancelButtonControl(150, kCancel));
    out.push_back(fieldLabel(kMode, 151));
    out.push_back(fieldLabel(kDescrip, 152));
    out.push_back(nameLabel(153));
    out.push_back(fieldEdit(param(kTcntps), 154, true));
    out.push_back(fieldLabel(param(kTcntps), 155));
    out.push_back(fieldLabel(param(kTcntpu), 156));
    out.push_back(fieldEdit(param(kTcntpu), 157, true));
    return out;
}

DataWindowDescription make()
{
    DataWindowDescription d;
    d.prefix = "NORMAL";
    d.serverClass = "NORMAL";
    d.broadcastSymbol = QStringLiteral("NORMAL");

    d.browserCaption = QStringLiteral("Normal Mode data");
    d.browserWidthUnits = 307;
    d.browserHeightUnits = 112;
    d.subFormUnits = QRect(7, 6, 293, 98);
    d.preventAutoLayout = true;
    d.browserToolBar = ToolBar::Untouched;

    d.editWindow.caption = QStringLiteral("Edit Normal Mode data");
    d.editWindow.widthUnits = 347;
    d.editWindow.heightUnits = 192;
    d.editWindow.controls = editWindowControls();
    d.newWindow.caption = QStringLiteral("New Norma Mode Data ");
    d.newWindow.widthUnits = 348;
    d.newWindow.heightUnits = 196;
    d.newWindow.controls = newWindowControls();

    // The name column has a heading of its own, without a colon and without a
    // description; the others take their edit's caption and description.
    d.columns.push_back({"NORMNAME", QStringLiteral("Name"), 13, {}});
    d.columns.push_back(columnOf(kMode, 9));
    d.columns.push_back(columnOf(kDescrip, 18));
    for (int i = 0; i < kParamCount; ++i) d.columns.push_back(columnOf(param(i), kParams[i].browseWidth));

    d.deletePrompt = {PromptPiece::literal(QStringLiteral("Name: ")), PromptPiece::trimmed("NORMNAME"),
                      PromptPiece::literal(QStringLiteral(" Mode: ")), PromptPiece::trimmed("NM"),
                      PromptPiece::literal(QStringLiteral("?"))};
    d.reportSlot = 8;
    return d;
}

}  // namespace

const DataWindowDescription& normalWindows()
{
    static const DataWindowDescription description = make();
    return description;
}

}  // namespace vldx::windows
