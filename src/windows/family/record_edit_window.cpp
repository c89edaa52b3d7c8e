#include "windows/family/record_edit_window.h"

#include <QCloseEvent>
#include <QPushButton>
#include <map>

#include "platform/ui/data_form.h"
#include "shell/table_record_cursor.h"
#include "shell/vldx_shell_menu.h"
#include "shell/vldx_shell_window.h"
#include "tables/table_server.h"
#include "windows/family/family_support.h"

namespace vldx::windows {

namespace menuid = shell::menuid;

namespace {
std::map<std::string, bool>& pendingFlags()
{
  static std::map<std::string, bool> flags;
  return flags;
}
}  // namespace

bool RecordEditWindow::broadcastPending(const std::string& editWindowClass)
{
  return pendingFlags()[editWindowClass];
}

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
    : d_(std::move(description)),
      shell_(shell),
      server_(std::move(server)),
      cursor_(std::make_unique<shell::TableRecordCursor>(server_->table()))
{
  setObjectName(QString::fromStdString(d_->editWindowClass()));
  setWindowTitle(d_->editWindow.caption);
  dataForm_ = new ui::DataForm(*cursor_, this);
  built_ = buildRecordForm(*d_, d_->editWindow, *dataForm_);
  setForm(built_.widget);
  if (built_.okButton) connect(built_.okButton, &QPushButton::clicked, this, [this] { okButton(); });
  if (built_.cancelButton) connect(built_.cancelButton, &QPushButton::clicked, this, [this] { cancelButton(); });
  connect(dataForm_, &ui::DataForm::fieldChanged, this, [this] { changeNoted(); });

  commands().declare(QStringLiteral("GOTOP"), [this] { goTop(); });
  commands().declare(QStringLiteral("SKIPPREVIOUS"), [this] { skipPrevious(); });
  commands().declare(QStringLiteral("SKIPNEXT"), [this] { skipNext(); });
  commands().declare(QStringLiteral("GOBOTTOM"), [this] { goBottom(); });
  commands().declare(QStringLiteral("EDITFIND"), [] {});
}

RecordEditWindow::~RecordEditWindow() = default;

void RecordEditWindow::setup(std::uint32_t recno)
{
  if (d_->editSelectsOrder && !server_->attachedIndexes().empty()) server_->table().setOrder(1);
  server_->table().goTo(recno);
  dataForm_->showRecord();
  setUpChildMenu(*this, {menuid::kNew, menuid::kOpen, menuid::kCopyRecord, menuid::kDelete, menuid::kSaveCase},
                 ToolBar::On);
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
  for (const RecordFormEdit& e : built_.edits)
    if (!dataForm_->checkField(e.edit)) return false;
  return writeRecord();
}

bool RecordEditWindow::writeRecord()
{
  if (dataForm_->writeRecord()) return true;
  // Taking back the values put before a refused one leaves the table's status
  // clear; the refused field then stands as the reason.
  std::string reason = server_->table().status().toString();
  if (reason.empty() && !dataForm_->refusedField().empty())
    reason = "The table refused the value of " + dataForm_->refusedField() + ".";
  reportTableFailure(this, *d_, QStringLiteral("The record could not be written to the table %1."), reason);
  return false;
}

void RecordEditWindow::okButton()
{
  if (!server_->isOpen()) return;
  // Every check passes before anything is written; a failure keeps the window
  // open with the user's values.
  for (const RecordFormEdit& e : built_.edits)
    if (!dataForm_->checkField(e.edit)) return;
  if (!writeRecord()) return;
  // Announced while the window is still there to be the sender.
  shell_.broadcastMessage(this, d_->broadcastSymbol);
  endWindow();
}

void RecordEditWindow::cancelButton()
{
  if (server_->isOpen()) dataForm_->undoAll();
  endWindow();
}

template <class Move>
void RecordEditWindow::move(Move step)
{
  if (!server_->isOpen() || !writeIfChanged()) return;
  xbase::Table& table = server_->table();
  step(table);
  if (table.eof()) table.goBottom();
  if (table.bof()) table.goTop();
  dataForm_->showRecord();
  recordLeft();
}

void RecordEditWindow::goTop()
{
  move([](xbase::Table& t) { t.goTop(); });
}

void RecordEditWindow::skipPrevious()
{
  move([](xbase::Table& t) { t.skip(-1); });
}

void RecordEditWindow::skipNext()
{
  move([](xbase::Table& t) { t.skip(1); });
}

void RecordEditWindow::goBottom()
{
  move([](xbase::Table& t) { t.goBottom(); });
}

void RecordEditWindow::closeEvent(QCloseEvent* event)
{
  ChildWindow::closeEvent(event);
  if (!isEnded() || !server_->isOpen()) return;
  // Nothing unwritten reaches the file: the edits hold the changes until OK.
  const xbase::Status st = server_->close();
  if (!st.isOk()) reportTableFailure(&shell_, *d_, QStringLiteral("The table %1 could not be closed."), st.toString());
}

}  // namespace vldx::windows
