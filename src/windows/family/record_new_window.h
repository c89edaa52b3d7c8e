#pragma once
// The new-record window of a table: edits named after the fields with C or N
// in front, bound to nothing. Mode "N" starts empty and after each OK empties
// the edits the table does not keep and stays open; mode "C" starts as a copy
// of a record and closes after OK. OK checks every edit, appends, writes and
// announces the record; nothing is written when a check or the write fails.

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/ui/child_window.h"
#include "tables/table_server.h"
#include "windows/family/data_window_description.h"
#include "windows/family/record_form.h"

namespace vldx::shell {
class TableRecordCursor;
class VldxShellWindow;
}  // namespace vldx::shell
namespace vldx::ui {
class DataForm;
}

namespace vldx::windows {

class RecordNewWindow : public ui::ChildWindow {
  Q_OBJECT
 public:
  // nullptr, after a box naming the table, when its server cannot be opened.
  static RecordNewWindow* create(std::shared_ptr<const DataWindowDescription> description,
                                 shell::VldxShellWindow& shell);
  ~RecordNewWindow() override;

  // Without a record: mode "N", every edit empty. With one: mode "C", every
  // edit from its field of that record.
  void setup(std::optional<std::uint32_t> recno = std::nullopt);

  const DataWindowDescription& description() const { return *d_; }
  tables::TableServer& server() { return *server_; }
  const BuiltRecordForm& form() const { return built_; }
  QString cWhat() const { return cWhat_; }

  void okButton();
  void cancelButton() { endWindow(); }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  RecordNewWindow(std::shared_ptr<const DataWindowDescription> description, shell::VldxShellWindow& shell,
                  std::unique_ptr<tables::TableServer> server);
  void empty(const RecordFormEdit& e);
  bool isNumeric(const RecordFormEdit& e) const;
  void focusFirst();
  bool appendRecord();

  std::shared_ptr<const DataWindowDescription> d_;
  shell::VldxShellWindow& shell_;
  std::unique_ptr<tables::TableServer> server_;
  std::unique_ptr<shell::TableRecordCursor> cursor_;
  ui::DataForm* dataForm_ = nullptr;
  BuiltRecordForm built_;
  QString cWhat_;
};

}  // namespace vldx::windows
