#pragma once
// A menu bar built from a MenuTable, with its tool bar and accelerator keys.
// Every item, button and key delivers the symbol of its menu id through
// commandTriggered; items are disabled by id. Each window builds its own, so
// that disabling an item in one window leaves the others alone.

#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QToolBar>
#include <map>
#include <vector>

#include "platform/ui/menu_tables.h"

class QAction;
class QMenu;

namespace vldx::ui {

class CommandMenu : public QObject {
    Q_OBJECT
public:
    explicit CommandMenu(const MenuTable& table, QObject* parent = nullptr);
    ~CommandMenu() override;

    QMenuBar* menuBar() const { return menuBar_; }
    QToolBar* toolBar() const { return toolBar_; }  // nullptr when the table has none
    QMenu* windowListPopup() const { return windowList_; }

    // The item of that id (a popup's own action for a popup), or nullptr.
    QAction* action(int id) const;
    QAction* toolButton(int id) const;
    QString symbol(int id) const;
    QMenu* popup(int id) const;
    // The item whose accelerator key is `key`, or nullptr.
    QAction* acceleratorAction(const QKeySequence& key) const;

    void disableItem(int id);
    void enableItem(int id);
    bool isEnabled(int id) const;

    // Every command item, in menu order (no popups or separators).
    std::vector<QAction*> commandActions() const;

signals:
    void commandTriggered(const QString& symbol);

private:
    void buildMenu(const MenuTable& table);
    void buildToolBar(const MenuTable& table);
    QAction* makeCommand(const MenuEntry& entry, QObject* parent);

    QPointer<QMenuBar> menuBar_;
    QPointer<QToolBar> toolBar_;
    QMenu* windowList_ = nullptr;
    std::map<int, QAction*> actions_;
    std::map<int, QAction*> buttons_;
    std::map<int, QMenu*> popups_;
    std::vector<QAction*> commands_;
};

// The stock picture of a tool-bar image number.
QIcon toolBarImage(int imageNumber);

}  // namespace vldx::ui
