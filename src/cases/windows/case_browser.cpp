#include "cases/windows/case_browser.h"

#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

#include "bridge/database_error_box.h"
#include "bridge/field_spec_binding.h"
#include "bridge/table_record_cursor.h"
#include "cases/store/case_delete.h"
#include "cases/windows/case_form_window.h"
#include "platform/ui/browse_view.h"
#include "platform/ui/busy_pointer.h"
#include "platform/ui/form_builder.h"
#include "platform/ui/table_text.h"
#include "platform/ui/user_dialogs.h"
#include "shell/vldx_shell_menu.h"
#include "shell/vldx_shell_window.h"
#include "tables/registry.h"
#include "tables/table_server.h"

namespace vldx::cases {

CaseBrowser::CaseBrowser(shell::VldxShellWindow& shell) : TableBrowseWindow("MAIN", &shell), shell_(shell)
{
    setObjectName(QStringLiteral("CASEBROWSER"));
    setWindowTitle(QStringLiteral("Browse Cases"));
    setAccessibleName(windowTitle());
    auto* form = new QWidget;
    ui::FormBuilder b(form);
    b.setFormSize(382, 136);
    if (cursor_) {
        std::vector<ui::BrowseColumn> columns;
        if (const tables::FieldSpec* s = tables::findFieldSpec("MAIN_TITLE"))
            columns.push_back(bridge::columnOf(*s, "TITLE", QStringLiteral("Title:"), 93));
        addView(form, std::move(columns), QStringLiteral("CASESUB_FORM"), QRect(7, 6, 366, 122));
    }
    // A step back from the first case leaves the engine before it, or on
    // the deleted record itself: the view stands on the first case then.
    if (view_) {
        view_->setSettle([this](ui::RecordCursor& cursor) {
            const bool off = server_->bof() || (!server_->eof() && server_->isDeleted());
            return off ? cursor.goTop() : Status::ok();
        });
    }
    setForm(form);
    setChildMenu(new shell::VldxChildMenu);
    commands().declare(QStringLiteral("NEWBUTTON"), [this] { newButton(); });
    commands().declare(QStringLiteral("EDITBUTTON"), [this] { editButton(); });
    commands().declare(QStringLiteral("DELETEBUTTON"), [this] { deleteButton(); });
    declareMoves();
}

CaseBrowser::~CaseBrowser() = default;

void CaseBrowser::setup()
{
    using namespace shell::menuid;
    for (int id : {kCut, kCopy, kPaste, kClear, kPrintRecords, kCopyRecord, kSaveCase}) childMenu()->disableItem(id);
    // The browser has no buttons: its commands are the menu's and the tool bar's.
    enableToolBar(true);
    if (!view_) return;
    ui::enableWhileRows(*view_, *childMenu(), {kOpen, kDelete});
    showFirst();
}

bool CaseBrowser::changesAllowed()
{
    if (!server_ || server_->indexStatus().isOk()) return true;
    bridge::showDatabaseError(this, server_->indexStatus(),
                              QStringLiteral("The table MAIN cannot be changed until its index is rebuilt:"));
    return false;
}

void CaseBrowser::newButton()
{
    // Refused before anything is typed: the case could not be saved.
    if (!changesAllowed()) return;
    auto* window = new CaseNewWindow(shell_);
    // The new-case window may outlive the browser.
    window->setOnSaved([browser = QPointer<CaseBrowser>(this)](std::uint32_t recno) {
        if (browser && browser->view_) browser->view_->goTo(recno);
    });
    window->setup();
    shell_.addChildWindow(window);
}

void CaseBrowser::editButton()
{
    if (!view_ || cursor_->eof()) return;
    auto* window = new CaseEditWindow(shell_);
    Status loaded;
    {
        // The case's rows are looked for among all rows of their tables.
        const ui::BusyPointer busy(this);
        loaded = window->setup(cursor_->recNo());
    }
    if (!bridge::databaseOk(this, loaded)) {
        delete window;
        // Another program may have deleted the case: the browse shows the cases as they are.
        view_->refresh();
        return;
    }
    shell_.addChildWindow(window);
}

void CaseBrowser::deleteButton()
{
    if (!view_ || !changesAllowed()) return;
    // Busy from the answer on: the case's rows are looked for among all rows of their tables.
    std::optional<ui::BusyPointer> busy;
    const store::AskFn ask = [this, &busy](const Message& m) {
        const bool yes = ui::showMessage(this, m) == ui::AnswerYes;
        if (yes) busy.emplace(this);
        return yes;
    };
    const store::DeleteResult r = store::deleteCase(*server_, ask);
    busy.reset();
    if (r.finished) ui::showMessage(this, *r.finished);
    if (r.refusal) ui::showMessage(this, *r.refusal);
    if (r.outcome == store::DeleteOutcome::Failed)
        bridge::showDatabaseError(this, r.status, QString::fromStdString(store::markedRowsText(r)));
    if (r.outcome != store::DeleteOutcome::Deleted && r.outcome != store::DeleteOutcome::Failed) return;
    // From the deleted case one back, as Previous steps: from the first case
    // that is the new first one. The view tells a step that failed.
    if (r.outcome == store::DeleteOutcome::Deleted) view_->skipPrevious();
    view_->refresh();
    if (r.broadcastFixCase()) shell_.broadcastMessage(this, QStringLiteral("FIXCASE"));
}

void CaseBrowser::receiveBroadcastMessage(const QString& symbol)
{
    if (!view_ || !ui::namesSymbol(symbol, QStringLiteral("FIXCASE"))) return;
    view_->refresh();
    // A browse that stood on no case (its last one deleted) would list the
    // cases saved since with Open and Delete offered but acting on nothing.
    if (cursor_->eof() && view_->hasRows()) view_->goTop();
}

}  // namespace vldx::cases
