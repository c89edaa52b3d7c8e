#pragma once
// A child window of the shell frame: it declares the commands it answers,
// may answer broadcasts, and carries its own menu with tool bar and keys,
// which the frame shows while the window is active.
//
// Lifetime: closing a window (by its close box, a command or endWindow) emits
// closed() and then deletes it later, once no DeletionHold is alive, so that no
// call that is running when it closes reaches a destroyed window.

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "platform/ui/command_handlers.h"

namespace vldx::ui {

class CommandMenu;

class ChildWindow : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit ChildWindow(QWidget* parent = nullptr);
    ~ChildWindow() override;

    // The commands this window declares. CUT, COPY, PASTE and CLEAR are declared
    // by every child window and act on the focused edit.
    CommandHandlers& commands() { return commands_; }
    const CommandHandlers& commands() const { return commands_; }

    // Shows `form` (laid out by a FormBuilder at its template size) as the
    // window's content, the window sized to hold it.
    void setForm(QWidget* form);

    // Takes ownership. nullptr: the frame shows its own menu while this window is active.
    void setChildMenu(CommandMenu* menu);
    CommandMenu* childMenu() const { return menu_; }
    void enableToolBar(bool on);
    bool toolBarEnabled() const { return toolBarOn_; }

    // Whether the window keeps tables of the database open, so that they cannot
    // be replaced under it; a window that holds none says so.
    virtual bool holdsTables() const { return true; }

    // Whether the window answers broadcasts at all; windows that do override both.
    virtual bool receivesBroadcasts() const { return false; }
    virtual void receiveBroadcastMessage(const QString& symbol);

    // Escape in the window's form presses the button that leaves the window
    // (FormBuilder::leavesWindow), if it has one; a window whose Escape does
    // otherwise gives `leave` here. While a drop-down list or another popup of
    // the form is open, Escape is that popup's and closes only it.
    void leaveOnEscape(std::function<void()> leave) { leave_ = std::move(leave); }

    void endWindow() { close(); }
    bool isEnded() const { return ended_; }

    // A window opened beside the user's own on what another user or window
    // saved since: its caption says so, so that the two cannot be taken
    // for one another.
    void showsSavedCopy();

    // The window that was active when this one came: closing this one while it
    // is active returns the focus and the menu there, not to whichever window
    // the area would take next.
    void setOpener(ChildWindow* opener) { opener_ = opener; }

signals:
    void closed(vldx::ui::ChildWindow* window);
    void toolBarSwitched(vldx::ui::ChildWindow* window);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Whether Escape left the window (or did what the window gives for it).
    bool leaveByEscape();
    void declareClipboardCommands();

    CommandHandlers commands_;
    CommandMenu* menu_ = nullptr;
    QPointer<ChildWindow> opener_;
    std::function<void()> leave_;
    bool toolBarOn_ = false;
    bool ended_ = false;
};

// While one is alive, closed child windows are kept; the last one to go
// deletes them.
class DeletionHold {
public:
    DeletionHold();
    ~DeletionHold();
    DeletionHold(const DeletionHold&) = delete;
    DeletionHold& operator=(const DeletionHold&) = delete;
    static bool active();
};

// The child window that `widget` is part of (the window itself included);
// nullptr for a widget outside every child window.
ChildWindow* childWindowOf(const QWidget* widget);

// For the life of a modal box, dialog or progress box that a handler waits
// on. Whatever ends the window the box belongs to meanwhile (its Cancel
// pressed through the accessibility interface, the shell closing every
// window) cannot delete the window under the handler: it goes once the box
// is down. The handler learns that its window went, so that it takes the
// box's refusing answer and stops.
class ModalScope {
public:
    explicit ModalScope(const QWidget* owner);
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

    // The child window the owner is part of, while it exists.
    ChildWindow* window() const { return window_; }
    // Whether that window ended, before the box came or while it was up.
    bool windowEnded() const { return inWindow_ && (!window_ || window_->isEnded()); }

private:
    DeletionHold hold_;
    QPointer<ChildWindow> window_;
    bool inWindow_ = false;
};

// A broadcast symbol as windows compare it: in upper case, without the "#"
// it is written with ("PACKAGEIN").
QString bareSymbol(const QString& symbol);
// Whether the broadcast `symbol` names `ours`.
bool namesSymbol(const QString& symbol, const QString& ours);

}  // namespace vldx::ui
