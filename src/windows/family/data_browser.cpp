#include "windows/family/data_browser.h"

#include <QCloseEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "bridge/database_error.h"
#include "bridge/database_error_box.h"
#include "bridge/field_spec_binding.h"
#include "bridge/table_record_cursor.h"
#include "platform/runtime/process.h"
#include "platform/ui/browse_view.h"
#include "platform/ui/dialog_units.h"
#include "platform/ui/form_builder.h"
#include "platform/ui/user_dialogs.h"
#include "shell/vldx_shell_menu.h"
#include "shell/vldx_shell_window.h"
#include "tables/report_print.h"
#include "tables/table_server.h"
#include "windows/family/family_support.h"
#include "windows/family/key_delete.h"
#include "windows/family/record_edit_window.h"
#include "windows/family/record_new_window.h"
#include "windows/family/record_order_mode.h"

namespace vldx::windows {

namespace menuid = shell::menuid;

DataBrowser* DataBrowser::create(std::shared_ptr<const DataWindowDescription> description,
                                 shell::VldxShellWindow& shell)
{
    auto server = openWindowServer(*description, &shell);
    if (!server) return nullptr;
    tellRecordOrder(&shell, *description, *server);
    auto* browser = new DataBrowser(std::move(description), shell, std::move(server));
    browser->setup();
    return browser;
}

DataBrowser::DataBrowser(std::shared_ptr<const DataWindowDescription> description, shell::VldxShellWindow& shell,
                         std::unique_ptr<tables::TableServer> server)
    : d_(std::move(description)), shell_(shell), server_(std::move(server)),
      cursor_(std::make_unique<bridge::TableRecordCursor>(*server_))
{
    setObjectName(QString::fromStdString(d_->browserClass()));
    setWindowTitle(captionFor(d_->browserCaption, *server_));

    content_ = new QWidget;
    ui::FormBuilder builder(content_);
    builder.setFormSize(d_->browserWidthUnits, d_->browserHeightUnits);
    subForm_ = new QWidget(content_);
    subForm_->setObjectName(QString::fromStdString(d_->subFormClass()));
    std::vector<ui::BrowseColumn> columns = d_->columns;
    bridge::markKeyColumns(columns, server_->description());
    view_ = new ui::BrowseView(*cursor_, std::move(columns), subForm_);
    view_->setAccessibleName(d_->browserCaption);
    auto* inner = new QVBoxLayout(subForm_);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(view_);
    // A failed read of the view is told in a box. An index refused at one
    // turns the browser to record order once the view's read is over; the
    // reads left of it meet the refusal again, told once.
    connect(view_, &ui::BrowseView::failed, this, [this] {
        if (turning_) return;
        bridge::showDatabaseError(this, view_->failure());
        if (!inRecordOrder(*server_) || server_->order() == 0) return;
        turning_ = true;
        QTimer::singleShot(0, this, [this] {
            turning_ = false;
            followRecordOrder();
        });
    });
    // The view's first read came before the connection.
    if (view_->failure().failed()) bridge::showDatabaseError(this, view_->failure());
    if (d_->preventAutoLayout) {
        subForm_->setGeometry(ui::dialogunits::toPixels(d_->subFormUnits));
    } else {
        auto* outer = new QVBoxLayout(content_);
        outer->addWidget(subForm_);
    }
    setForm(content_);
    declareCommands();
}

DataBrowser::~DataBrowser()
{
    // The view reads through the cursor: it goes before the server does.
    delete content_;
}

void DataBrowser::followRecordOrder()
{
    if (!view_ || !inRecordOrder(*server_)) return;
    setWindowTitle(captionFor(d_->browserCaption, *server_));
    if (server_->order() == 0) return;
    if (const Status st = selectWindowOrder(*server_, true); !st) bridge::showDatabaseError(this, st);
    view_->refresh();
}

void DataBrowser::setup()
{
    Status st = selectWindowOrder(*server_, true);
    if (!st) bridge::showDatabaseError(this, st);
    // The view's first read may have met a refusal of the index.
    setWindowTitle(captionFor(d_->browserCaption, *server_));
    // A first record that cannot be read is told of by the view, which shows the rows it can read.
    if (st) (void)server_->goTop();
    view_->refresh();
    setUpChildMenu(*this, {menuid::kCut, menuid::kCopy, menuid::kPaste, menuid::kClear, menuid::kSaveCase},
                   d_->browserToolBar);
    ui::enableWhileRows(*view_, *childMenu(), {menuid::kOpen, menuid::kCopyRecord, menuid::kDelete});
}

void DataBrowser::declareCommands()
{
    // A closed browser no longer has its view or server.
    const auto declare = [this](const char* symbol, void (DataBrowser::*command)()) {
        commands().declare(QString::fromLatin1(symbol), [this, command] {
            if (view_) (this->*command)();
        });
    };
    declare("NEWBUTTON", &DataBrowser::newButton);
    declare("EDITBUTTON", &DataBrowser::editButton);
    declare("COPYBUTTON", &DataBrowser::copyButton);
    declare("DELETEBUTTON", &DataBrowser::deleteButton);
    if (d_->reportSlot > 0) declare("PRINTBUTTON", &DataBrowser::printButton);
    ui::declareBrowseMoves(commands(), [this] { return view_; });
    commands().declare(d_->closeCommand, [this] { endWindow(); });
}

bool DataBrowser::onRecord() const { return server_->isOpen() && !server_->eof() && server_->recNo() > 0; }

void DataBrowser::newButton()
{
    if (!changesAllowed(this, *d_, *server_)) return;
    RecordNewWindow* window = RecordNewWindow::create(d_, shell_);
    if (!window) return;
    showWhatIsAdded(*window);
    window->setup();
    shell_.addChildWindow(window);
}

void DataBrowser::editButton()
{
    if (!onRecord()) return;
    const std::uint32_t recno = server_->recNo();
    RecordEditWindow* window = RecordEditWindow::create(d_, shell_);
    if (!window) return;
    if (!window->setup(recno)) {
        delete window;
        // Another program deleted the record or cut it off: the browse shows the records as they are.
        view_->refresh();
        return;
    }
    shell_.addChildWindow(window);
}

void DataBrowser::copyButton()
{
    if (!onRecord() || !changesAllowed(this, *d_, *server_)) return;
    const std::uint32_t recno = server_->recNo();
    RecordNewWindow* window = RecordNewWindow::create(d_, shell_);
    if (!window) return;
    showWhatIsAdded(*window);
    window->setup(recno);
    shell_.addChildWindow(window);
}

void DataBrowser::showWhatIsAdded(RecordNewWindow& window)
{
    // The new-record window may outlive the browser.
    window.setOnAdded([browser = QPointer<DataBrowser>(this)](std::uint32_t recno) {
        if (browser && browser->view_) browser->view_->goTo(recno);
    });
}

void DataBrowser::deleteButton()
{
    if (!onRecord() || !changesAllowed(this, *d_, *server_)) return;
    const int answer = ui::showMessage(
        this, Message{d_->deleteTitle.toStdString(), deletePrompt(*d_, *server_).toStdString(), BoxKind::YesNo});
    if (answer != ui::AnswerYes) return;
    const bool marked = markForDeletion();
    // From the record marked one back, as Previous steps: from the first
    // record that is the new first one. A delete of a key's records takes no
    // step back. The view tells a step that failed.
    if (marked && d_->deleteKeyFields.empty()) view_->skipPrevious();
    view_->refresh();
    if (marked) shell_.broadcastMessage(this, d_->broadcastSymbol);
}

// Marks the current record, or every record with its key values, and stands
// on the last one marked: the current record is stepped back from, the view
// moves from a key's records to the record that took their place.
bool DataBrowser::markForDeletion()
{
    if (!d_->deleteKeyFields.empty()) return markKeyForDeletion();
    const std::uint32_t recno = server_->recNo();
    // The current record is marked as the question showed it: read again,
    // another program's change since would be deleted unseen, where the
    // write of the copy shown is refused.
    Status st = server_->deleteRecord();
    if (st.isOk()) st = server_->commit();
    // A record another program deleted since is gone, as asked.
    if (st.code() == StatusCode::Changed && server_->skip(0) && server_->isDeleted()) return true;
    if (st.failed()) {
        server_->unlockRecord();
        reportTableFailure(this, *d_, QStringLiteral("The record could not be marked deleted in the table %1."), st);
        return false;
    }
    // The record is marked; only where the browser stands afterwards is in doubt.
    if (const Status moved = server_->goTo(recno); !moved) bridge::showDatabaseError(this, moved);
    return true;
}

bool DataBrowser::markKeyForDeletion()
{
    const KeyDelete done = deleteKeyRecords(*server_, d_->serverClass, d_->deleteKeyFields);
    switch (done.outcome) {
    case KeyDelete::Outcome::ReadFailed:
        bridge::showDatabaseError(this, done.status);
        return false;
    case KeyDelete::Outcome::NoneMarked:
        reportTableFailure(this, *d_, QStringLiteral("No record was marked deleted in the table %1."), done.status);
        return false;
    case KeyDelete::Outcome::MarkFailed:
        if (done.records == 1) {
            reportTableFailure(this, *d_, QStringLiteral("The record could not be marked deleted in the table %1."),
                               done.status);
        } else {
            reportTableFailure(this, *d_, QStringLiteral("Not every record could be marked deleted in the table %1."),
                               done.status,
                               QStringLiteral("Marked deleted: %1 of the %2 records; delete again to remove the rest.")
                                   .arg(done.marked)
                                   .arg(done.records));
        }
        return done.marked > 0;
    case KeyDelete::Outcome::Marked:
        break;
    }
    if (!done.standing) bridge::showDatabaseError(this, done.standing);
    return true;
}

void DataBrowser::printButton()
{
    // The slot table names each browser's report and files; the slot number
    // alone would not tell the two browsers that share slot 1 apart.
    const tables::ReportSlot* slot = tables::findReportSlot(d_->browserClass());
    if (!slot) return;
    const Status st = tables::printRecords(*slot, process::launcher());
    if (st.failed()) ui::showMessage(this, Message{"Print Records", bridge::databaseErrorText(st), BoxKind::Error});
}

void DataBrowser::receiveBroadcastMessage(const QString& symbol)
{
    if (!view_ || !ui::namesSymbol(symbol, d_->broadcastSymbol)) return;
    // A refusal another window met and told: read on in record order.
    followRecordOrder();
    view_->refresh();
    // A browse that stood on no record (its table emptied, or opened on none)
    // would list the records added since with Open, Copy Record and Delete
    // offered but acting on nothing.
    if (!onRecord() && view_->hasRows()) view_->goTop();
}

void DataBrowser::resizeEvent(QResizeEvent* event)
{
    ChildWindow::resizeEvent(event);
    placeSubForm();
}

void DataBrowser::placeSubForm()
{
    if (!subForm_ || !d_->preventAutoLayout) return;
    // The browser's own size, less its margins, as the template's layout rule has it.
    subForm_->setGeometry(10, 14, std::max(0, width() - 32), std::max(0, height() - 80));
}

void DataBrowser::closeEvent(QCloseEvent* event)
{
    ChildWindow::closeEvent(event);
    if (!isEnded() || !content_) return;
    // The view reads through the cursor: it goes before the server closes.
    setWidget(nullptr);
    delete content_;
    content_ = nullptr;
    subForm_ = nullptr;
    view_ = nullptr;
    closeWindowServer(*server_, *d_, &shell_);
}

}  // namespace vldx::windows
