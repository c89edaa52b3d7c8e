#include "platform/ui/child_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <vector>

#include "platform/ui/command_menu.h"
#include "platform/ui/field_validator.h"
#include "platform/ui/form_builder.h"

namespace vldx::ui {

namespace {
const QKeySequence kCloseKeys(Qt::CTRL | Qt::Key_F4);
int holds = 0;
std::vector<QPointer<ChildWindow>>& pendingDeletes()
{
    static std::vector<QPointer<ChildWindow>> pending;
    return pending;
}

// Escape reaches the form only when no control took it: an open drop-down
// list or menu closes on it and keeps it. A shortcut would be tried before
// the list hears the key, and so would close the window with the list.
class EscapeFilter : public QObject {
public:
    EscapeFilter(std::function<bool()> leave, QObject* parent) : QObject(parent), leave_(std::move(leave)) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel) &&
            leave_())
            return true;
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool()> leave_;
};

QLineEdit* focusedEdit()
{
    QWidget* focus = QApplication::focusWidget();
    if (auto* edit = qobject_cast<QLineEdit*>(focus)) return edit;
    if (auto* combo = qobject_cast<QComboBox*>(focus)) return combo->lineEdit();
    return nullptr;
}
}  // namespace

DeletionHold::DeletionHold() { ++holds; }

DeletionHold::~DeletionHold()
{
    if (--holds > 0) return;
    std::vector<QPointer<ChildWindow>> pending;
    pending.swap(pendingDeletes());
    for (const auto& window : pending)
        if (window) window->deleteLater();
}

bool DeletionHold::active() { return holds > 0; }

ChildWindow* childWindowOf(const QWidget* widget)
{
    for (QWidget* w = const_cast<QWidget*>(widget); w; w = w->parentWidget())
        if (auto* window = qobject_cast<ChildWindow*>(w)) return window;
    return nullptr;
}

ModalScope::ModalScope(const QWidget* owner) : window_(childWindowOf(owner)), inWindow_(window_ != nullptr) {}

ChildWindow::ChildWindow(QWidget* parent) : QMdiSubWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    // A click on the title bar (to move the window) must leave the focus in the
    // edit: taking it would check that edit as if the user had left it.
    setFocusPolicy(Qt::NoFocus);
    declareClipboardCommands();
    // Users of MDI programs close a window with Ctrl+F4; Qt's close item here
    // answers only the platform's own close key.
    if (QMenu* menu = systemMenu())
        for (QAction* item : menu->actions()) {
            QList<QKeySequence> keys = item->shortcuts();
            if (!keys.isEmpty() && keys == QKeySequence::keyBindings(QKeySequence::Close) &&
                !keys.contains(kCloseKeys)) {
                keys.append(kCloseKeys);
                item->setShortcuts(keys);
            }
        }
}

ChildWindow::~ChildWindow() = default;

bool ChildWindow::leaveByEscape()
{
    if (leave_) {
        leave_();
        return true;
    }
    QWidget* form = widget();
    if (!form) return false;
    // Through the button itself, so that Escape takes the button's own way out.
    for (QPushButton* button : form->findChildren<QPushButton*>())
        if (FormBuilder::isLeavingButton(button) && button->isEnabled() && button->isVisibleTo(form)) {
            button->click();
            return true;
        }
    return false;
}

void ChildWindow::declareClipboardCommands()
{
    // Qt's cut, paste and delete change a read-only edit as well; its own
    // keys do not, and neither do these.
    const auto writableEdit = []() -> QLineEdit* {
        QLineEdit* e = focusedEdit();
        return e && !e->isReadOnly() ? e : nullptr;
    };
    commands_.declare(QStringLiteral("CUT"), [writableEdit] {
        if (QLineEdit* e = writableEdit()) e->cut();
    });
    commands_.declare(QStringLiteral("COPY"), [] {
        if (QLineEdit* e = focusedEdit()) e->copy();
    });
    commands_.declare(QStringLiteral("PASTE"), [writableEdit] {
        if (QLineEdit* e = writableEdit()) e->paste();
    });
    commands_.declare(QStringLiteral("CLEAR"), [writableEdit] {
        if (QLineEdit* e = writableEdit()) e->del();
    });
}

void ChildWindow::setForm(QWidget* form)
{
    form->setMinimumSize(form->size());
    setWidget(form);
    form->installEventFilter(new EscapeFilter([this] { return leaveByEscape(); }, form));
    adjustSize();
}

void ChildWindow::setChildMenu(CommandMenu* menu)
{
    delete menu_;
    menu_ = menu;
    if (menu_) menu_->setParent(this);
}

void ChildWindow::enableToolBar(bool on)
{
    toolBarOn_ = on;
    emit toolBarSwitched(this);
}

void ChildWindow::receiveBroadcastMessage(const QString&) {}

void ChildWindow::showsSavedCopy()
{
    setWindowTitle(windowTitle() + QStringLiteral(" (as saved now)"));
    if (!accessibleName().isEmpty()) setAccessibleName(windowTitle());
}

void ChildWindow::closeEvent(QCloseEvent* event)
{
    const bool current = mdiArea() && mdiArea()->currentSubWindow() == this;
    // The focus that leaves an edit while the window closes is no user
    // leaving it for another control: nothing is checked.
    if (widget()) FieldValidator::stopChecks(widget(), true);
    QMdiSubWindow::closeEvent(event);
    if (!event->isAccepted() && widget()) FieldValidator::stopChecks(widget(), false);
    if (!event->isAccepted() || ended_) return;
    ended_ = true;
    emit closed(this);
    if (current && opener_ && !opener_->isEnded()) {
        // Hidden first: hiding is what makes the area activate its next window.
        hide();
        mdiArea()->setActiveSubWindow(opener_);
    }
    if (DeletionHold::active())
        pendingDeletes().emplace_back(this);
    else
        deleteLater();
}

QString bareSymbol(const QString& symbol)
{
    QString s = symbol.trimmed().toUpper();
    if (s.startsWith(QLatin1Char('#'))) s.remove(0, 1);
    return s;
}

bool namesSymbol(const QString& symbol, const QString& ours) { return bareSymbol(symbol) == bareSymbol(ours); }

}  // namespace vldx::ui
