// The option rules of the case windows: what a loaded case enables and
// disables, and what each click on a check box or radio button does to the
// controls that depend on it. The clicks change controls only; Save writes.

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

#include "bridge/database_error_box.h"
#include "cases/store/case_load.h"
#include "cases/windows/case_form_window.h"
#include "platform/runtime/numbers.h"
#include "platform/ui/form_builder.h"
#include "platform/ui/radio_button_group.h"
#include "platform/ui/table_text.h"
#include "platform/ui/value_combo_box.h"
#include "platform/ui/value_list_box.h"
#include "shell/window_classes.h"
#include "tables/table_server.h"

namespace vldx::cases {

namespace {

// As the data windows show a text: what the user types at its end follows
// the text seen, not NUL bytes another xBase program padded it with.
QString shown(const std::string& stored) { return ui::shownField(stored, false); }

// A check box and the controls it enables while ticked.
struct Switch {
    const char* box;
    const char* button;
    const char* combo;
};
constexpr Switch kSwitches[] = {
    {"AGGREGATECHECKBOX", "AGGREGATEBUTTON", "AGGREGATECOMBOBOX"},
    {"ACCIDENTCHECKBOX", "ACCIDENTBUTTON", "ACCIDENTCOMBOBOX"},
    {"COUNTRYCHECKBOX", "COUNTRYBUTTON", "COUNTRYCOMBOBOX"},
    {"ECONOMYCHECKBOX", "ECONOMYBUTTON", "ECONOMYCOMBOBOX"},
};

// The check boxes that need an accident analysis.
const char* const kAccidentOptions[] = {"AGGREGATECHECKBOX", "ACCIDENTCHECKBOX", "RESPCHECKBOX", "AEROSOLCHECKBOX",
                                        "ECONOMYCHECKBOX"};

}  // namespace

void CaseFormWindow::enable(const char* name, bool on)
{
    const QString browser = browserOf(QLatin1String(name));
    if (!browser.isEmpty() && !shell::windowClasses().has(browser)) on = false;
    if (QWidget* w = form_->findChild<QWidget*>(QLatin1String(name))) w->setEnabled(on);
}

void CaseFormWindow::enablePasquillGroup(bool on)
{
    // Greying the frame alone would leave its buttons pressable.
    groups_.pasquill->frame()->setEnabled(on);
    for (int i = 0; i <= 2; ++i) groups_.pasquill->button(pasquillValue(i))->setEnabled(on);
}

void CaseFormWindow::untick(const char* name) { control<QCheckBox>(name)->setChecked(false); }

void CaseFormWindow::showCaseType(bool aggregate)
{
    auto* heading = control<QLabel>("LINKAGGTEXT");
    heading->setText(aggregate ? QStringLiteral("Aggregate Mode Mode/Distance")
                               : QStringLiteral("Selected Link segments"));
    heading->update();
    // The heading names the list it stands over.
    ui::FormBuilder::pairLabel(heading, control<QWidget>(aggregate ? "AGGREGATELISTBOX" : "LINKLISTBOX"));
    control<QWidget>("LINKLISTBOX")->setVisible(!aggregate);
    control<QWidget>("AGGREGATELISTBOX")->setVisible(aggregate);
    if (!aggregate) enable("AGGREGATECOMBOBOX", false);
}

void CaseFormWindow::showFresh()
{
    // A window shown again (after a save that kept another user's change, or
    // as saved now) starts where a window opened on the case starts, or a
    // box unticked elsewhere would stay ticked here and be saved ticked.
    enablePasquillGroup(true);
    for (const char* box : kAccidentOptions) enable(box, true);
    for (const Switch& s : kSwitches) {
        untick(s.box);
        for (const char* name : {s.button, s.combo}) enable(name, true);
        control<ui::ValueComboBox>(s.combo)->setValue({});
    }
    for (const char* percent : kPercentEdits) {
        enable(percent, true);
        edit(percent)->clear();
    }
    for (const char* name : {"CPASQKAT", "PASQUILLBUTTON", "PASQUILLCOMBOBOX"}) enable(name, true);
    edit("CPASQKAT")->clear();
    control<ui::ValueComboBox>("PASQUILLCOMBOBOX")->setValue({});
}

void CaseFormWindow::applyState(const CaseState& c)
{
    setupMenu();
    showFresh();
    lists_.packages = c.packages;
    lists_.links = c.links;
    lists_.modes = c.modes;
    lists_.distances = c.distances;
    lists_.modeTexts = c.modeTexts;
    lists_.aggregateData = c.aggregateData;
    lists_.analysisText = c.analysisText;
    lists_.pasquillText = c.pasquillText;

    edit("CTITLE")->setText(shown(c.title));
    control<ui::ValueComboBox>("FORMCOMBOBOX")->setValue(ui::fromTable(c.form));
    control<ui::ValueComboBox>("PARAMETERCOMBOBOX")->setValue(ui::fromTable(c.parameterSet));
    control<QCheckBox>("EXCLUSIVCHECKBOX")->setChecked(c.exclusiveUse);
    edit("CTABSPY")->setText(shown(c.shipments));

    groups_.mode->setValue(c.aggregateData ? kAggregateValue : kLinkValue);
    showCaseType(c.aggregateData);
    setListBox(control<ui::ValueListBox>("LINKLISTBOX"), lists_.links);
    setListBox(control<ui::ValueListBox>("AGGREGATELISTBOX"), lists_.modeTexts);

    // A choice stored as no number presses no button, for Save and Generate
    // to refuse; the controls it rules are shown as for no data to load.
    const int iana = c.analysisButton.value_or(3);
    groups_.analysis->setValue(c.analysisText.empty() ? analysisValue(iana) : QString());
    if (iana == 1) {
        enablePasquillGroup(false);
        // The normal-mode box stays: normal transport has no accidents.
        for (const char* box : kAccidentOptions)
            if (QLatin1String(box) != QLatin1String("AGGREGATECHECKBOX")) enable(box, false);
    }

    const int ipsqb = c.pasquillText.empty() ? c.pasquillButton.value_or(2) : 0;
    groups_.pasquill->setValue(c.pasquillText.empty() ? pasquillValue(ipsqb) : QString());
    for (int i = 0; i < 6; ++i) {
        enable(kPercentEdits[i], ipsqb == 1);
        const std::string& stored = c.pasquillPercentText[i];
        if (ipsqb == 1)
            edit(kPercentEdits[i])
                ->setText(ui::fromTable(stored.empty() ? numbers::shortest(c.pasquillPercent[i]) : stored));
    }
    for (const char* name : {"CPASQKAT", "PASQUILLBUTTON", "PASQUILLCOMBOBOX"})
        if (ipsqb != 2) enable(name, false);
    if (ipsqb == 2) edit("CPASQKAT")->setText(shown(c.pasquillCategory));
    // A set the case does not use keeps its name, greyed, for Save to keep.
    control<ui::ValueComboBox>("PASQUILLCOMBOBOX")->setValue(ui::fromTable(c.pasquillSet));

    const std::pair<bool, const std::string*> picked[] = {
        {c.normalData, &c.normalSet},
        {c.accidentData, &c.accidentSet},
        {c.countryData, &c.countrySet},
        {c.economicData, &c.economicSet},
    };
    for (std::size_t i = 0; i < std::size(kSwitches); ++i) {
        const Switch& s = kSwitches[i];
        control<ui::ValueComboBox>(s.combo)->setValue(ui::fromTable(*picked[i].second));
        if (picked[i].first) {
            control<QCheckBox>(s.box)->setChecked(true);
        } else {
            enable(s.button, false);
            enable(s.combo, false);
        }
    }
    control<QCheckBox>("RESPCHECKBOX")->setChecked(c.respData);
    control<QCheckBox>("AEROSOLCHECKBOX")->setChecked(c.aerosolData);

    setListBox(control<ui::ValueListBox>("PACKAGELISTBOX"), lists_.packages);
}

void CaseFormWindow::buttonClick(const QString& name)
{
    for (const Switch& s : kSwitches) {
        if (name != QLatin1String(s.box)) continue;
        const bool on = control<QCheckBox>(s.box)->isChecked();
        enable(s.button, on);
        enable(s.combo, on);
        return;
    }
    if (name == QLatin1String("LINKRADIOBUTTON") || name == QLatin1String("AGGREGATERADIOBUTTON")) {
        const bool aggregate = name == QLatin1String("AGGREGATERADIOBUTTON");
        lists_.aggregateData = aggregate;
        showCaseType(aggregate);
        if (aggregate) enable("AGGREGATECOMBOBOX", true);
        return;
    }
    if (name == QLatin1String("IANA1RADIOBUTTON")) {
        enablePasquillGroup(false);
        for (const char* box : kAccidentOptions) {
            enable(box, false);
            untick(box);
        }
        for (const char* name : {"AGGREGATEBUTTON", "AGGREGATECOMBOBOX", "ACCIDENTBUTTON", "ACCIDENTCOMBOBOX",
                                 "ECONOMYBUTTON", "ECONOMYCOMBOBOX"})
            enable(name, false);
        return;
    }
    if (name == QLatin1String("IANA2RADIOBUTTON") || name == QLatin1String("IANA3RADIOBUTTON")) {
        // The buttons and combo boxes follow their box when it is next clicked.
        enablePasquillGroup(true);
        for (const char* box : kAccidentOptions) enable(box, true);
        return;
    }
    for (int i = 0; i <= 2; ++i) {
        if (name != QStringLiteral("IPSQB%1RADIOBUTTON").arg(i)) continue;
        for (const char* percent : kPercentEdits) enable(percent, i == 1);
        for (const char* other : {"CPASQKAT", "PASQUILLBUTTON", "PASQUILLCOMBOBOX"}) enable(other, i == 2);
        return;
    }
}

CaseEditWindow::CaseEditWindow(shell::VldxShellWindow& shell) : CaseFormWindow(shell, CaseWindow::Edit) {}

Status CaseEditWindow::setup(std::uint32_t recno)
{
    recno_ = recno;
    auto loaded = store::loadCase(mainServer(), recno);
    if (!loaded) return loaded.status();
    applyState(loaded.value());
    auto baseline = store::baselineOf(mainServer(), state());
    if (!baseline) return baseline.status();
    baseline_ = std::move(baseline.value());
    // A record of the older layout has no normal-mode flag; its stored set
    // name stands for a ticked box, whose combo box is then offered even in
    // a link case.
    const std::string flag = mainServer().getString("LUSERAGG");
    if (flag != "Y" && flag != "N" && loaded.value().normalData) enable("AGGREGATECOMBOBOX", true);
    return Status::ok();
}

void CaseEditWindow::showAsSavedNow()
{
    savedCopy_ = true;
    showsSavedCopy();
    makeReadOnly();
    // Another program's change is heard of by no broadcast: it shows when the user looks here again.
    connect(this, &QMdiSubWindow::aboutToActivate, this, [this] { showStored(); });
}

void CaseEditWindow::receiveBroadcastMessage(const QString& symbol)
{
    CaseFormWindow::receiveBroadcastMessage(symbol);
    if (savedCopy_ && ui::namesSymbol(symbol, QStringLiteral("FIXCASE"))) showStored();
}

void CaseEditWindow::showStored()
{
    if (isEnded()) return;
    const Status st = setup(recno_);
    // A deleted case is stored no more.
    if (st.code() == StatusCode::NotFound) {
        endWindow();
        return;
    }
    if (!st) bridge::showDatabaseError(this, st);
    makeReadOnly();
}

void CaseEditWindow::makeReadOnly()
{
    // Nothing here is saved: the user's values are in the user's own window.
    for (QLineEdit* e : widget()->findChildren<QLineEdit*>()) e->setReadOnly(true);
    for (QAbstractButton* b : widget()->findChildren<QAbstractButton*>())
        b->setEnabled(b->objectName() == QLatin1String("CANCELBUTTON"));
    for (QComboBox* c : widget()->findChildren<QComboBox*>()) c->setEnabled(false);
}

CaseNewWindow::CaseNewWindow(shell::VldxShellWindow& shell) : CaseFormWindow(shell, CaseWindow::New) {}

void CaseNewWindow::setup()
{
    applyState(store::newCase());
    // Unlike a loaded incident-free case, a new one offers no normal-mode data
    // until an analysis with accidents is chosen.
    enable("AGGREGATECHECKBOX", false);
}

}  // namespace vldx::cases
