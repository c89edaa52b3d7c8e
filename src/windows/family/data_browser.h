#pragma once
// The browser of a table: its rows in index order in a browse view (the sub
// form), and the record commands of the child menu. It opens the edit and
// new-record windows, deletes after a question, prints through the report
// run-table, and refreshes on its table's broadcast.
//
// Every browser holds its own table-server instance and closes it when it
// closes; the edit and new-record windows it opens belong to the shell and
// outlive it.

#include <memory>

#include "platform/ui/browse_view.h"
#include "platform/ui/child_window.h"
#include "tables/table_server.h"
#include "windows/family/data_window_description.h"

class QResizeEvent;

namespace vldx::bridge {
class TableRecordCursor;
}
namespace vldx::shell {
class VldxShellWindow;
}  // namespace vldx::shell
namespace vldx::windows {

class RecordNewWindow;

class DataBrowser : public ui::ChildWindow {
    Q_OBJECT
public:
    // Set up and ready to be shown and registered; nullptr, after a box naming
    // the table, when its server cannot be opened.
    static DataBrowser* create(std::shared_ptr<const DataWindowDescription> description, shell::VldxShellWindow& shell);
    ~DataBrowser() override;

    const DataWindowDescription& description() const { return *d_; }
    tables::TableServer& server() { return *server_; }
    ui::BrowseView& view() { return *view_; }
    QWidget* subForm() const { return subForm_; }

    // The record commands, as the child menu calls them by name.
    void newButton();
    void editButton();
    void copyButton();
    void deleteButton();
    void printButton();

    bool receivesBroadcasts() const override { return true; }
    void receiveBroadcastMessage(const QString& symbol) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    DataBrowser(std::shared_ptr<const DataWindowDescription> description, shell::VldxShellWindow& shell,
                std::unique_ptr<tables::TableServer> server);
    void setup();
    // Once an index of the table is refused, the browser reads in record
    // order and its caption says so (record_order_mode.h).
    void followRecordOrder();
    void declareCommands();
    void placeSubForm();
    // Whether the browse stands on a record (not an empty table, not end of file).
    bool onRecord() const;
    bool markForDeletion();
    // The delete of every record with the current record's key values (key_delete.h).
    bool markKeyForDeletion();
    // Each record `window` adds is shown and selected here.
    void showWhatIsAdded(RecordNewWindow& window);

    std::shared_ptr<const DataWindowDescription> d_;
    shell::VldxShellWindow& shell_;
    std::unique_ptr<tables::TableServer> server_;
    std::unique_ptr<bridge::TableRecordCursor> cursor_;
    QWidget* content_ = nullptr;
    QWidget* subForm_ = nullptr;
    ui::BrowseView* view_ = nullptr;
    bool turning_ = false;  // to record order, after the view's read
};

}  // namespace vldx::windows
