#pragma once
// What the edit and the new-record window of a table share: their own server
// instance, the form of edits built from the description with its checks,
// OK and Cancel wired to the window, and the server closed when it ends.

#include <QString>
#include <memory>

#include "platform/ui/child_window.h"
#include "tables/table_server.h"
#include "windows/family/data_window_description.h"
#include "windows/family/record_form.h"

namespace vldx::bridge {
class TableRecordCursor;
}
namespace vldx::shell {
class VldxShellWindow;
}  // namespace vldx::shell
namespace vldx::ui {
class DataForm;
}

namespace vldx::windows {

class RecordFormWindow : public ui::ChildWindow {
    Q_OBJECT
public:
    ~RecordFormWindow() override;

    const DataWindowDescription& description() const { return *d_; }
    tables::TableServer& server() { return *server_; }
    const BuiltRecordForm& form() const { return built_; }

    virtual void okButton() = 0;
    virtual void cancelButton() = 0;

protected:
    // The window `windowClass` showing `layout` of the description.
    RecordFormWindow(std::shared_ptr<const DataWindowDescription> description, shell::VldxShellWindow& shell,
                     std::unique_ptr<tables::TableServer> server, const std::string& windowClass,
                     const RecordForm& layout);
    void closeEvent(QCloseEvent* event) override;
    // Every edit's check, up to the first that fails.
    bool checkEdits();
    // The window opens with the focus in its first edit, wherever its
    // template puts the buttons: Enter there saves nothing by itself.
    void focusFirstEdit();
    // Once an index of the table is refused (at the open or at a move since),
    // the window reads in record order: its caption says so and its edits
    // take no typing. Nothing before.
    void followRecordOrder();
    // Whether a change may be written now; where an index is refused, a box
    // says so and the window follows record order.
    bool allowsChanges();

    std::shared_ptr<const DataWindowDescription> d_;
    shell::VldxShellWindow& shell_;
    std::unique_ptr<tables::TableServer> server_;
    std::unique_ptr<bridge::TableRecordCursor> cursor_;
    ui::DataForm* dataForm_ = nullptr;
    BuiltRecordForm built_;

private:
    QString caption_;
};

}  // namespace vldx::windows
