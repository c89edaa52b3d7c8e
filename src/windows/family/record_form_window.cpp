#include "windows/family/record_form_window.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>

#include "bridge/table_record_cursor.h"
#include "platform/ui/data_form.h"
#include "shell/vldx_shell_window.h"
#include "windows/family/family_support.h"
#include "windows/family/record_order_mode.h"

namespace vldx::windows {

RecordFormWindow::RecordFormWindow(std::shared_ptr<const DataWindowDescription> description,
                                   shell::VldxShellWindow& shell, std::unique_ptr<tables::TableServer> server,
                                   const std::string& windowClass, const RecordForm& layout)
    : d_(std::move(description)), shell_(shell), server_(std::move(server)),
      cursor_(std::make_unique<bridge::TableRecordCursor>(*server_)), caption_(layout.caption)
{
    setObjectName(QString::fromStdString(windowClass));
    setWindowTitle(caption_);
    dataForm_ = new ui::DataForm(*cursor_, this);
    built_ = buildRecordForm(*d_, layout, *dataForm_);
    followRecordOrder();
    setForm(built_.widget);
    if (built_.okButton) connect(built_.okButton, &QPushButton::clicked, this, [this] { okButton(); });
    if (built_.cancelButton) connect(built_.cancelButton, &QPushButton::clicked, this, [this] { cancelButton(); });
    // Escape leaves the window as Cancel does.
    leaveOnEscape([this] { cancelButton(); });
}

RecordFormWindow::~RecordFormWindow() = default;

bool RecordFormWindow::checkEdits() { return dataForm_->checkAll(); }

void RecordFormWindow::focusFirstEdit()
{
    if (!built_.edits.empty()) built_.edits.front().edit->setFocus();
}

void RecordFormWindow::followRecordOrder()
{
    if (!inRecordOrder(*server_)) return;
    setWindowTitle(captionFor(caption_, *server_));
    // What is typed could not be saved.
    for (const RecordFormEdit& e : built_.edits) e.edit->setReadOnly(true);
}

bool RecordFormWindow::allowsChanges()
{
    if (changesAllowed(this, *d_, *server_)) return true;
    followRecordOrder();
    return false;
}

void RecordFormWindow::closeEvent(QCloseEvent* event)
{
    // Leaving the window checks nothing: the focus that leaves an edit while
    // the window closes is no user leaving it.
    dataForm_->stopChecks();
    ChildWindow::closeEvent(event);
    if (!event->isAccepted()) dataForm_->resumeChecks();
    if (!isEnded() || !server_->isOpen()) return;
    // Nothing unwritten reaches the file: the edits hold the changes until OK.
    closeWindowServer(*server_, *d_, &shell_);
}

}  // namespace vldx::windows
