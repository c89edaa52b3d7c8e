/*
 * Opens a data window's own table server from its description's class, moves a server to a record,
 * closes it, finds an edit's field specification, builds the delete question and sets up a child
 * window's menu. Every failure in opening or closing reaches the user through reportTableFailure,
 * which puts the table's class into the message's %1 before the database error box shows it. An
 * open that fails returns nullptr only after that box; damage found on an open that succeeds is
 * shown, but the server is still returned.
 */
#include "windows/family/family_support.h"

#include <optional>
#include <string>

#include "bridge/database_error_box.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text.h"
#include "platform/ui/child_window.h"
#include "platform/ui/table_text.h"
#include "platform/ui/user_dialogs.h"
#include "shell/vldx_shell_menu.h"
#include "tables/registry.h"

namespace vldx::windows {

std::unique_ptr<tables::TableServer> openWindowServer(const DataWindowDescription& d, QWidget* owner)
{
    // An unknown class is reported with Status::ok(), since no table operation failed and there is
    // no failure text to add.
    const tables::TableDescription* table = tables::findTable(d.serverClass);
    if (!table) {
        reportTableFailure(owner, d, QStringLiteral("The table %1 is not known."), Status::ok());
        return nullptr;
    }
    // Shown in record order and for reading only while an index is refused.
    auto opened = tables::openServer(*table, {.recordOrderIfRefused = true});
    if (!opened) {
        reportTableFailure(owner, d, QStringLiteral("The table %1 could not be opened."), opened.status());
        return nullptr;
    }
    auto server = std::move(opened.value());
    // A refused index is the window's to tell, once (record_order_mode.h).
    // Where the user can put the record right.
    if (const Status torn = server->recordDamage(); !torn) bridge::showDatabaseError(owner, torn);
    return server;
}

Status goToRecord(tables::TableServer& server, std::uint32_t recno)
{
    Status st = server.goTo(recno);
    // goTo can succeed while leaving the server at end of file, for example record 12 asked of a
    // file now holding 10, so that case is turned into NotFound naming the file's path.
    if (st && server.eof())
        st = Status::error(StatusCode::NotFound, server.path(), "the file holds no record " + std::to_string(recno));
    return st;
}

void closeWindowServer(tables::TableServer& server, const DataWindowDescription& d, QWidget* owner)
{
    if (const Status st = server.close(); !st)
        reportTableFailure(owner, d, QStringLiteral("The table %1 could not be closed."), st);
}

const tables::FieldSpec* specOf(const DataWindowDescription& d, const FormControl& control)
{
    // A control's own specification class wins; otherwise the table's field whose symbol matches
    // the control's field by text::sameLetters gives its spec, and an unknown table or unmatched
    // field gives nullptr.
    if (!control.fieldSpec.empty()) return tables::findFieldSpec(control.fieldSpec);
    const tables::TableDescription* table = tables::findTable(d.serverClass);
    if (!table) return nullptr;
    for (const tables::FieldDescription& f : table->fields)
        if (text::sameLetters(f.symbol, control.field)) return f.spec;
    return nullptr;
}

namespace {
// A stored number right-aligned in two characters. What another program
// stored that is no whole number of two places (text, a fraction, a wider
// number) is shown as stored: the question names the record it deletes.
std::string twoWide(const std::string& stored)
{
    // An empty stored value counts as 0. A value is shown formatted only when the formatted text
    // reads back as the same number. A value such as "3.5" or "123" fails that test and is shown
    // as stored, with a one-character value padded on the left to two.
    const std::optional<double> value = stored.empty() ? 0.0 : numbers::exact(stored);
    const std::string shown = value ? numbers::str(*value, 2, 0) : std::string();
    if (value && numbers::exact(shown) == *value) return shown;
    return stored.size() < 2 ? std::string(2 - stored.size(), ' ') + stored : stored;
}
}  // namespace

QString deletePrompt(const DataWindowDescription& d, const tables::TableServer& server)
{
    QString prompt;
    // The pieces are appended in the description's order: literal text as given, Trimmed fields
    // without their padding, and Number2 fields through twoWide.
    for (const PromptPiece& piece : d.deletePrompt) {
        switch (piece.kind) {
        case PromptPiece::Kind::Text:
            prompt += piece.text;
            break;
        case PromptPiece::Kind::Trimmed:
            prompt += ui::fromTable(text::unpadded(server.getString(piece.field)));
            break;
        case PromptPiece::Kind::Number2:
            prompt += ui::fromTable(twoWide(text::unpaddedNumber(server.getString(piece.field))));
            break;
        }
    }
    return prompt;
}

void reportTableFailure(QWidget* owner, const DataWindowDescription& d, const QString& what, const Status& failure,
                        const QString& tail, const bridge::SecondFailure& second)
{
    // The table's class replaces %1 in `what`; the tail and the second failure go to the box as
    // passed, empty by default.
    bridge::showDatabaseError(owner, failure, what.arg(QString::fromStdString(d.serverClass)), tail, second);
}

void setUpChildMenu(ui::ChildWindow& window, std::initializer_list<int> disabled, ToolBar toolBar)
{
    auto* menu = new shell::VldxChildMenu;
    for (int id : disabled) menu->disableItem(id);
    window.setChildMenu(menu);
    // Untouched leaves the tool bar as it is; On and Off switch it. Each call builds a fresh menu,
    // so greyed items never carry over between windows.
    if (toolBar != ToolBar::Untouched) window.enableToolBar(toolBar == ToolBar::On);
}

}  // namespace vldx::windows
