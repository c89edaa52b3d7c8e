#include "cases/windows/name_picker.h"

#include <QPushButton>
#include <QWidget>
#include <vector>

#include "bridge/database_error_box.h"
#include "bridge/field_spec_binding.h"
#include "cases/store/case_lists.h"
#include "cases/windows/case_form_window.h"
#include "platform/ui/browse_view.h"
#include "platform/ui/form_builder.h"
#include "platform/ui/table_text.h"
#include "platform/ui/user_dialogs.h"
#include "shell/vldx_shell_menu.h"
#include "shell/vldx_shell_window.h"
#include "shell/window_classes.h"
#include "tables/registry.h"
#include "tables/table_server.h"

namespace vldx::cases {

struct NamePicker::Table {
    const char* windowName;
    const char* caption;
    const char* table;
    const char* nameField;
    const char* nameSpec;
    const char* nameCaption;
    int nameWidth;
    int descripWidth;
    int formHeight;
    const char* picked;   // broadcast after Select added the name
    const char* changed;  // the table's own symbol: the browse view refreshes
    const char* editWindow;
    const char* selectDescription;
    const char* editDescription;
};

const NamePicker::Table& NamePicker::tableOf(Kind kind)
{
    static const Table kTables[] = {
        {"PACKAGEINBROWSER", "Select Packages", "PACKAGE", "PACKAGE", "PACKAGE_PACKAGE", "Package:", 18, 50, 100,
         "PACKAGEIN", "PACKAGE", "PACKAGEEDITWINDOW", "Select Package", "Edit Package"},
        {"LINKINBROWSER", "Select Links", "LINK", "LINKNAME", "LINK_LINKNAME", "Name:", 20, 85, 99, "LINKIN", "LINK",
         "LINKEDITWINDOW", "Select Link", "Edit Link"},
    };
    return kTables[kind == Package ? 0 : 1];
}

NamePicker::NamePicker(shell::VldxShellWindow& shell, Kind kind)
    : TableBrowseWindow(tableOf(kind).table, &shell), shell_(shell), kind_(kind)
{
    const Table& t = table();
    setObjectName(QLatin1String(t.windowName));
    setWindowTitle(QLatin1String(t.caption));
    setAccessibleName(windowTitle());

    auto* form = new QWidget;
    ui::FormBuilder b(form);
    b.setFormSize(301, t.formHeight);
    QPushButton* select = b.pushButton(QStringLiteral("OKBUTTON"), QStringLiteral("Select"), {240, 24, 53, 13}, false,
                                       QLatin1String(t.selectDescription));
    QPushButton* close = b.pushButton(QStringLiteral("CLOSEBUTTON"), QStringLiteral("Close"), {240, 73, 53, 13}, false,
                                      QStringLiteral("Close"));
    ui::FormBuilder::leavesWindow(close);
    QPushButton* edit = b.pushButton(QStringLiteral("EDITBUTTON"), QStringLiteral("Edit"), {240, 49, 53, 13}, false,
                                     QLatin1String(t.editDescription));
    connect(select, &QPushButton::clicked, this, [this] { okButton(); });
    connect(close, &QPushButton::clicked, this, [this] { closeButton(); });
    connect(edit, &QPushButton::clicked, this, [this] { editButton(); });
    // The edit window belongs to the table's own windows; until they are
    // there, Edit has nothing to open.
    edit->setEnabled(shell::windowClasses().hasRecordWindow(QLatin1String(t.editWindow)));

    if (cursor_) {
        std::vector<ui::BrowseColumn> columns;
        if (const tables::FieldSpec* s = tables::findFieldSpec(t.nameSpec))
            columns.push_back(bridge::columnOf(*s, t.nameField, QLatin1String(t.nameCaption), t.nameWidth));
        if (const tables::FieldSpec* s = tables::findFieldSpec("ARATMZ_DESCRIP"))
            columns.push_back(bridge::columnOf(*s, "DESCRIP", QStringLiteral("Description:"), t.descripWidth));
        addView(form, std::move(columns), QLatin1String(t.windowName).chopped(7) + QStringLiteral("SUB_FORM"),
                QRect(7, 6, 226, 86));
        // The list stands between Close and Edit in the window, and so in the Tab order.
        if (view_) QWidget::setTabOrder(view_, edit);
    }
    setForm(form);
    setChildMenu(new shell::VldxChildMenu);
    declareMoves();
}

NamePicker::~NamePicker() = default;

void NamePicker::setup()
{
    using namespace shell::menuid;
    for (int id : {kCut, kCopy, kPaste, kClear, kNew, kOpen, kCopyRecord, kDelete, kPrintRecords, kSaveCase})
        childMenu()->disableItem(id);
    // The moves are the menu's and the tool bar's, as in every browser.
    enableToolBar(true);
    showFirst();
}

void NamePicker::okButton()
{
    if (!view_ || server_->eof()) return;
    // Another user's program renames and deletes without a broadcast: the
    // name shown may be gone, and a case listing it could not be generated.
    const std::uint32_t recno = server_->recNo();
    if (Status st = server_->goTo(recno); !st) return bridge::showDatabaseError(this, st);
    if (server_->eof() || server_->isDeleted()) {
        bridge::showRecordDeleted(this, QLatin1String(table().table), QStringLiteral("it cannot be selected"));
        return view_->refresh();
    }
    const std::string name = server_->getString(table().nameField);
    view_->refresh();
    deliverPick(this, shell_, QLatin1String(table().picked), [&](std::span<CaseState* const> lists) {
        return kind_ == Package ? store::pickPackage(lists, name) : store::pickLink(lists, name);
    });
}

void NamePicker::editButton()
{
    const QString editWindow = QLatin1String(table().editWindow);
    if (!view_ || server_->eof() || !shell::windowClasses().hasRecordWindow(editWindow)) return;
    ui::ChildWindow* window = shell::windowClasses().createOnRecord(editWindow, shell_, server_->recNo());
    // Not opened, as on a record another program deleted: the list shows the records as they are.
    if (!window) return view_->refresh();
    shell_.addChildWindow(window);
}

void NamePicker::receiveBroadcastMessage(const QString& symbol)
{
    if (!view_ || !ui::namesSymbol(symbol, QLatin1String(table().changed))) return;
    view_->refresh();
    // A list that stood on no row (its table empty) would show the names
    // saved since with Select and Edit acting on none.
    if (server_->eof() && view_->hasRows()) view_->goTop();
}

}  // namespace vldx::cases
