#include "windows/family/record_new_window.h"

#include <QLineEdit>
#include <algorithm>

#include "bridge/database_error.h"
#include "bridge/database_error_box.h"
#include "bridge/table_record_cursor.h"
#include "platform/runtime/text.h"
#include "platform/ui/data_form.h"
#include "platform/ui/table_text.h"
#include "shell/vldx_shell_menu.h"
#include "shell/vldx_shell_window.h"
#include "tables/table_server.h"
#include "windows/family/family_support.h"
#include "windows/family/record_order_mode.h"

namespace vldx::windows {

namespace menuid = shell::menuid;

namespace {
// Whether the control's name is one of `names`, without regard to case.
bool named(const std::vector<std::string>& names, const FormControl& control)
{
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& n) { return text::sameLetters(n, control.name); });
}
}  // namespace

RecordNewWindow* RecordNewWindow::create(std::shared_ptr<const DataWindowDescription> description,
                                         shell::VldxShellWindow& shell)
{
    auto server = openWindowServer(*description, &shell);
    if (!server) return nullptr;
    return new RecordNewWindow(std::move(description), shell, std::move(server));
}

// The form gives the edits their pictures and checks and puts their values
// into the record OK appends; it never shows a record: setup() fills the
// edits.
RecordNewWindow::RecordNewWindow(std::shared_ptr<const DataWindowDescription> description,
                                 shell::VldxShellWindow& shell, std::unique_ptr<tables::TableServer> server)
    : RecordFormWindow(description, shell, std::move(server), description->newWindowClass(), description->newWindow)
{}

RecordNewWindow::~RecordNewWindow() = default;

bool RecordNewWindow::isNumeric(const RecordFormEdit& e) const
{
    return cursor_->isNumeric(server_->fieldPos(e.control->field));
}

void RecordNewWindow::empty(const RecordFormEdit& e)
{
    e.edit->setText(isNumeric(e) ? QStringLiteral("0") : QString());
}

void RecordNewWindow::setup(std::optional<std::uint32_t> recno)
{
    setUpChildMenu(*this,
                   {menuid::kGoTop, menuid::kSkipPrevious, menuid::kSkipNext, menuid::kGoBottom, menuid::kNew,
                    menuid::kOpen, menuid::kCopyRecord, menuid::kDelete, menuid::kSaveCase},
                   ToolBar::Off);
    Status st;
    if (recno) {
        st = selectWindowOrder(*server_, true);
        if (st) st = goToRecord(*server_, *recno);
        // A copy of a record that could not be read, or is gone, would be a copy of blanks.
        if (!st) bridge::showDatabaseError(this, st);
    }
    if (!recno || !st) {
        cWhat_ = QStringLiteral("N");
        for (const RecordFormEdit& e : built_.edits) empty(e);
    } else {
        cWhat_ = QStringLiteral("C");
        for (const RecordFormEdit& e : built_.edits) {
            if (named(d_->copyModeLeavesEmpty, *e.control)) {
                empty(e);
                continue;
            }
            e.edit->setText(ui::shownField(server_->getString(e.control->field), isNumeric(e)));
        }
    }
    focusFirst();
}

void RecordNewWindow::focusFirst()
{
    QLineEdit* target = d_->newWindowFocus.empty() ? nullptr : built_.edit(d_->newWindowFocus);
    if (target)
        target->setFocus();
    else
        focusFirstEdit();
}

void RecordNewWindow::okButton()
{
    if (!server_->isOpen() || !allowsChanges() || !checkEdits() || !appendRecord()) return;
    const std::uint32_t added = server_->recNo();
    // Announced while the window is still there to be the sender.
    shell_.broadcastMessage(this, d_->broadcastSymbol);
    if (onAdded_) onAdded_(added);
    if (cWhat_ != QLatin1String("N")) {
        endWindow();
        return;
    }
    for (const RecordFormEdit& e : built_.edits)
        if (!named(d_->newModeKeeps, *e.control)) empty(e);
    if (d_->focusAfterNewModeReset) focusFirst();
    update();
}

// Appends a record holding the edits' values, each stored as its edit shows
// it. When any step fails the record is taken back again, so that no blank
// or half-filled record stays; a refused first write has left it marked
// deleted already, and says so.
bool RecordNewWindow::appendRecord()
{
    Status st = server_->append();
    const bool appended = st.isOk();
    if (st.isOk() && !dataForm_->putValues()) st = dataForm_->writeStatus();
    if (st.isOk()) st = server_->commit();
    if (st.isOk()) return true;
    Status undone;
    if (appended && !server_->eof() && !server_->isDeleted()) {
        undone = server_->deleteRecord();
        if (undone) undone = server_->commit();
    }
    reportTableFailure(this, *d_, QStringLiteral("The record could not be added to the table %1."), st, {},
                       {undone, "The record added could not be taken back: "});
    return false;
}

}  // namespace vldx::windows
