// DBPARAM: the parameter sets a case names, a name, a description and six
// small numbers. Its windows announce changes as PARAMETERS, not by the
// table's class name.

#include "windows/data_windows.h"
#include "windows/family/field_controls.h"

namespace vldx::windows {

namespace {

struct Row {
    const char* field;
    const char* specClass;
    const char* caption;  // the label's text
    int browseWidth;      // characters
};

// File order.
const Row kRows[] = {
    {"PARANAME", "DBPARAM_PARANAME", "Name:", 12}, {"DESCRIP", "ARATMZ_DESCRIP", "Description:", 19},
    {"IRNKC", "DBPARAM_IRNKC", "IRNKC:", 10},      {"IUOPT", "DBPARAM_IUOPT", "IUOPT:", 9},
    {"ISEN", "DBPARAM_ISEN", "ISEN:", 10},         {"NRAD", "DBPARAM_NRAD", "NRAD:", 9},
    {"NSEV", "VIRIVI_ZADU", "NSEV:", 10},          {"NAREAS", "DBPARAM_NAREAS", "NAREAS:", 11},
};
constexpr int kIsen = 4;

// The record windows word the ISEN flag shorter than its specification does.
const char* const kWindowIsen =
    "Flag for print sens. analysis and inp. tab., (1-inc.-free and acc. output tab., 2- + early "
    "eff.+ground con,  3- + sens +conseq)";
// The browse view words it longer.
const char* const kBrowseIsen =
    "Flag for printing sensitivity analysis and input tables, (1-incident-free and accident output "
    "tables, 2- + early effects and ground contamination,  3- + sensitivity and cosequence tables).";

// Label and edit positions (x) of the six numbers on the second row.
struct NumberPlaces {
    int labelX[6];
    int editX[6];
};
const NumberPlaces kEditPlaces = {{6, 60, 113, 166, 226, 286}, {33, 86, 133, 193, 253, 320}};
const NumberPlaces kNewPlaces = {{6, 60, 120, 173, 233, 293}, {33, 86, 146, 200, 260, 327}};

QRect labelUnits(const NumberPlaces& p, int i)
{
    if (i == 0) return {6, 6, 32, 12};
    if (i == 1) return {120, 6, 44, 12};
    return {p.labelX[i - 2], 24, p.editX[i - 2] - p.labelX[i - 2] - 2, 12};
}

QRect editUnits(const NumberPlaces& p, int i)
{
    if (i == 0) return {40, 6, 66, 12};
    if (i == 1) return {166, 6, 140, 12};
    // The NAREAS edit stands one unit lower than the others.
    return {p.editX[i - 2], i == 7 ? 25 : 24, 20, 12};
}

// `isenText` is the ISEN description of the window or of the browse view.
FieldControl fieldOf(const NumberPlaces& p, int i, const char* isenText)
{
    const Row& r = kRows[i];
    const QString description = i == kIsen ? QString::fromUtf8(isenText) : QString();
    return {r.field, QString::fromLatin1(r.caption), labelUnits(p, i), editUnits(p, i), r.specClass, description, {}};
}

std::vector<FormControl> editWindowControls()
{
    std::vector<FieldControl> fields;
    for (int i = 0; i < 8; ++i) fields.push_back(fieldOf(kEditPlaces, i, kWindowIsen));
    return labelsThenEdits(fields, false, 100, {113, 43, 53, 13}, {180, 43, 53, 13});
}

// The new window's template interleaves labels and edits row by row, and
// numbers the ISEN edit before the IUOPT edit, so Tab goes from IRNKC to ISEN
// and back to IUOPT.
std::vector<FormControl> newWindowControls()
{
    const auto l = [](int id, int i) { return fieldLabel(fieldOf(kNewPlaces, i, kWindowIsen), id); };
    const auto e = [](int id, int i) { return fieldEdit(fieldOf(kNewPlaces, i, kWindowIsen), id, true); };
    FormControl isen = e(108, kIsen);
    // Its hyperlabel has no caption and no help context of its own.
    isen.caption.clear();
    isen.helpContext.clear();
    return {
        l(100, 0),
        l(101, 1),
        e(102, 0),
        e(103, 1),
        l(104, 3),
        l(105, 2),
        l(106, 4),
        e(107, 2),
        isen,
        e(109, 3),
        l(110, 5),
        l(111, 6),
        l(112, 7),
        e(113, 5),
        e(114, 6),
        e(115, 7),
        okButtonControl(116, {113, 43, 53, 13}),
        cancelButtonControl(117, {186, 43, 54, 13}),
    };
}

DataWindowDescription make()
{
    DataWindowDescription d;
    d.prefix = "PARAM";
    d.serverClass = "DBPARAM";
    d.broadcastSymbol = QStringLiteral("PARAMETERS");

    d.browserCaption = QStringLiteral("Parameter data");
    d.browserWidthUnits = 306;
    d.browserHeightUnits = 112;
    d.subFormUnits = QRect(7, 6, 292, 97);
    d.preventAutoLayout = true;
    d.browserToolBar = ToolBar::Untouched;

    d.editWindow.caption = QStringLiteral("Edit parameter data");
    d.editWindow.widthUnits = 346;
    d.editWindow.heightUnits = 62;
    d.editWindow.controls = editWindowControls();
    d.newWindow.caption = QStringLiteral("New parameter data");
    d.newWindow.widthUnits = 353;
    d.newWindow.heightUnits = 63;
    d.newWindow.controls = newWindowControls();

    // Each column as its field's edit, with the browse view's own ISEN wording.
    for (int i = 0; i < 8; ++i)
        d.columns.push_back(columnOf(fieldOf(kEditPlaces, i, kBrowseIsen), kRows[i].browseWidth));

    d.deletePrompt = {PromptPiece::literal(QStringLiteral("Data set: ")), PromptPiece::trimmed("PARANAME"),
                      PromptPiece::literal(QStringLiteral("?"))};
    d.reportSlot = 10;
    return d;
}

}  // namespace

const DataWindowDescription& dbparamWindows()
{
    static const DataWindowDescription description = make();
    return description;
}

}  // namespace vldx::windows
