#pragma once
// What the family's windows share: opening a window's own table server, the
// field specification of an edit, the delete question's text, the menu items
// each kind of window greys, and the box that reports a table failure.

#include <QString>
#include <initializer_list>
#include <memory>
#include <string>

#include "bridge/database_error.h"
#include "tables/table_server.h"
#include "windows/family/data_window_description.h"

class QWidget;

namespace vldx::tables {
struct FieldSpec;
}
namespace vldx::ui {
class ChildWindow;
}

namespace vldx::windows {

// A new, open instance of the table's server, or nullptr after a box that
// names the table and the reason. An index file the open refused leaves the
// server in record order, untold (record_order_mode.h).
std::unique_ptr<tables::TableServer> openWindowServer(const DataWindowDescription& d, QWidget* owner);

// Stands the server on record `recno`; NotFound naming the file where the
// file no longer holds it (another program cut the table short or packed it).
Status goToRecord(tables::TableServer& server, std::uint32_t recno);
// Closes the window's server; a failure gets the box that names the table.
void closeWindowServer(tables::TableServer& server, const DataWindowDescription& d, QWidget* owner);

// The field specification an edit carries: its own class when the control names one,
// else the one the table declares for the control's field; nullptr when neither.
const tables::FieldSpec* specOf(const DataWindowDescription& d, const FormControl& control);

// The delete question for the server's current record.
QString deletePrompt(const DataWindowDescription& d, const tables::TableServer& server);

// "Database Error!": `what` with the table's name for %1, then the failure's
// own text, a second failure met in putting it right, the reindex advice
// either calls for (once), then `tail`.
void reportTableFailure(QWidget* owner, const DataWindowDescription& d, const QString& what, const Status& failure,
                        const QString& tail = {}, const bridge::SecondFailure& second = {});

// A fresh child menu with these items greyed and the tool bar as asked.
void setUpChildMenu(ui::ChildWindow& window, std::initializer_list<int> disabled, ToolBar toolBar);

}  // namespace vldx::windows
