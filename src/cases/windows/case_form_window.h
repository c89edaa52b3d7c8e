#pragma once
// The two case windows, CASEEDITWINDOW on a stored case and CASENEWWINDOW for
// a new one: one form, one set of rules, and the window's own case lists.
//
// Each window keeps its own lists (packages, links, modes); a picker adds to
// the lists of every open case window, and Save and Generate use the
// window's own. The options live in the controls until Save writes them: no
// click changes a stored case.

#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cases/case_state.h"
#include "cases/store/case_lists.h"
#include "cases/store/case_save.h"
#include "cases/windows/case_form.h"
#include "platform/runtime/status.h"
#include "platform/ui/child_window.h"

class QAbstractButton;
class QLabel;
class QLineEdit;

namespace vldx::shell {
class VldxShellWindow;
}
namespace vldx::tables {
class TableServer;
}
namespace vldx::ui {
class ValueListBox;
}

namespace vldx::cases {

class CaseFormWindow : public ui::ChildWindow {
    Q_OBJECT
public:
    ~CaseFormWindow() override;

    // What the generator reads: the controls as they stand and the window's
    // own lists.
    CaseState state() const;
    // The window's own lists (packages, links, modes with distances and
    // texts) and its case type; the pickers add to them.
    CaseState& lists() { return lists_; }
    const CaseState& lists() const { return lists_; }

    // Buttons, by their names.
    void okButton();
    void caseButton();
    void cancelButton() { endWindow(); }
    void addPackageButton();
    void addLinkButton();
    void deletePackageButton();
    void deleteLinkButton();
    // PARAMBUTTON and the other data-set buttons: opens the table's browser.
    void dataSetButton(const QString& buttonName);

    // After the generator fell back to stability frequencies.
    void showPasquillPercent(const std::array<double, 6>& percent);
    // Told the MAIN record of each case Save Case stores, once #FIXCASE is
    // out: the browser that opened a new-case window shows and selects it.
    void setOnSaved(std::function<void(std::uint32_t)> onSaved) { onSaved_ = std::move(onSaved); }

    bool receivesBroadcasts() const override { return true; }
    void receiveBroadcastMessage(const QString& symbol) override;

    // False in the window of a case as saved now: it shows what is stored.
    virtual bool takesPicks() const { return true; }

    // The browser class a data-set button opens; "" for other names.
    static QString browserOf(const QString& buttonName);

protected:
    CaseFormWindow(shell::VldxShellWindow& shell, CaseWindow kind);

    // Shows a case in the controls and takes its lists (set-up).
    void applyState(const CaseState& c);
    tables::TableServer& mainServer() { return *main_.value(); }
    // Enables a control; a data-set button only while its browser exists.
    void enable(const char* name, bool on);

private:
    template <class T>
    T* control(const char* name) const
    {
        return form_->findChild<T*>(QLatin1String(name));
    }
    QLineEdit* edit(const char* name) const;

    void connectControls();
    void setupMenu();
    // A click on a check box or radio button: the option rules.
    void buttonClick(const QString& name);
    void enablePasquillGroup(bool on);
    // False, after a "Validation Error!" box naming the field and its text,
    // while a choice another program stored as no number is not replaced by
    // a pressed button (see CaseState::analysisText).
    bool choicesMade();
    // The option controls as construction leaves them: enabled, unticked, empty.
    void showFresh();
    void untick(const char* name);
    void showCaseType(bool aggregate);
    void setListBox(ui::ValueListBox* box, const std::vector<std::string>& entries);
    // Adds to a list box the entries its list gained (after a picker's broadcast).
    void catchUp(ui::ValueListBox* box, const std::vector<std::string>& entries);
    void refill(const QString& symbol);
    // A save refused because another user or window changed the case since
    // the window read it: says so and offers the stored case.
    void answerChangedCase(const store::SaveResult& refusal);
    // After a save that kept another user's change: the case as stored.
    void reloadSaved();

    shell::VldxShellWindow& shell_;
    CaseWindow kind_;
    QWidget* form_;
    CaseFormGroups groups_;
    // Kept though its file did not open: a save or a load tells why.
    Result<std::unique_ptr<tables::TableServer>> main_;
    CaseState lists_;
    std::function<void(std::uint32_t)> onSaved_;

protected:
    // The stored case an edit window shows (case_save.h); in a new one, none
    // until its first Save.
    std::optional<store::CaseBaseline> baseline_;
};

class CaseEditWindow : public CaseFormWindow {
    Q_OBJECT
public:
    explicit CaseEditWindow(shell::VldxShellWindow& shell);
    // Loads the case of MAIN record `recno`. Not ok when there is none (a
    // deleted case or the end of the table) or a table of the case cannot be
    // opened or read: the window is not to be shown.
    Status setup(std::uint32_t recno);

    // Makes the window the case as it is stored now, opened beside the
    // user's own after another change: read-only under a caption that says
    // so, shown afresh after every save of a case and whenever the user comes
    // back to it; it ends when the case is deleted.
    void showAsSavedNow();
    void receiveBroadcastMessage(const QString& symbol) override;
    bool takesPicks() const override { return !savedCopy_; }

private:
    void showStored();
    void makeReadOnly();

    std::uint32_t recno_ = 0;
    bool savedCopy_ = false;
};

class CaseNewWindow : public CaseFormWindow {
    Q_OBJECT
public:
    explicit CaseNewWindow(shell::VldxShellWindow& shell);
    // An empty link case for incident-free analysis with default Pasquill data.
    void setup();
};

// The case windows open in the shell that take picks, in registration order.
std::vector<CaseFormWindow*> openCaseWindows(const shell::VldxShellWindow& shell);

// A picker's Select or Add: `pick` hands the choice to the lists of those
// windows, its refusal is shown over `picker`, and the case windows hear
// `added` when any of them took it.
void deliverPick(QWidget* picker, shell::VldxShellWindow& shell, const QString& added,
                 const std::function<store::PickOutcome(std::span<CaseState* const>)>& pick);

}  // namespace vldx::cases
