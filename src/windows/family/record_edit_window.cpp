#include "windows/family/record_edit_window.h"

#include <QLineEdit>
#include <QPushButton>
#include <map>
#include <string>

#include "bridge/database_error_box.h"
#include "platform/ui/command_menu.h"
#include "platform/ui/data_form.h"
#include "shell/vldx_shell_menu.h"
#include "shell/vldx_shell_window.h"
#include "tables/table_server.h"
#include "windows/family/family_support.h"
#include "windows/family/record_order_mode.h"

namespace vldx::windows {

namespace menuid = shell::menuid;

namespace {
std::map<std::string, bool>& pendingFlags()
{
    static std::map<std::string, bool> flags;
    return flags;
}
}  // namespace

bool RecordEditWindow::broadcastPending(const std::string& editWindowClass) { return pendingFlags()[editWindowClass]; }

void RecordEditWindow::setBroadcastPending(const std::string& editWindowClass, bool pending)
{
    pendingFlags()[editWindowClass] = pending;
}

RecordEditWindow* RecordEditWindow::create(std::shared_ptr<const DataWindowDescription> description,
                                           shell::VldxShellWindow& shell)
{
    auto server = openWindowServer(*description, &shell);
    if (!server) return nullptr;
    return new RecordEditWindow(std::move(description), shell, std::move(server));
}

RecordEditWindow::RecordEditWindow(std::shared_ptr<const DataWindowDescription> description,
                                   shell::VldxShellWindow& shell, std::unique_ptr<tables::TableServer> server)
    : RecordFormWindow(description, shell, std::move(server), description->editWindowClass(), description->editWindow)
{
    connect(dataForm_, &ui::DataForm::fieldChanged, this, [this] { changeNoted(); });

    commands().declare(QStringLiteral("GOTOP"), [this] { goTop(); });
    commands().declare(QStringLiteral("SKIPPREVIOUS"), [this] { skipPrevious(); });
    commands().declare(QStringLiteral("SKIPNEXT"), [this] { skipNext(); });
    commands().declare(QStringLiteral("GOBOTTOM"), [this] { goBottom(); });
    commands().declare(QStringLiteral("EDITFIND"), [] {});
}

RecordEditWindow::~RecordEditWindow() = default;

bool RecordEditWindow::setup(std::uint32_t recno)
{
    Status st = selectWindowOrder(*server_, d_->editSelectsOrder);
    if (st) st = goToRecord(*server_, recno);
    // Without its record the window would show blanks, which an OK would write over it.
    if (!st) {
        reportTableFailure(this, *d_,
                           QStringLiteral("The record could not be read from the table %1; it cannot be opened."), st);
        return false;
    }
    // Another user's program deletes without a broadcast: a browser may still show the record.
    if (server_->isDeleted()) {
        reportDeleted(QStringLiteral("it cannot be opened"));
        return false;
    }
    dataForm_->showRecord();
    setUpChildMenu(*this, {menuid::kNew, menuid::kOpen, menuid::kCopyRecord, menuid::kDelete, menuid::kSaveCase},
                   ToolBar::On);
    focusFirstEdit();
    return true;
}

void RecordEditWindow::changeNoted() { setBroadcastPending(d_->editWindowClass(), true); }

void RecordEditWindow::recordLeft()
{
    if (!broadcastPending(d_->editWindowClass())) return;
    setBroadcastPending(d_->editWindowClass(), false);
    shell_.broadcastMessage(this, d_->broadcastSymbol);
}

bool RecordEditWindow::writeIfChanged()
{
    if (!dataForm_->isModified()) return true;
    changeNoted();
    return standsOnRecord() && checkEdits() && writeRecord();
}

bool RecordEditWindow::standsOnRecord()
{
    // A move whose way back failed too left the window on no record: its
    // blanks are checked and saved nowhere.
    if (!server_->isOpen() || !server_->eof()) return true;
    reportTableFailure(this, *d_, QStringLiteral("The record could not be written to the table %1."), Status::ok(),
                       QStringLiteral("The window stands on no record; move to one."));
    return false;
}

bool RecordEditWindow::writeRecord()
{
    const bool onRecord = server_->isOpen() && !server_->eof();
    // Nothing changed writes nothing, so no write is refused: a record
    // deleted meanwhile is looked for here instead. One found deleted by an
    // earlier refusal is read again too: another program may have recalled it.
    if (onRecord && (!dataForm_->isModified() || server_->isDeleted()) && !readAgain()) return false;
    // Still deleted: what is saved into it would reach no view.
    if (onRecord && server_->isDeleted()) {
        reportDeleted(QStringLiteral("it cannot be saved"));
        return false;
    }
    if (dataForm_->writeRecord()) return true;
    const Status& failure = dataForm_->writeStatus();
    if (failure.code() == StatusCode::Changed) {
        answerChangedRecord(failure);
        return false;
    }
    reportTableFailure(this, *d_, QStringLiteral("The record could not be written to the table %1."), failure,
                       failure.isOk() && !server_->isOpen() ? QStringLiteral("The table is closed.") : QString());
    return false;
}

bool RecordEditWindow::readAgain()
{
    const Status read = server_->skip(0);
    if (!read)
        reportTableFailure(this, *d_, QStringLiteral("The record could not be read again from the table %1."), read);
    return read.isOk();
}

void RecordEditWindow::answerChangedRecord(const Status& refusal)
{
    // Read again, the record is what the file holds now: what a further OK
    // checks the user's changed fields against.
    if (!readAgain()) return;
    if (server_->isDeleted()) {
        reportDeleted(QStringLiteral("it cannot be saved"));
        return;
    }
    // However often others change the record meanwhile, only a change of a
    // field the user changed too comes between the next OK and its write.
    dataForm_->writeOntoStored();
    if (bridge::askAfterDatabaseError(
            this, refusal,
            QStringLiteral("The record was changed by another user or window since it was opened; "
                           "your changes to the table %1 were not saved.")
                .arg(QString::fromStdString(d_->serverClass)),
            QStringLiteral("Show the record as it is now in a window of its own? Either way your values "
                           "stay here, and OK then saves only the fields you changed onto the record as it "
                           "is now: the other change stays in every other field."))) {
        openAsSavedNow();
    }
}

void RecordEditWindow::openAsSavedNow()
{
    RecordEditWindow* window = create(d_, shell_);
    if (!window) return;
    // Deleted while the user read the question: the box has said so.
    if (!window->setup(server_->recNo())) {
        delete window;
        return;
    }
    window->showAsSavedNow();
    shell_.addChildWindow(window);
}

void RecordEditWindow::showAsSavedNow()
{
    savedCopy_ = true;
    showsSavedCopy();
    // Nothing here is saved: the user's values are in the user's own window.
    for (const RecordFormEdit& e : built_.edits) e.edit->setReadOnly(true);
    if (built_.okButton) built_.okButton->setEnabled(false);
    for (const int id : {menuid::kGoTop, menuid::kSkipPrevious, menuid::kSkipNext, menuid::kGoBottom})
        childMenu()->disableItem(id);
    // Another program's change is heard of by no broadcast: it shows when the user looks here again.
    connect(this, &QMdiSubWindow::aboutToActivate, this, [this] { showStored(); });
}

void RecordEditWindow::receiveBroadcastMessage(const QString& symbol)
{
    if (ui::namesSymbol(symbol, d_->broadcastSymbol)) showStored();
}

void RecordEditWindow::showStored()
{
    if (isEnded() || !server_->isOpen()) return;
    if (!readAgain()) return;
    // A deleted record is stored no more.
    if (server_->isDeleted()) {
        endWindow();
        return;
    }
    dataForm_->showRecord();
}

void RecordEditWindow::okButton()
{
    if (savedCopy_ || !allowsChanges()) return;
    // A table that went away is reported by the write, so that the user's values are not dropped unseen.
    // Every check passes before anything is written; a failure keeps the window
    // open with the user's values.
    if (!standsOnRecord() || !checkEdits() || !writeRecord()) return;
    // Announced while the window is still there to be the sender.
    shell_.broadcastMessage(this, d_->broadcastSymbol);
    endWindow();
}

void RecordEditWindow::reportDeleted(const QString& consequence)
{
    bridge::showRecordDeleted(this, QString::fromStdString(d_->serverClass), consequence);
}

void RecordEditWindow::cancelButton()
{
    if (server_->isOpen()) dataForm_->undoAll();
    endWindow();
}

template <class Move>
void RecordEditWindow::move(Move step)
{
    // The record as saved now is one record.
    if (savedCopy_ || !server_->isOpen() || !writeIfChanged()) return;
    const std::uint32_t from = server_->recNo();
    Status moved = step(*server_);
    if (moved && server_->eof()) moved = server_->goBottom();
    if (moved && server_->bof()) moved = server_->goTop();
    if (!moved) {
        bridge::showDatabaseError(this, moved);
        if (inRecordOrder(*server_)) {
            // The index refused on the way: the window reads on from its record, in record order.
            if (selectWindowOrder(*server_, false)) (void)server_->goTo(from);
            followRecordOrder();
        } else {
            // Busy or unread on the way: the window stays on the record it
            // shows, rather than on blanks that an OK could not save.
            (void)server_->goTo(from);
        }
    }
    dataForm_->showRecord();
    recordLeft();
}

void RecordEditWindow::goTop()
{
    move([](tables::TableServer& t) { return t.goTop(); });
}

void RecordEditWindow::skipPrevious()
{
    move([](tables::TableServer& t) { return t.skip(-1); });
}

void RecordEditWindow::skipNext()
{
    move([](tables::TableServer& t) { return t.skip(1); });
}

void RecordEditWindow::goBottom()
{
    move([](tables::TableServer& t) { return t.goBottom(); });
}

}  // namespace vldx::windows
