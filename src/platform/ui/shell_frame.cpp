#include "platform/ui/shell_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLayout>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOption>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/ui/child_window.h"
#include "platform/ui/command_menu.h"
#include "platform/ui/keyboard_state_display.h"
#include "platform/ui/time_display.h"
#include "platform/ui/user_dialogs.h"

namespace vldx::ui {

ShellFrame::ShellFrame(QWidget* parent)
    : QMainWindow(parent), area_(new QMdiArea(this)), menuStack_(new QStackedWidget), toolStack_(new QStackedWidget),
      keyboardState_(new KeyboardStateDisplay(this)), time_(new TimeDisplay(this))
{
    area_->setObjectName(QStringLiteral("MDIAREA"));
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(area_);
    auto* bars = new QWidget;
    auto* rows = new QVBoxLayout(bars);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addWidget(menuStack_);
    rows->addWidget(toolStack_);
    setMenuWidget(bars);
    // An empty bar is as tall as its margins only; a bar with one button is as
    // tall as every tool bar of the program.
    auto* empty = new QToolBar;
    {
        QToolBar probe;
        probe.addAction(QString());
        empty->setMinimumHeight(probe.sizeHint().height());
    }
    showAsIdleBar(empty);
    statusBar()->addPermanentWidget(keyboardState_);
    statusBar()->addPermanentWidget(time_);
    keyboardState_->hide();
    time_->hide();
    connect(area_, &QMdiArea::subWindowActivated, this, [this] { updateMenus(); });
    // The focused control is asked before any shortcut, and an edit claims
    // Ctrl+Home and Ctrl+End for itself: only a filter ahead of it lets the
    // window's keys come first.
    qApp->installEventFilter(this);
}

ShellFrame::~ShellFrame()
{
    qApp->removeEventFilter(this);
    // Children go before the menus they show, so that no menu is left in the stack.
    for (QMdiSubWindow* w : area_->subWindowList()) delete w;
    delete shellMenu_;
}

void ShellFrame::setShellMenu(CommandMenu* menu)
{
    delete shellMenu_;
    shellMenu_ = menu;
    if (!menu) return;
    menu->setParent(this);
    connectMenu(menu);
    updateMenus();
}

void ShellFrame::connectMenu(CommandMenu* menu)
{
    menuStack_->addWidget(menu->menuBar());
    connect(menu, &CommandMenu::commandTriggered, this, [this](const QString& s) { dispatchCommand(s); });
    if (QMenu* popup = menu->windowListPopup())
        connect(popup, &QMenu::aboutToShow, this, [this, popup] { fillWindowList(popup); });
    if (QToolBar* bar = menu->toolBar()) toolStack_->addWidget(bar);
}

void ShellFrame::setIdleToolBar(const MenuTable& table)
{
    auto* menu = new CommandMenu(table, this);
    QToolBar* bar = menu->toolBar();
    if (!bar) {
        delete menu;
        return;
    }
    // The bar shown so far leaves the row, and with it the menu it came from.
    delete noToolBar_;
    delete idleMenu_;
    idleMenu_ = menu;
    showAsIdleBar(bar);
    updateMenus();
}

void ShellFrame::showAsIdleBar(QToolBar* bar)
{
    noToolBar_ = bar;
    noToolBar_->setObjectName(QStringLiteral("NOTOOLBAR"));
    noToolBar_->setEnabled(false);
    toolStack_->addWidget(noToolBar_);
}

CommandMenu* ShellFrame::shownMenu() const
{
    ChildWindow* child = activeChild();
    if (child && child->childMenu()) return child->childMenu();
    return shellMenu_;
}

void ShellFrame::declareCommand(const QString& symbol, CommandHandlers::Handler handler)
{
    commands_.declare(symbol, std::move(handler));
    if (!shellMenu_) return;
    for (QAction* item : shellMenu_->commandActions())
        if (item->objectName().compare(symbol, Qt::CaseInsensitive) == 0) shellMenu_->enableItem(item->data().toInt());
}

void ShellFrame::registerDialogClass(const QString& symbol, DialogFactory factory)
{
    dialogClasses_[symbol.toUpper()] = std::move(factory);
}

bool ShellFrame::hasDialogClass(const QString& symbol) const { return dialogClasses_.count(symbol.toUpper()) != 0; }

bool ShellFrame::dispatchCommand(const QString& symbol)
{
    if (ChildWindow* child = activeChild(); child && child->commands().declares(symbol))
        return child->commands().run(symbol);
    if (commands_.declares(symbol)) return commands_.run(symbol);
    const auto it = dialogClasses_.find(symbol.toUpper());
    if (it == dialogClasses_.end()) return false;
    QWidget* owner = activeChild() ? static_cast<QWidget*>(activeChild()) : this;
    std::unique_ptr<QDialog> dialog(it->second(owner));
    if (dialog) userDialogs().runModal(*dialog);
    return true;
}

void ShellFrame::disableUnansweredItems(CommandMenu* menu, ChildWindow* child) const
{
    if (!menu) return;
    for (QAction* item : menu->commandActions()) {
        const QString symbol = item->objectName();
        const bool answered =
            (child && child->commands().declares(symbol)) || commands_.declares(symbol) || hasDialogClass(symbol);
        if (!answered) menu->disableItem(item->data().toInt());
    }
}

void ShellFrame::addChild(ChildWindow* child)
{
    if (area_->subWindowList().contains(child)) return;
    // The menu goes into the stack first: adding the window may activate it at once.
    if (CommandMenu* menu = child->childMenu()) {
        connectMenu(menu);
        disableUnansweredItems(menu, child);
    }
    child->setOpener(activeChild());
    area_->addSubWindow(child);
    // A sub-window without a parent has no title bar or frame, so the size taken
    // in setForm covered only the form; size it again now that it has both.
    child->adjustSize();
    // Qt's own placement seeks the least overlap and soon puts new windows below
    // or beside the visible area; a cascade keeps each new one in view.
    child->move(cascadeOrigin(static_cast<int>((area_->subWindowList().size() - 1) % 8), child->size()));
    connect(child, &ChildWindow::toolBarSwitched, this, [this] { updateMenus(); });
    connect(child, &ChildWindow::closed, this, [this] { updateMenus(); });
    updateMenus();
}

ChildWindow* ShellFrame::activeChild() const
{
    auto* child = qobject_cast<ChildWindow*>(area_->currentSubWindow());
    return child && !child->isEnded() ? child : nullptr;
}

void ShellFrame::updateMenus()
{
    CommandMenu* shown = shownMenu();
    if (shown && shown->menuBar()) menuStack_->setCurrentWidget(shown->menuBar());
    ChildWindow* child = activeChild();
    QToolBar* bar = child && child->childMenu() && child->toolBarEnabled() ? child->childMenu()->toolBar() : nullptr;
    toolStack_->setCurrentWidget(bar ? static_cast<QWidget*>(bar) : noToolBar_);
}

void ShellFrame::fillWindowList(QMenu* popup)
{
    for (QAction* a : popup->actions())
        if (a->property("windowListEntry").toBool()) {
            popup->removeAction(a);
            a->deleteLater();
        }
    int number = 0;
    for (QMdiSubWindow* w : area_->subWindowList()) {
        auto* child = qobject_cast<ChildWindow*>(w);
        if (child && child->isEnded()) continue;
        if (number == 0) popup->addSeparator()->setProperty("windowListEntry", true);
        ++number;
        const QString caption = number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(w->windowTitle())
                                            : QStringLiteral("%1 %2").arg(number).arg(w->windowTitle());
        QAction* entry = popup->addAction(caption);
        entry->setProperty("windowListEntry", true);
        entry->setCheckable(true);
        entry->setChecked(w == area_->currentSubWindow());
        connect(entry, &QAction::triggered, this, [this, w] { area_->setActiveSubWindow(w); });
    }
}

void ShellFrame::showKeyboardState(bool on) { keyboardState_->setVisible(on); }
void ShellFrame::showTime(bool on) { time_->setVisible(on); }

void ShellFrame::arrangeChildren(int code)
{
    switch (code) {
    case 0:
        arrangeIcons();
        break;
    case 1:
        cascade();
        break;
    case 2:
        tile();
        break;
    default:
        break;
    }
}

QPoint ShellFrame::cascadeOrigin(int step, QSize size) const
{
    const QPoint origin(kCascadeStep * step, kCascadeStep * step);
    const QSize room = area_->viewport()->size();
    if (origin.x() + size.width() > room.width() || origin.y() + size.height() > room.height()) return {0, 0};
    return origin;
}

std::vector<QMdiSubWindow*> ShellFrame::arrangeableChildren(QMdiArea::WindowOrder order)
{
    // Qt's arrangements let windows that cannot shrink to their share run off
    // the work area behind scroll bars; these keep every window in view, and
    // start from an unscrolled area, since positions count from its corner.
    area_->horizontalScrollBar()->setValue(0);
    area_->verticalScrollBar()->setValue(0);
    std::vector<QMdiSubWindow*> windows;
    for (QMdiSubWindow* w : area_->subWindowList(order)) {
        if (!w->isVisible() || w->isMinimized()) continue;
        if (w->isMaximized()) w->showNormal();
        windows.push_back(w);
    }
    return windows;
}

void ShellFrame::cascade()
{
    // From the bottom of the stack up, so that the active window ends on top.
    int step = 0;
    for (QMdiSubWindow* w : arrangeableChildren(QMdiArea::StackingOrder)) {
        QPoint origin = cascadeOrigin(step, w->size());
        if (origin.isNull()) step = 0;
        w->move(origin);
        w->raise();
        ++step;
    }
}

void ShellFrame::tile()
{
    const std::vector<QMdiSubWindow*> windows = arrangeableChildren(QMdiArea::CreationOrder);
    if (windows.empty()) return;
    const int count = static_cast<int>(windows.size());
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    const int rows = (count + columns - 1) / columns;
    const QSize room = area_->viewport()->size();
    for (int i = 0; i < count; ++i) {
        const int column = i % columns;
        const int row = i / columns;
        const QPoint from(room.width() * column / columns, room.height() * row / rows);
        const QPoint to(room.width() * (column + 1) / columns, room.height() * (row + 1) / rows);
        // A window whose form needs more than its share overlaps its
        // neighbours rather than leaving the visible area.
        QMdiSubWindow* w = windows[static_cast<std::size_t>(i)];
        QRect place(from, QSize(to.x() - from.x(), to.y() - from.y()).expandedTo(w->minimumSizeHint()));
        place.moveLeft(std::max(0, std::min(place.left(), room.width() - place.width())));
        place.moveTop(std::max(0, std::min(place.top(), room.height() - place.height())));
        w->setGeometry(place);
    }
}

void ShellFrame::arrangeIcons()
{
    // Minimised children in a row along the bottom edge, wrapping upwards.
    int x = 0;
    int y = area_->viewport()->height();
    for (QMdiSubWindow* w : area_->subWindowList()) {
        if (!w->isMinimized()) continue;
        const QSize size = w->size();
        if (x > 0 && x + size.width() > area_->viewport()->width()) {
            x = 0;
            y -= size.height();
        }
        w->move(x, y - size.height());
        x += size.width();
    }
}

QSize ShellFrame::sizeToHold(const QMenuBar& bar, QSize form)
{
    // A child's frame: its borders and title bar around the form.
    QStyleOptionTitleBar title;
    title.initFrom(area_);
    title.titleBarFlags = Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, area_);
    const int titleHeight = style()->pixelMetric(QStyle::PM_TitleBarHeight, &title, area_);
    const QSize child = form + QSize(2 * border, titleHeight + 2 * border);
    // Everything around the work area: menu and tool-bar rows, status bar, frames.
    if (layout()) layout()->activate();
    const QSize around = size() - area_->size() + 2 * QSize(area_->frameWidth(), area_->frameWidth());
    return (child + around).expandedTo(QSize(bar.sizeHint().width(), 0));
}

bool ShellFrame::acceleratorComesFirst(const QObject* widget, const QKeyEvent& key) const
{
    if (!widget->isWidgetType() || static_cast<const QWidget*>(widget)->window() != this) return false;
    // An edit's own clipboard keys do to it what the window's Cut, Copy and
    // Paste would, and respect its read-only state.
    if (key.matches(QKeySequence::Copy) || key.matches(QKeySequence::Cut) || key.matches(QKeySequence::Paste))
        return false;
    const CommandMenu* menu = shownMenu();
    if (!menu) return false;
    const QAction* item = menu->acceleratorAction(
        QKeySequence(QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key()))));
    return item && item->isEnabled();
}

bool ShellFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Unclaimed, the key goes on to the shortcuts, and so to the item.
    if (event->type() == QEvent::ShortcutOverride && acceleratorComesFirst(watched, *static_cast<QKeyEvent*>(event))) {
        event->ignore();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void ShellFrame::closeEvent(QCloseEvent* event)
{
    if (!queryClose()) {
        event->ignore();
        return;
    }
    // Each child window ends through its own close, as when the user closes
    // it: deleted with the frame, it would skip what it does on closing (take
    // out a blank record its failed save left, tell a table it cannot close).
    area_->closeAllSubWindows();
    event->accept();
}

}  // namespace vldx::ui
