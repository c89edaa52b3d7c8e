#pragma once
// The MDI frame of the program: caption, menu bar, a tool-bar row that stays
// in place whichever window is active, small icon, status bar with
// keyboard-state and time displays and item prompts, the children's area with
// its arrangement and Window popup, a close query, and command delivery:
// a command goes to the active child window if it declares a handler of that
// name, else to the frame's own handlers, else to the dialog class of that name.

#include <QMainWindow>
#include <QMdiArea>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/ui/command_handlers.h"
#include "platform/ui/menu_tables.h"

class QDialog;
class QLabel;
class QMdiSubWindow;
class QMenuBar;
class QToolBar;
class QStackedWidget;

namespace vldx::ui {

class ChildWindow;
class CommandMenu;
class KeyboardStateDisplay;
class TimeDisplay;

class ShellFrame : public QMainWindow {
    Q_OBJECT
public:
    using DialogFactory = std::function<QDialog*(QWidget* owner)>;

    explicit ShellFrame(QWidget* parent = nullptr);
    ~ShellFrame() override;

    QMdiArea* mdiArea() const { return area_; }

    // Takes ownership.
    void setShellMenu(CommandMenu* menu);
    // While the active window shows no tool bar, the row shows the buttons of
    // `table`'s tool bar, every one greyed; without a table it stays empty.
    void setIdleToolBar(const MenuTable& table);
    CommandMenu* shellMenu() const { return shellMenu_; }
    // The menu the frame shows now: the active child's, or its own.
    CommandMenu* shownMenu() const;

    CommandHandlers& commands() { return commands_; }
    // Declares a handler of the frame and enables the frame menu's items of that
    // symbol, for commands that come to the frame after it was built.
    void declareCommand(const QString& symbol, CommandHandlers::Handler handler);
    void registerDialogClass(const QString& symbol, DialogFactory factory);
    bool hasDialogClass(const QString& symbol) const;
    // Delivers a command as a menu item, key or tool-bar button does.
    // False when nothing answers it.
    bool dispatchCommand(const QString& symbol);

    // Puts a child window into the frame and shows its menu while it is active.
    void addChild(ChildWindow* child);
    ChildWindow* activeChild() const;

    // Greys the items of `menu` that neither `child`, nor the frame, nor a
    // dialog class answers.
    void disableUnansweredItems(CommandMenu* menu, ChildWindow* child) const;

    void showKeyboardState(bool on);
    void showTime(bool on);
    // 0 lines up the minimised children, 1 cascades, 2 tiles.
    void arrangeChildren(int code);

    // A frame size at which `bar` shows every menu on one line (Qt's menu bar
    // hides what does not fit behind a button where Windows wraps to a second
    // line) and the work area holds a child window whose form is `form` big.
    QSize sizeToHold(const QMenuBar& bar, QSize form);

protected:
    // Asked when the frame is to close; false keeps it open.
    virtual bool queryClose() { return true; }
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectMenu(CommandMenu* menu);
    // True when `key`, pressed in `widget`, belongs to an enabled accelerator
    // of the menu shown, which then comes before the widget's own use of it.
    bool acceleratorComesFirst(const QObject* widget, const QKeyEvent& key) const;
    void showAsIdleBar(QToolBar* bar);
    void updateMenus();
    void fillWindowList(QMenu* popup);
    void arrangeIcons();
    void cascade();
    void tile();
    // Where the `step`th window of a cascade goes; the corner when a window
    // of `size` would not fit there.
    QPoint cascadeOrigin(int step, QSize size) const;
    // The windows an arrangement moves: visible, not minimised, shown normal.
    std::vector<QMdiSubWindow*> arrangeableChildren(QMdiArea::WindowOrder order);

    static constexpr int kCascadeStep = 24;

    QMdiArea* area_;
    QStackedWidget* menuStack_;
    // The active window's tool bar, or a greyed empty one of the same height:
    // the row never comes and goes, so the work area never moves.
    QStackedWidget* toolStack_;
    QToolBar* noToolBar_ = nullptr;
    CommandMenu* idleMenu_ = nullptr;
    CommandMenu* shellMenu_ = nullptr;
    CommandHandlers commands_;
    std::map<QString, DialogFactory> dialogClasses_;
    KeyboardStateDisplay* keyboardState_;
    TimeDisplay* time_;
};

}  // namespace vldx::ui
