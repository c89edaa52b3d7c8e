/*
 * Builds the case form shared by the edit and new case windows, and fills its combo boxes.
 * buildCaseForm walks the static control table, in edit-id order or re-sorted by new-window id,
 * and places each control through FormBuilder at its window's rectangle. It keeps the three radio
 * groups it meets by edit id, then names the captionless controls and ties the editable combo
 * boxes to MAIN's fields. Last, it adds each radio button to its group under the value
 * analysisValue or pasquillValue gives. fillFromTable and fillFromNames only add items to combo
 * boxes the build left empty.
 */
#include "cases/windows/case_form.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <algorithm>

#include "bridge/field_spec_binding.h"
#include "platform/runtime/text.h"
#include "platform/ui/field_validator.h"
#include "platform/ui/form_builder.h"
#include "platform/ui/radio_button_group.h"
#include "platform/ui/table_text.h"
#include "platform/ui/value_combo_box.h"
#include "tables/registry.h"
#include "tables/table_server.h"

namespace vldx::cases {

namespace {

// Picks which FormBuilder call places a row; RadioGroup rows are also kept in the returned
// CaseFormGroups.
enum class Kind { Text, Edit, Combo, List, Check, Radio, RadioGroup, GroupBox, Button };

// Form units, handed unchanged to a QRect and then to FormBuilder.
struct Rect {
    int x, y, w, h;
};

// One control as both windows place it: editId orders it in the edit window, newId in the new one,
// and editId alone picks out the radio groups.
struct ControlRow {
    int editId;
    int newId;
    const char* name;
    Kind kind;
    const char* caption;
    Rect edit;
    Rect inNew;  // a width of 0: the same as in the edit window
};

// Its width of 0 makes a row use its edit rectangle in the new window too.
constexpr Rect kSame{0, 0, 0, 0};

// The controls in the edit window's form order.
const ControlRow kControls[] = {
    {100, 100, "FIXEDTEXT1", Kind::Text, "Form of Calculation:", {6, 25, 67, 12}, kSame},
    {101, 102, "FORMCOMBOBOX", Kind::Combo, "", {80, 24, 106, 43}, kSame},
    {102, 103, "FIXEDTEXT2", Kind::Text, "Case:", {6, 6, 26, 13}, kSame},
    {103, 101, "CTITLE", Kind::Edit, "", {39, 6, 414, 12}, kSame},
    {104, 104, "PARAMBUTTON", Kind::Button, "Parameter data:", {233, 24, 73, 12}, kSame},
    {105, 105, "PARAMETERCOMBOBOX", Kind::Combo, "", {313, 24, 119, 80}, {313, 24, 119, 74}},
    {106, 106, "MODERADIOBUTTONGROUP", Kind::RadioGroup, "Type of data:", {6, 49, 93, 67}, kSame},
    {107, 107, "LINKRADIOBUTTON", Kind::Radio, "Link data", {12, 61, 73, 11}, kSame},
    {108, 108, "AGGREGATERADIOBUTTON", Kind::Radio, "Aggregate data", {13, 80, 66, 11}, kSame},
    {109, 109, "ANALYSISRADIOBUTTONGROUP", Kind::RadioGroup, "Type of analysis:", {106, 49, 113, 67}, kSame},
    {110, 110, "IANA1RADIOBUTTON", Kind::Radio, "Incident free only", {112, 62, 80, 11}, kSame},
    {111, 111, "IANA2RADIOBUTTON", Kind::Radio, "Accident only", {112, 80, 80, 11}, kSame},
    {112, 112, "IANA3RADIOBUTTON", Kind::Radio, "Incident Free and Accident", {112, 99, 101, 11}, kSame},
    {113, 113, "PASQUILLRADIOBUTTONGROUP", Kind::RadioGroup, "Dispersal accident data", {226, 49, 120, 67}, kSame},
    {114, 114, "IPSQB0RADIOBUTTON", Kind::Radio, "Default Pasquill data", {233, 62, 80, 11}, kSame},
    {115, 115, "IPSQB1RADIOBUTTON", Kind::Radio, "Pasquill stability frequencies", {233, 80, 106, 11}, kSame},
    {116, 116, "IPSQB2RADIOBUTTON", Kind::Radio, "User suplied data", {233, 99, 80, 11}, kSame},
    {117, 117, "EXCLUSIVCHECKBOX", Kind::Check, "Exclusive use", {13, 123, 80, 11}, kSame},
    {118, 118, "CTABSPY", Kind::Edit, "", {173, 123, 53, 12}, {172, 123, 53, 12}},
    {119, 119, "FIXEDTEXT4", Kind::Text, "No. of Shipments:", {108, 123, 64, 13}, kSame},
    {120, 120, "PACKAGELISTBOX", Kind::List, "", {280, 147, 79, 86}, {280, 142, 79, 91}},
    {121, 121, "ADDPACKAGEBUTTON", Kind::Button, "Add packages", {286, 240, 66, 12}, kSame},
    {122, 122, "DELETEPACKAGEBUTTON", Kind::Button, "Remove package", {286, 258, 66, 12}, kSame},
    {123, 123, "FIXEDTEXT3", Kind::Text, "Selected non-identical packages:", {286, 123, 72, 17}, kSame},
    {124, 124, "LINKLISTBOX", Kind::List, "", {366, 147, 93, 86}, {366, 141, 93, 92}},
    {125, 125, "LINKAGGTEXT", Kind::Text, "Selected Links:", {380, 123, 66, 18}, {380, 123, 66, 17}},
    {126, 126, "ADDLINKBUTTON", Kind::Button, "Add Mode/Segment", {373, 240, 87, 12}, kSame},
    {127, 127, "DELETELINKBUTTON", Kind::Button, "Remove Mode/Segment", {373, 258, 87, 12}, kSame},
    {128, 128, "AGGREGATELISTBOX", Kind::List, "", {366, 147, 93, 86}, {366, 141, 93, 92}},
    {129, 129, "PASQUILLPROBGROUPBOX", Kind::GroupBox, "Prob. of occur. of Pasquill cat:", {353, 49, 107, 67}, kSame},
    {130, 130, "NPASQPRCA", Kind::Edit, "", {373, 61, 26, 12}, kSame},
    {131, 131, "NPASQPRCB", Kind::Edit, "", {373, 80, 26, 12}, kSame},
    {132, 132, "NPASQPRCC", Kind::Edit, "", {373, 98, 26, 12}, kSame},
    {133, 133, "NPASQPRCD", Kind::Edit, "", {420, 61, 26, 12}, kSame},
    {134, 134, "NPASQPRCE", Kind::Edit, "", {420, 80, 26, 12}, kSame},
    {135, 135, "NPASQPRCF", Kind::Edit, "", {420, 98, 26, 12}, kSame},
    {136, 136, "FIXEDTEXT5", Kind::Text, "A:", {360, 61, 12, 12}, kSame},
    {137, 137, "FIXEDTEXT6", Kind::Text, "B:", {360, 80, 12, 12}, kSame},
    {138, 138, "FIXEDTEXT7", Kind::Text, "C:", {360, 98, 12, 12}, kSame},
    {139, 139, "FIXEDTEXT8", Kind::Text, "D:", {406, 61, 13, 12}, kSame},
    {140, 140, "FIXEDTEXT9", Kind::Text, "E:", {406, 80, 13, 12}, kSame},
    {141, 141, "FIXEDTEXT10", Kind::Text, "F:", {406, 98, 13, 12}, kSame},
    {142, 142, "FIXEDTEXT11", Kind::Text, "Pasq. Cat:", {13, 246, 33, 12}, {13, 240, 40, 12}},
    {143, 143, "USERGROUPBOX", Kind::GroupBox, "User-defined data", {6, 141, 266, 123}, {6, 135, 266, 123}},
    {144, 144, "AGGREGATECHECKBOX", Kind::Check, "'Normal' Mode data", {13, 153, 73, 11}, {13, 147, 80, 11}},
    {145, 145, "AGGREGATEBUTTON", Kind::Button, "'Normal' data", {93, 153, 60, 13}, {93, 147, 60, 13}},
    {146, 146, "AGGREGATECOMBOBOX", Kind::Combo, "", {160, 153, 106, 87}, {160, 147, 106, 86}},
    {147, 147, "ACCIDENTCHECKBOX", Kind::Check, "Accident data", {13, 172, 67, 11}, {13, 166, 67, 11}},
    {148, 148, "ACCIDENTCOMBOBOX", Kind::Combo, "", {160, 172, 106, 80}, {160, 166, 106, 80}},
    {149, 149, "ACCIDENTBUTTON", Kind::Button, "Accident data", {93, 172, 60, 12}, {93, 166, 60, 12}},
    {150, 150, "RESPCHECKBOX", Kind::Check, "Respirable fraction data", {13, 190, 113, 13}, {13, 184, 107, 11}},
    {151, 151, "AEROSOLCHECKBOX", Kind::Check, "Aerosol fraction data", {160, 190, 106, 11}, {160, 184, 106, 11}},
    {152, 152, "COUNTRYCHECKBOX", Kind::Check, "Country spec. data", {13, 209, 73, 11}, {13, 203, 73, 11}},
    {153, 153, "COUNTRYBUTTON", Kind::Button, "Country data", {93, 209, 60, 12}, {93, 203, 60, 12}},
    {154, 154, "COUNTRYCOMBOBOX", Kind::Combo, "", {160, 209, 106, 72}, {160, 203, 106, 72}},
    {155, 155, "ECONOMYCHECKBOX", Kind::Check, "Economical data", {13, 227, 73, 11}, {13, 221, 73, 11}},
    {156, 156, "ECONOMYBUTTON", Kind::Button, "Economical data", {94, 228, 59, 12}, {93, 221, 59, 12}},
    {157, 157, "ECONOMYCOMBOBOX", Kind::Combo, "", {160, 227, 106, 60}, {160, 221, 106, 68}},
    {158, 158, "CPASQKAT", Kind::Edit, "", {53, 246, 26, 12}, {60, 240, 26, 12}},
    {159, 159, "PASQUILLBUTTON", Kind::Button, "Pasquill data", {93, 246, 61, 12}, {93, 240, 61, 12}},
    {160, 160, "PASQUILLCOMBOBOX", Kind::Combo, "", {160, 246, 106, 49}, {160, 240, 106, 49}},
    {161, 161, "OKBUTTON", Kind::Button, "Save Case", {26, 270, 60, 13}, {20, 265, 59, 12}},
    {162, 162, "CASEBUTTON", Kind::Button, "Generate Inputfile", {106, 270, 66, 13}, {99, 264, 66, 12}},
    {163, 163, "CANCELBUTTON", Kind::Button, "Cancel", {193, 270, 60, 13}, {186, 264, 60, 12}},
};

// Which control's caption names each control that has none of its own.
struct Naming {
    // Object name of the control that gets a name.
    const char* control;
    // Object name of the control whose caption gives it.
    const char* namer;
};
// Both list boxes take LINKAGGTEXT's caption; showCaseType later pairs the heading with whichever
// list is visible.
const Naming kNamings[] = {
    {"FORMCOMBOBOX", "FIXEDTEXT1"},
    {"CTITLE", "FIXEDTEXT2"},
    {"PARAMETERCOMBOBOX", "PARAMBUTTON"},
    {"CTABSPY", "FIXEDTEXT4"},
    {"PACKAGELISTBOX", "FIXEDTEXT3"},
    {"AGGREGATELISTBOX", "LINKAGGTEXT"},
    {"LINKLISTBOX", "LINKAGGTEXT"},
    {"NPASQPRCA", "FIXEDTEXT5"},
    {"NPASQPRCB", "FIXEDTEXT6"},
    {"NPASQPRCC", "FIXEDTEXT7"},
    {"NPASQPRCD", "FIXEDTEXT8"},
    {"NPASQPRCE", "FIXEDTEXT9"},
    {"NPASQPRCF", "FIXEDTEXT10"},
    {"CPASQKAT", "FIXEDTEXT11"},
    {"AGGREGATECOMBOBOX", "AGGREGATEBUTTON"},
    {"ACCIDENTCOMBOBOX", "ACCIDENTBUTTON"},
    {"COUNTRYCOMBOBOX", "COUNTRYBUTTON"},
    {"ECONOMYCOMBOBOX", "ECONOMYBUTTON"},
    {"PASQUILLCOMBOBOX", "PASQUILLBUTTON"},
};

// What each editable combo box stores: a field of MAIN, typed as the data
// set's own name field is.
struct ComboField {
    // Object name of the combo box.
    const char* combo;
    // The field of MAIN whose shape bounds the typed text.
    const char* field;
    // The field spec class whose picture bounds the typing; picture() gives an empty picture when
    // findFieldSpec finds no such class.
    const char* spec;
};
// One entry per editable combo box; limitCombos finds each by object name, so every name here must
// be one that kControls places as a Combo.
const ComboField kComboFields[] = {
    {"FORMCOMBOBOX", "FORM", "FORM_FORM"},
    {"PARAMETERCOMBOBOX", "PARANAME", "DBPARAM_PARANAME"},
    {"AGGREGATECOMBOBOX", "NORMNAME", "NORMAL_NORMNAME"},
    {"ACCIDENTCOMBOBOX", "ACCNAME", "ARATMZ_ACCNAME"},
    {"COUNTRYCOMBOBOX", "COUNNAME", "COUNTRY_COUNNAME"},
    {"ECONOMYCOMBOBOX", "ECONNAME", "ECONOMIC_ECONNAME"},
    {"PASQUILLCOMBOBOX", "PASQNAME", "PASQUILL_PASQNAME"},
};

// Must run after every control is placed, since it finds them by object name, and before
// limitCombos, which reads the names given here.
void nameControls(QWidget* form)
{
    // Finds a control by the object name FormBuilder gave it from its row.
    const auto find = [form](const char* name) { return form->findChild<QWidget*>(QLatin1String(name)); };
    // The namer's caption becomes the control's accessible name, so the percent edits get "A:" to
    // "F:" before the frame is put in front.
    for (const Naming& n : kNamings) ui::FormBuilder::nameAfter(find(n.namer), find(n.control));
    // "A" alone tells nothing: the percentages are named with their frame.
    const QString frame = ui::spokenCaption(find("PASQUILLPROBGROUPBOX")->property("title").toString());
    for (const char* edit : {"NPASQPRCA", "NPASQPRCB", "NPASQPRCC", "NPASQPRCD", "NPASQPRCE", "NPASQPRCF"}) {
        // Each edit keeps the name nameAfter gave it, now with the frame's caption and a space in
        // front.
        QWidget* w = find(edit);
        w->setAccessibleName(frame + QLatin1Char(' ') + w->accessibleName());
    }
}

// An empty picture when the spec class is unknown.
QString picture(const char* specClass)
{
    const tables::FieldSpec* spec = tables::findFieldSpec(specClass);
    return spec ? bridge::pictureOf(*spec) : QString();
}

// A typed name is held to what its field stores, and a refusal names the
// field as the form shows it.
void limitCombos(QWidget* form)
{
    // Each combo box must already carry the accessible name nameControls gave it.
    for (const ComboField& f : kComboFields) {
        auto* combo = form->findChild<ui::ValueComboBox*>(QLatin1String(f.combo));
        QString words = combo->accessibleName();
        // A trailing colon is dropped, so a name ending in ':' is shown in refusals without it.
        if (words.endsWith(QLatin1Char(':'))) words.chop(1);
        // The typed text is bound by MAIN's field shape and the data set's picture; the words name
        // the field in a refusal.
        combo->limitToField(bridge::shapeOf("MAIN", f.field), picture(f.spec), words);
    }
}

// Each edit takes what its field of MAIN holds, with its picture.
void placeEdit(ui::FormBuilder& b, const QString& name, QRect r)
{
    // CTITLE and CPASQKAT have fixed pictures or names; the six percent edits fall to the last
    // branch, where name.mid(1) drops the leading letter, so "NPASQPRCA" is limited as MAIN's
    // field "PASQPRCA".
    if (name == QLatin1String("CTITLE")) {
        // Capitals as typed.
        ui::limitToField(b.singleLineEdit(name, r), bridge::shapeOf("MAIN", "TITLE"), QStringLiteral("@!"),
                         QStringLiteral("TITLE"));
    } else if (name == QLatin1String("CTABSPY")) {
        // CTABSPY takes its picture from MAIN's own TABSPY spec.
        ui::limitToField(b.singleLineEdit(name, r), bridge::shapeOf("MAIN", "TABSPY"), picture("MAIN_TABSPY"),
                         QStringLiteral("TABSPY"));
    } else if (name == QLatin1String("CPASQKAT")) {
        // CPASQKAT has no caption row in kNamings, so its accessible name is given here.
        ui::limitToField(b.singleLineEdit(name, r, {}, QStringLiteral("Pasquill Category")),
                         bridge::shapeOf("MAIN", "PASQKAT"), picture("MAIN_PASQKAT"), QStringLiteral("PASQKAT"));
    } else {
        // NPASQPRCA..F; the first field is four digits wide, but a percentage takes three.
        ui::limitToField(b.singleLineEdit(name, r, {}, QStringLiteral("Probability of occurency in %")),
                         bridge::shapeOf("MAIN", name.mid(1).toStdString()), QStringLiteral("999"), name.mid(1));
    }
}

}  // namespace

// The value differs in case from the object name: 2 gives "IANA2RadioButton", for the button named
// "IANA2RADIOBUTTON".
QString analysisValue(int iana) { return QStringLiteral("IANA%1RadioButton").arg(iana); }
// 0 gives "IPSQB0RadioButton"; applyState passes 0 to 2.
QString pasquillValue(int ipsqb) { return QStringLiteral("IPSQB%1RadioButton").arg(ipsqb); }

// Each call adds a full set of controls to form, so form is expected to be empty.
CaseFormGroups buildCaseForm(QWidget* form, CaseWindow kind)
{
    // The new window is 466 by 295 units, the edit window 468 by 301.
    const bool isNew = kind == CaseWindow::New;
    ui::FormBuilder b(form);
    if (isNew)
        b.setFormSize(466, 295);
    else
        b.setFormSize(468, 301);

    // The window's own id order is its form order and so its Tab order.
    std::vector<const ControlRow*> rows;
    // Pointers into the static table, so sorting moves no rows.
    for (const ControlRow& row : kControls) rows.push_back(&row);
    // Only the first ids differ: sorting on newId puts FIXEDTEXT1 (100), CTITLE (101),
    // FORMCOMBOBOX (102), FIXEDTEXT2 (103) first; the stable sort keeps the rest in table order.
    if (isNew) std::stable_sort(rows.begin(), rows.end(), [](auto* a, auto* c) { return a->newId < c->newId; });

    CaseFormGroups groups;
    for (const ControlRow* row : rows) {
        // PARAMETERCOMBOBOX, for example, is 80 units tall in the edit window but 74 in the new
        // one; rows with kSame keep their edit rectangle.
        const Rect r = isNew && row->inNew.w != 0 ? row->inNew : row->edit;
        const QRect units(r.x, r.y, r.w, r.h);
        const QString name = QString::fromLatin1(row->name);
        const QString caption = QString::fromLatin1(row->caption);
        switch (row->kind) {
        case Kind::Text:
            b.fixedText(name, caption, units);
            break;
        case Kind::Edit:
            placeEdit(b, name, units);
            break;
        case Kind::Combo:
            b.comboBox(name, units);
            break;
        case Kind::List:
            b.listBox(name, units);
            break;
        case Kind::Check:
            b.checkBox(name, caption, units);
            break;
        case Kind::Radio:
            b.radioButton(name, caption, units);
            break;
        case Kind::GroupBox:
            b.groupBox(name, caption, units);
            break;
        case Kind::Button: {
            QPushButton* button = b.pushButton(name, caption, units);
            // Marked as the button that leaves the window.
            if (name == QLatin1String("CANCELBUTTON")) ui::FormBuilder::leavesWindow(button);
            break;
        }
        case Kind::RadioGroup: {
            ui::RadioButtonGroup* g = b.radioButtonGroup(name, caption, units);
            // Edit ids 106, 109 and 113 equal their new ids, so the same test holds in both
            // windows.
            if (row->editId == 106) groups.mode = g;
            if (row->editId == 109) groups.analysis = g;
            if (row->editId == 113) groups.pasquill = g;
            break;
        }
        }
    }

    // Naming must come before limitCombos, which builds its refusal words from the accessible
    // names.
    nameControls(form);
    limitCombos(form);

    // Finds the radio button placed under that object name.
    auto radio = [form](const char* name) { return form->findChild<QRadioButton*>(QLatin1String(name)); };
    // The three groups are set by now, as kControls holds a RadioGroup row for each of ids 106,
    // 109 and 113.
    groups.mode->addButton(radio("LINKRADIOBUTTON"), kLinkValue);
    groups.mode->addButton(radio("AGGREGATERADIOBUTTON"), kAggregateValue);
    // IANA1 to IANA3 each join the analysis group under the value analysisValue gives for that
    // number.
    for (int i = 1; i <= 3; ++i)
        groups.analysis->addButton(radio(qPrintable(QStringLiteral("IANA%1RADIOBUTTON").arg(i))), analysisValue(i));
    // IPSQB0 to IPSQB2 each join the Pasquill group under the value pasquillValue gives for that
    // number.
    for (int i = 0; i <= 2; ++i)
        groups.pasquill->addButton(radio(qPrintable(QStringLiteral("IPSQB%1RADIOBUTTON").arg(i))), pasquillValue(i));
    return groups;
}

// Fills combo in the order the server's walk visits the records; the combo box is never cleared
// here.
Status fillFromTable(ui::ValueComboBox* combo, const char* className, const char* keyField)
{
    // In index order or not at all: the list stays empty and the status says why.
    auto opened = tables::openServer(className);
    // A table that does not open adds nothing and passes its status on.
    if (!opened) return opened.status();
    auto& server = opened.value();
    // Descriptions are shown without the blanks that fill their field.
    const Status read = server->walk([&] {
        // Each record shows its DESCRIP without trailing blanks and carries keyField's value as
        // read.
        combo->addValueItem(ui::fromTable(text::trimRight(server->getString("DESCRIP"))),
                            ui::fromTable(server->getString(keyField)));
        // True lets the walk go on to the next record.
        return true;
    });
    // The items read stay offered; the status tells that the list is short.
    const Status closed = server->close();
    // The server is closed even after a failed read; a read failure wins over a close failure, and
    // a good read returns the close's status.
    return read ? closed : read;
}

void fillFromNames(ui::ValueComboBox* combo, const std::vector<std::string>& names)
{
    // The name is both the shown text and the carried value.
    for (const std::string& name : names) combo->addValueItem(ui::fromTable(name), ui::fromTable(name));
}

}  // namespace vldx::cases
