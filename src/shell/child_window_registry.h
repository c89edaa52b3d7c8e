#pragma once
// The shell's registry of open child windows and the broadcast through which
// windows tell each other that a table or a case has changed.
//
// A registered window leaves the registry when it closes, however it closes.
// While a broadcast runs, a window that leaves keeps its place as an empty
// slot, so that the windows after it are neither skipped nor reached twice,
// and windows that close are deleted only after the broadcast has returned.

#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

#include "platform/ui/child_window.h"

namespace vldx::shell {

class ChildWindowRegistry : public QObject {
    Q_OBJECT
public:
    explicit ChildWindowRegistry(QObject* parent = nullptr);

    // Appends the window, also when it is registered already.
    void add(ui::ChildWindow* window);
    // Removes the first entry that is this window; nothing when there is none.
    void remove(ui::ChildWindow* window);
    // The registered windows in registration order.
    std::vector<ui::ChildWindow*> windows() const;
    int count() const;
    // The registered windows that hold tables of the database.
    int tableHolders() const;

    // Hands `symbol` to every registered window but the sender that answers
    // broadcasts, in registration order; a window registered meanwhile is
    // reached by the same broadcast.
    void broadcast(const QObject* sender, const QString& symbol);

    // Ends every registered window; true when none is left registered.
    bool closeAll();

private:
    void removeAll(ui::ChildWindow* window);
    void compact();

    std::vector<QPointer<ui::ChildWindow>> entries_;
    int broadcasting_ = 0;
};

}  // namespace vldx::shell
