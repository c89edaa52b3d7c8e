/*
 * Runs the one form shared by the new-case and edit-case windows. The constructor builds the form,
 * fills its combo boxes from tables and from the run's set names, and wires buttons and option
 * boxes to handlers. state() merges the controls with the window's own lists_ into a CaseState,
 * which Save Case hands to store::saveCase on the MAIN server together with baseline_, and
 * Generate hands to generateInputFile. Broadcasts keep the window current: a picker's symbol
 * appends the entries its list gained, and a table's symbol refills a combo while keeping the
 * user's choice. openCaseWindows and deliverPick let a picker add to the lists of every open case
 * window that takes picks.
 */
#include "cases/windows/case_form_window.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <functional>
#include <map>

#include "bridge/database_error_box.h"
#include "cases/store/case_lists.h"
#include "cases/store/case_load.h"
#include "cases/store/case_save.h"
#include "cases/viewer/generate_input_file.h"
#include "cases/windows/mode_picker.h"
#include "cases/windows/name_picker.h"
#include "platform/runtime/numbers.h"
#include "platform/ui/busy_pointer.h"
#include "platform/ui/field_rules.h"
#include "platform/ui/field_validator.h"
#include "platform/ui/radio_button_group.h"
#include "platform/ui/table_text.h"
#include "platform/ui/user_dialogs.h"
#include "platform/ui/value_combo_box.h"
#include "platform/ui/value_list_box.h"
#include "shell/run_globals.h"
#include "shell/vldx_shell_menu.h"
#include "shell/vldx_shell_window.h"
#include "shell/window_classes.h"
#include "tables/table_server.h"

namespace vldx::cases {

namespace {

// A combo box filled from a table and the broadcast symbol that refills it
// (none for FORM, which has no windows).
struct TableFill {
    // refill() skips an entry whose symbol is empty, so such a combo is filled only at
    // construction.
    const char* symbol;
    const char* combo;
    const char* table;
    const char* keyField;
};
// The constructor fills in this order, so the one box it shows names the earliest failing table
// here.
constexpr TableFill kTableFills[] = {
    {"PARAMETERS", "PARAMETERCOMBOBOX", "DBPARAM", "PARANAME"}, {"", "FORMCOMBOBOX", "FORM", "FORM"},
    {"ARATMZ", "ACCIDENTCOMBOBOX", "ARATMZ", "ACCNAME"},        {"COUNTRY", "COUNTRYCOMBOBOX", "COUNTRY", "COUNNAME"},
    {"ECONOMIC", "ECONOMYCOMBOBOX", "ECONOMIC", "ECONNAME"},
};

struct DataSetButton {
    const char* button;
    const char* browser;
};
// Maps each data-set button to the browser class it opens; browserOf searches it linearly and
// connectControls uses it to route clicks.
constexpr DataSetButton kDataSetButtons[] = {
    {"PARAMBUTTON", "PARAMBROWSER"},     {"COUNTRYBUTTON", "COUNTRYBROWSER"},  {"PASQUILLBUTTON", "PASQUILLBROWSER"},
    {"ACCIDENTBUTTON", "ARATMZBROWSER"}, {"ECONOMYBUTTON", "ECONOMICBROWSER"}, {"AGGREGATEBUTTON", "NORMALBROWSER"},
};

std::string tableText(const QString& text) { return ui::toTable(text); }

// A picker that has no table is deleted before it is shown; otherwise the shell takes it through
// addChildWindow.
void openPicker(shell::VldxShellWindow& shell, NamePicker::Kind kind)
{
    auto* picker = new NamePicker(shell, kind);
    picker->setup();
    // Its box told why; an empty window would add nothing to it.
    if (!picker->hasTable()) {
        delete picker;
        return;
    }
    shell.addChildWindow(picker);
}

// "the table MAIN", "the tables MAIN and MAINPACK", "the tables MAIN, MAINPACK and MAINLINK".
QString tablesSaid(const std::vector<std::string>& tables)
{
    QString said = tables.size() == 1 ? QStringLiteral("the table ") : QStringLiteral("the tables ");
    for (std::size_t i = 0; i < tables.size(); ++i) {
        // With three names, i = 1 adds ", " and i = 2, the last, adds " and ", giving "A, B and
        // C"; one name gets no separator.
        if (i > 0) said += i + 1 == tables.size() ? QStringLiteral(" and ") : QStringLiteral(", ");
        said += QString::fromStdString(tables[i]);
    }
    return said;
}

// How far a save that failed part way came, as the box tells it.
QString howFar(const store::SaveResult& r)
{
    // Nothing saved yet: only the unsaved list is named; otherwise both lists are.
    if (r.savedTables.empty())
        return QStringLiteral("your changes to %1 were not saved").arg(tablesSaid(r.unsavedTables));
    return QStringLiteral("your changes to %1 were saved, those to %2 were not")
        .arg(tablesSaid(r.savedTables), tablesSaid(r.unsavedTables));
}

}  // namespace

// main_ holds either the opened MAIN server or the reason it failed; code that uses the server
// checks it first or goes through mainServer().
CaseFormWindow::CaseFormWindow(shell::VldxShellWindow& shell, CaseWindow kind)
    : shell_(shell), kind_(kind), form_(new QWidget), main_(tables::makeServer("MAIN"))
{
    const bool isNew = kind == CaseWindow::New;
    setObjectName(isNew ? QStringLiteral("CASENEWWINDOW") : QStringLiteral("CASEEDITWINDOW"));
    setWindowTitle(isNew ? QStringLiteral("New Case") : QStringLiteral("Edit a Case"));
    setAccessibleName(windowTitle());
    // groups_ holds the analysis, Pasquill and mode radio groups that state() and choicesMade()
    // read.
    groups_ = buildCaseForm(form_, kind);
    // One box for the window, of the first list that could not be filled: a
    // box per table would repeat the advice that one Reindex All Files follows.
    Status filled;
    for (const TableFill& f : kTableFills) {
        const Status st = fillFromTable(control<ui::ValueComboBox>(f.combo), f.table, f.keyField);
        // Only the first failing status is kept; later failures leave it unchanged.
        if (filled && !st) filled = st;
    }
    (void)bridge::databaseOk(this, filled);
    // These two combos come from the run's cached name lists, not from a table, so their fill
    // cannot fail here.
    fillFromNames(control<ui::ValueComboBox>("AGGREGATECOMBOBOX"), shell::caseLists().normalSetNames);
    fillFromNames(control<ui::ValueComboBox>("PASQUILLCOMBOBOX"), shell::caseLists().pasquillSetNames);
    setForm(form_);
    setChildMenu(new shell::VldxChildMenu);
    // lists_ is the window's own list store and carries its kind, which pickers see through
    // lists().
    lists_.window = kind;
    connectControls();
    // A case record the window's failed save left blank is no case to leave
    // behind; where it stays, the user learns why the case browser lists a
    // case without a title. The window is gone: the shell owns the box.
    connect(this, &ui::ChildWindow::closed, this, [this] {
        // Nothing to drop when no save was tried (no baseline) or MAIN never opened.
        if (!baseline_ || !main_) return;
        if (const Status st = store::dropUnwritten(mainServer(), *baseline_); !st)
            bridge::showDatabaseError(&shell_, st,
                                      QStringLiteral("The blank case record that the failed save added could not be "
                                                     "removed from the table MAIN; the case browser lists it as a "
                                                     "case without a title."));
    });
    // A data-set button whose browser is not there yet stays disabled.
    for (const DataSetButton& b : kDataSetButtons) enable(b.button, true);
}

CaseFormWindow::~CaseFormWindow() = default;

QLineEdit* CaseFormWindow::edit(const char* name) const { return control<QLineEdit>(name); }

void CaseFormWindow::connectControls()
{
    // Buttons found in this map get their handler; other buttons get dataSetButton only when
    // browserOf knows them, and the rest stay unconnected.
    const std::map<QString, std::function<void()>> buttons = {
        {QStringLiteral("OKBUTTON"), [this] { okButton(); }},
        {QStringLiteral("CASEBUTTON"), [this] { caseButton(); }},
        {QStringLiteral("CANCELBUTTON"), [this] { cancelButton(); }},
        {QStringLiteral("ADDPACKAGEBUTTON"), [this] { addPackageButton(); }},
        {QStringLiteral("ADDLINKBUTTON"), [this] { addLinkButton(); }},
        {QStringLiteral("DELETEPACKAGEBUTTON"), [this] { deletePackageButton(); }},
        {QStringLiteral("DELETELINKBUTTON"), [this] { deleteLinkButton(); }},
    };
    for (QPushButton* b : form_->findChildren<QPushButton*>()) {
        const QString name = b->objectName();
        const auto it = buttons.find(name);
        if (it != buttons.end())
            connect(b, &QPushButton::clicked, this, it->second);
        else if (!browserOf(name).isEmpty())
            connect(b, &QPushButton::clicked, this, [this, name] { dataSetButton(name); });
    }
    // Only the user's clicks run the rules; setting a box in code does not.
    for (QCheckBox* b : form_->findChildren<QCheckBox*>())
        connect(b, &QCheckBox::clicked, this, [this, b] { buttonClick(b->objectName()); });
    for (QRadioButton* b : form_->findChildren<QRadioButton*>())
        connect(b, &QRadioButton::clicked, this, [this, b] { buttonClick(b->objectName()); });
    // Escape ends the window, as the dialog's cancel command does.
    leaveOnEscape([this] { endWindow(); });
}

void CaseFormWindow::setupMenu()
{
    using namespace shell::menuid;
    // These record moves and record commands are disabled for the case windows.
    ui::CommandMenu* menu = childMenu();
    for (int id :
         {kGoTop, kSkipPrevious, kSkipNext, kGoBottom, kNew, kOpen, kCopyRecord, kDelete, kPrintRecords, kSaveCase})
        menu->disableItem(id);
}

QString CaseFormWindow::browserOf(const QString& buttonName)
{
    for (const DataSetButton& b : kDataSetButtons)
        if (buttonName == QLatin1String(b.button)) return QString::fromLatin1(b.browser);
    return {};
}

CaseState CaseFormWindow::state() const
{
    // Starting from lists_ carries the package, link and mode lists and the stored texts; the
    // lines below overwrite every field the controls hold.
    CaseState c = lists_;
    c.window = kind_;
    auto combo = [this](const char* name) { return tableText(control<ui::ValueComboBox>(name)->value()); };
    auto ticked = [this](const char* name) { return control<QCheckBox>(name)->isChecked(); };
    c.title = tableText(edit("CTITLE")->text());
    c.form = combo("FORMCOMBOBOX");
    c.parameterSet = combo("PARAMETERCOMBOBOX");
    c.shipments = tableText(edit("CTABSPY")->text());
    c.normalSet = combo("AGGREGATECOMBOBOX");
    c.accidentSet = combo("ACCIDENTCOMBOBOX");
    c.countrySet = combo("COUNTRYCOMBOBOX");
    c.economicSet = combo("ECONOMYCOMBOBOX");
    c.pasquillSet = combo("PASQUILLCOMBOBOX");
    c.pasquillCategory = tableText(edit("CPASQKAT")->text());

    // The pressed button's value is looked up among values 1 to 3; if the group value matches
    // analysisValue(2), analysisButton becomes 2. If none match, it stays empty.
    c.analysisButton.reset();
    for (int i = 1; i <= 3; ++i)
        if (groups_.analysis->value() == analysisValue(i)) c.analysisButton = i;
    // Pasquill buttons count from 0, so the loop runs over 0 to 2.
    c.pasquillButton.reset();
    for (int i = 0; i <= 2; ++i)
        if (groups_.pasquill->value() == pasquillValue(i)) c.pasquillButton = i;
    // A stored text survives only while no button is pressed; choicesMade() refuses to save or
    // generate while one survives.
    if (c.analysisButton) c.analysisText.clear();
    if (c.pasquillButton) c.pasquillText.clear();
    c.aggregateData = groups_.mode->value() == kAggregateValue;

    c.exclusiveUse = ticked("EXCLUSIVCHECKBOX");
    c.normalData = ticked("AGGREGATECHECKBOX");
    c.accidentData = ticked("ACCIDENTCHECKBOX");
    c.respData = ticked("RESPCHECKBOX");
    c.aerosolData = ticked("AEROSOLCHECKBOX");
    c.countryData = ticked("COUNTRYCHECKBOX");
    c.economicData = ticked("ECONOMYCHECKBOX");
    // Read as the edit's check reads it, white space around it trimmed away.
    for (int i = 0; i < 6; ++i)
        c.pasquillPercent[i] = numbers::val(ui::trimNumber(ui::toTable(edit(kPercentEdits[i])->text())));
    return c;
}

void CaseFormWindow::showPasquillPercent(const std::array<double, 6>& percent)
{
    // shortest() gives the shortest text for each value before it is converted back to the edit's
    // text.
    for (int i = 0; i < 6; ++i) edit(kPercentEdits[i])->setText(ui::fromTable(numbers::shortest(percent[i])));
}

// Checks the analysis and Pasquill choices in that order and stops at the first one still holding
// a stored text. Its group's frame title, minus a trailing ':', names the field in the box, and
// the group's first button takes focus so the user can pick one.
bool CaseFormWindow::choicesMade()
{
    const CaseState c = state();
    const struct {
        const std::string& text;
        ui::RadioButtonGroup* group;
        const char* field;
        QString first;
    } choices[] = {
        {c.analysisText, groups_.analysis, "IANA", analysisValue(1)},
        {c.pasquillText, groups_.pasquill, "IPSQB", pasquillValue(0)},
    };
    for (const auto& choice : choices) {
        if (choice.text.empty()) continue;
        QString label = choice.group->frame()->title();
        if (label.endsWith(QLatin1Char(':'))) label.chop(1);
        ui::showValidationError(this, QStringLiteral("The field %1 (%2) holds \"%3\", which is none of its choices: "
                                                     "choose one.")
                                          .arg(label, QLatin1String(choice.field), ui::fromTable(choice.text)));
        choice.group->button(choice.first)->setFocus();
        return false;
    }
    return true;
}

void CaseFormWindow::okButton()
{
    // Edits that cannot be stored and unmade choices both stop the save before any write.
    if (!ui::editsStorable(this, form_) || !choicesMade()) return;
    ui::BusyPointer busy(this);
    const store::AskFn ask = [this](const Message& m) { return ui::showMessage(this, m) == ui::AnswerYes; };
    // A new-case window gets a baseline here, so that a save of it that
    // stops part way can be finished by the next.
    if (!baseline_) baseline_.emplace();
    // merge is read before saveCase, which gets the baseline by pointer and may change it.
    const bool merging = baseline_->merge;
    const store::SaveResult r = store::saveCase(mainServer(), state(), ask, &*baseline_);
    // The finished message is shown before the outcome is handled, whatever that outcome is.
    if (r.finished) ui::showMessage(this, *r.finished);
    switch (r.outcome) {
    case store::SaveOutcome::Saved:
        // What the other user changed, and the window did not, is now
        // stored: the window shows the case as saved.
        if (merging) reloadSaved();
        shell_.broadcastMessage(this, QStringLiteral("FIXCASE"));
        // The record number is passed only when a callback is set, MAIN opened, and the server
        // stands on a record.
        if (onSaved_ && main_ && !mainServer().eof()) onSaved_(mainServer().recNo());
        break;
    case store::SaveOutcome::Declined:
        break;
    case store::SaveOutcome::Refused:
        ui::showMessage(this, *r.message);
        break;
    case store::SaveOutcome::Failed:
        // A changed case goes to answerChangedCase. Otherwise, when some tables stayed unsaved,
        // the box says how far the save came; failing both, it shows the bare status.
        if (r.status.code() == StatusCode::Changed) {
            answerChangedCase(r);
        } else if (!r.unsavedTables.empty()) {
            QString lead = howFar(r) + QLatin1Char('.');
            // howFar starts in lower case; "your changes to ..." becomes "Your changes to ...".
            lead[0] = lead[0].toUpper();
            bridge::showDatabaseError(this, r.status, lead,
                                      QStringLiteral("Press Save Case again, once the cause above is put right, to "
                                                     "finish saving the case."));
        } else {
            bridge::showDatabaseError(this, r.status);
        }
        break;
    }
}

void CaseFormWindow::answerChangedCase(const store::SaveResult& refusal)
{
    // The user's values stay in this window whatever the answer; the stored
    // case opens beside it on request. A change met after the save's first
    // write leaves what it wrote stored.
    const std::uint32_t recno = mainServer().recNo();
    const QString changed = QStringLiteral("The case was changed by another user or window since it was opened; ");
    // If the user declines, nothing is opened and the user's values remain in this window.
    if (!bridge::askAfterDatabaseError(
            this, refusal.status,
            refusal.unsavedTables.empty() ? changed + QStringLiteral("your changes to the table MAIN were not saved.")
                                          : changed + howFar(refusal) + QLatin1Char('.'),
            QStringLiteral("Show the case as it is now in a window of its own? Either way your values stay here, "
                           "and Save Case then stores only what you changed onto the case as it is now: the other "
                           "change stays in everything else.")))
        return;
    // The stored-case window is deleted if its setup fails; otherwise it is made a read-only copy
    // before the shell shows it.
    auto* window = new CaseEditWindow(shell_);
    if (!bridge::databaseOk(this, window->setup(recno))) {
        delete window;
        return;
    }
    window->showAsSavedNow();
    shell_.addChildWindow(window);
}

void CaseFormWindow::reloadSaved()
{
    // Reloads the MAIN record the server stands on after the save; on failure the old baseline
    // stays.
    auto loaded = store::loadCase(mainServer(), mainServer().recNo());
    if (!loaded) {
        bridge::showDatabaseError(this, loaded.status());
        return;
    }
    // Controls are filled first because the new baseline is built from state(), which reads them.
    applyState(loaded.value());
    auto renewed = store::baselineOf(mainServer(), state());
    if (!renewed) {
        bridge::showDatabaseError(this, renewed.status());
        return;
    }
    baseline_ = std::move(renewed.value());
}

void CaseFormWindow::caseButton()
{
    // Same checks as Save; the generator gets a callback so its fallback stability frequencies
    // appear in the six percent edits.
    if (!ui::editsStorable(this, form_) || !choicesMade()) return;
    generateInputFile(
        shell_, state(), [this](const std::array<double, 6>& percent) { showPasquillPercent(percent); }, this);
}

void CaseFormWindow::addPackageButton() { openPicker(shell_, NamePicker::Package); }

void CaseFormWindow::addLinkButton()
{
    // A non-aggregate case adds links from the LINK picker; an aggregate case adds modes with
    // distances through ModePicker, which is shown without a table check.
    if (!lists_.aggregateData) {
        openPicker(shell_, NamePicker::Link);
        return;
    }
    auto* picker = new ModePicker(shell_);
    picker->setup();
    shell_.addChildWindow(picker);
}

void CaseFormWindow::deletePackageButton()
{
    auto* box = control<ui::ValueListBox>("PACKAGELISTBOX");
    // The box counts from 0 and the store counts from 1: the third row is position 2, passed as 3
    // and removed at 2.
    const int selected = box->selectedPosition() + 1;
    const store::RemoveOutcome r = store::removePackage(lists_, selected);
    if (r.message) ui::showMessage(this, *r.message);
    // The row is removed only when the store removed the entry, keeping the box and lists_ in
    // step.
    if (r.removed) box->removeAt(selected - 1);
}

void CaseFormWindow::deleteLinkButton()
{
    // The box follows the case type, as removeLinkOrMode does with lists_.
    auto* box = control<ui::ValueListBox>(lists_.aggregateData ? "AGGREGATELISTBOX" : "LINKLISTBOX");
    const int selected = box->selectedPosition() + 1;
    const store::RemoveOutcome r = store::removeLinkOrMode(lists_, selected);
    if (r.message) ui::showMessage(this, *r.message);
    if (r.removed) box->removeAt(selected - 1);
}

void CaseFormWindow::dataSetButton(const QString& buttonName)
{
    const QString browser = browserOf(buttonName);
    // Opens only when the browser class is registered; an unknown button name gives an empty
    // browser and does nothing.
    if (!browser.isEmpty() && shell::windowClasses().has(browser)) shell_.openBrowser(browser);
}

void CaseFormWindow::setListBox(ui::ValueListBox* box, const std::vector<std::string>& entries)
{
    box->clear();
    catchUp(box, entries);
}

void CaseFormWindow::catchUp(ui::ValueListBox* box, const std::vector<std::string>& entries)
{
    // The box is taken to hold the first count() entries already. With 2 rows and 3 entries, only
    // entries[2] is added, as both value and text.
    for (std::size_t i = static_cast<std::size_t>(box->count()); i < entries.size(); ++i)
        box->addValueItem(ui::fromTable(entries[i]), ui::fromTable(entries[i]));
}

void CaseFormWindow::receiveBroadcastMessage(const QString& symbol)
{
    // The symbol is compared after bareSymbol, in the same form as kTableFills and the names
    // below.
    const QString s = ui::bareSymbol(symbol);
    if (s == QLatin1String("PACKAGEIN"))
        catchUp(control<ui::ValueListBox>("PACKAGELISTBOX"), lists_.packages);
    else if (s == QLatin1String("LINKIN"))
        catchUp(control<ui::ValueListBox>("LINKLISTBOX"), lists_.links);
    else if (s == QLatin1String("MODEIN"))
        catchUp(control<ui::ValueListBox>("AGGREGATELISTBOX"), lists_.modeTexts);
    else
        refill(s);
}

void CaseFormWindow::refill(const QString& symbol)
{
    ui::ValueComboBox* combo = nullptr;
    std::function<void()> fill;
    for (const TableFill& f : kTableFills) {
        // The last matching table entry supplies the combo and its fill; NORMAL and PASQUILL are
        // handled after the loop.
        if (*f.symbol == '\0' || symbol != QLatin1String(f.symbol)) continue;
        combo = control<ui::ValueComboBox>(f.combo);
        fill = [combo, f] { (void)bridge::databaseOk(combo, fillFromTable(combo, f.table, f.keyField)); };
    }
    // The shell's broadcast has rebuilt the run's list of these already.
    if (symbol == QLatin1String("NORMAL")) {
        combo = control<ui::ValueComboBox>("AGGREGATECOMBOBOX");
        fill = [combo] { fillFromNames(combo, shell::caseLists().normalSetNames); };
    } else if (symbol == QLatin1String("PASQUILL")) {
        combo = control<ui::ValueComboBox>("PASQUILLCOMBOBOX");
        fill = [combo] { fillFromNames(combo, shell::caseLists().pasquillSetNames); };
    }
    // A symbol this window does not use leaves combo null and changes nothing.
    if (!combo) return;
    // The user's choice survives the refill, so that a save after another
    // window's change does not lose it.
    const QString chosen = combo->value();
    combo->clearItems();
    fill();
    // The choice is set back after the fill.
    combo->setValue(chosen);
}

std::vector<CaseFormWindow*> openCaseWindows(const shell::VldxShellWindow& shell)
{
    std::vector<CaseFormWindow*> found;
    for (ui::ChildWindow* w : shell.getChildWindows())
        if (auto* c = dynamic_cast<CaseFormWindow*>(w); c && !c->isEnded() && c->takesPicks()) found.push_back(c);
    return found;
}

void deliverPick(QWidget* picker, shell::VldxShellWindow& shell, const QString& added,
                 const std::function<store::PickOutcome(std::span<CaseState* const>)>& pick)
{
    std::vector<CaseState*> lists;
    // Pointers to each window's own lists go to pick, so a store function can add the choice to
    // several windows at once.
    for (CaseFormWindow* w : openCaseWindows(shell)) lists.push_back(&w->lists());
    const store::PickOutcome r = pick(lists);
    if (r.message) ui::showMessage(picker, *r.message);
    // The broadcast comes from the picker and only when some window took the choice, so case
    // windows call catchUp only for real additions.
    if (!r.addedTo.empty()) shell.broadcastMessage(picker, added);
}

}  // namespace vldx::cases
