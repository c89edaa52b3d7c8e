/*
 * Builds a menu bar, an optional tool bar and accelerator keys from a MenuTable, and makes every
 * command item and button emit its symbol through commandTriggered. buildMenu has to run before
 * buildToolBar, because each button takes its symbol, status tip and enabled state from the menu
 * item of the same id, which it finds in actions_. Three maps answer lookups by id: items (popups'
 * own actions included), buttons and popups. disableItem and enableItem change an item and its
 * button together. Tool-bar pictures come from the desktop's icon theme, searched for once per
 * process, with Qt's stock pictures behind it.
 */
#include "platform/ui/command_menu.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <algorithm>

namespace vldx::ui {

namespace {
// The depth is one more than the count of '/' in the place: a place with no '/' is 1 (the menu bar
// itself), and one with two is 3.
int depthOf(const char* place)
{
    int depth = 1;
    for (const char* p = place; *p; ++p)
        if (*p == '/') ++depth;
    return depth;
}

// Adds the user's and the system's XDG icon folders that exist to Qt's search path, skipping any
// already there. If the theme then has an "edit-cut" picture it stops; otherwise it takes the
// first theme of the list whose index.theme lies in one of those folders.
void findDesktopIcons()
{
    // Qt searches the freedesktop icon folders only where its platform theme
    // names them, and a session without a desktop (or the offscreen platform)
    // names none: every picture would fall back to Qt's few stock ones.
    QStringList paths = QIcon::themeSearchPaths();
    const auto add = [&paths](const QString& dir) {
        if (!paths.contains(dir) && QDir(dir).exists()) paths << dir;
    };
    const QString home = QDir::homePath();
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME", home + QStringLiteral("/.local/share"));
    add(dataHome + QStringLiteral("/icons"));
    add(home + QStringLiteral("/.icons"));
    const QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    // XDG_DATA_DIRS is colon-separated; empty pieces such as those from "::" are skipped, and
    // "/icons" is appended to each folder.
    for (const QString& dir : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) add(dir + QStringLiteral("/icons"));
    QIcon::setThemeSearchPaths(paths);
    if (QIcon::hasThemeIcon(QStringLiteral("edit-cut"))) return;
    // No theme, or one without action pictures: the first installed theme that
    // has them, as the theme when there is none, else behind the desktop's own.
    for (const char* name : {"Adwaita", "breeze", "oxygen", "Tango", "gnome"}) {
        const QString theme = QString::fromLatin1(name);
        const bool installed = std::any_of(paths.begin(), paths.end(), [&theme](const QString& dir) {
            return QFileInfo::exists(dir + QLatin1Char('/') + theme + QStringLiteral("/index.theme"));
        });
        if (!installed) continue;
        // An empty or "hicolor" theme is replaced outright; any other named theme keeps priority,
        // and the found one only fills the pictures it lacks.
        const QString current = QIcon::themeName();
        if (current.isEmpty() || current == QLatin1String("hicolor"))
            QIcon::setThemeName(theme);
        else
            QIcon::setFallbackThemeName(theme);
        return;
    }
}

}  // namespace

QIcon toolBarImage(int imageNumber)
{
    // The static initializer runs findDesktopIcons once, on the first call, and the language makes
    // that initialization thread-safe; later calls skip it.
    static const bool searched = (findDesktopIcons(), true);
    (void)searched;
    // The desktop's picture by its freedesktop name; Qt's stock picture where
    // the desktop has none.
    struct Stock {
        int number;
        const char* theme;
        QStyle::StandardPixmap fallback;
    };
    // Each image number maps to a theme name and a QStyle picture; QIcon::fromTheme returns the
    // QStyle picture when the theme has no picture of that name.
    static const Stock stock[] = {
        {100, "document-new", QStyle::SP_FileIcon},        {2, "document-open", QStyle::SP_DialogOpenButton},
        {1, "edit-copy", QStyle::SP_FileLinkIcon},         {125, "document-save", QStyle::SP_DialogSaveButton},
        {121, "edit-delete", QStyle::SP_TrashIcon},        {5, "document-print", QStyle::SP_ComputerIcon},
        {101, "edit-cut", QStyle::SP_DialogDiscardButton}, {31, "edit-copy", QStyle::SP_FileDialogContentsView},
        {102, "edit-paste", QStyle::SP_DialogApplyButton}, {129, "go-first", QStyle::SP_MediaSkipBackward},
        {127, "go-previous", QStyle::SP_ArrowLeft},        {128, "go-next", QStyle::SP_ArrowRight},
        {130, "go-last", QStyle::SP_MediaSkipForward},
    };
    for (const Stock& s : stock)
        if (s.number == imageNumber)
            return QIcon::fromTheme(QString::fromLatin1(s.theme), QApplication::style()->standardIcon(s.fallback));
    // An image number missing from the table still gets a picture, so no button is left blank.
    return QApplication::style()->standardIcon(QStyle::SP_TitleBarMenuButton);
}

// The order matters: buildToolBar reads the items that buildMenu puts in actions_.
CommandMenu::CommandMenu(const MenuTable& table, QObject* parent) : QObject(parent)
{
    buildMenu(table);
    buildToolBar(table);
}

// Both bars are created without a parent, so only this destructor deletes them. If a frame deleted
// one first, its QPointer is null, and deleting a null pointer does nothing.
CommandMenu::~CommandMenu()
{
    // The bars may have been placed in a frame; they go with the menu all the same.
    delete toolBar_.data();
    delete menuBar_.data();
}

// The symbol is stored as the action's objectName, where symbol(id) reads it back. The lambda
// captures it by value, so the signal still carries it after `entry` is gone. A second entry with
// the same id replaces the first in actions_, and each command is appended to commands_, which
// keeps menu order.
QAction* CommandMenu::makeCommand(const MenuEntry& entry, QObject* parent)
{
    auto* action = new QAction(QString::fromLatin1(entry.caption), parent);
    const QString symbol = QString::fromLatin1(entry.symbol);
    action->setObjectName(symbol);
    action->setData(entry.id);
    action->setStatusTip(QString::fromLatin1(entry.description));
    action->setProperty("helpContext", QString::fromLatin1(entry.helpContext));
    action->setEnabled(!entry.greyed);
    connect(action, &QAction::triggered, this, [this, symbol] { emit commandTriggered(symbol); });
    actions_[entry.id] = action;
    commands_.push_back(action);
    return action;
}

// The entries come in menu order. `open` holds the popup last opened at each depth, so an entry of
// depth d goes into open[d-2]. For example, a popup at depth 1 followed by an item at depth 2
// leaves open holding that popup, and the item goes into it; the next depth-1 entry resizes open
// to empty.
void CommandMenu::buildMenu(const MenuTable& table)
{
    menuBar_ = new QMenuBar;
    menuBar_->setNativeMenuBar(false);
    std::vector<QMenu*> open;  // the popup at each depth
    int topPosition = -1;
    for (const MenuEntry& entry : table.entries) {
        const int depth = depthOf(entry.place);
        open.resize(static_cast<std::size_t>(depth - 1));
        QMenu* parentMenu = depth > 1 ? open.back() : nullptr;
        // Every top-level entry is counted, separators included, so windowListPopup is an index
        // among the table's depth-1 entries.
        if (depth == 1) ++topPosition;
        // Id 0 marks a separator; at top level it is dropped, since it has no popup to go into.
        if (entry.id == 0) {
            if (parentMenu) parentMenu->addSeparator();
            continue;
        }
        if (entry.popup) {
            const QString caption = QString::fromLatin1(entry.caption);
            QMenu* menu = parentMenu ? parentMenu->addMenu(caption) : menuBar_->addMenu(caption);
            menu->setObjectName(QString::fromLatin1(entry.symbol));
            // The popup's own action gets the same symbol, id, status tip and help context as a
            // command, so action(id) and symbol(id) find popups too. It is not connected to
            // commandTriggered and not added to commands_.
            menu->menuAction()->setObjectName(QString::fromLatin1(entry.symbol));
            menu->menuAction()->setData(entry.id);
            menu->menuAction()->setStatusTip(QString::fromLatin1(entry.description));
            menu->menuAction()->setProperty("helpContext", QString::fromLatin1(entry.helpContext));
            menu->setToolTipsVisible(false);
            actions_[entry.id] = menu->menuAction();
            popups_[entry.id] = menu;
            if (depth == 1 && topPosition == table.windowListPopup) windowList_ = menu;
            open.push_back(menu);
            continue;
        }
        // A top-level command is parented to the menu bar and added to it directly.
        QAction* action = makeCommand(entry, parentMenu ? static_cast<QObject*>(parentMenu) : menuBar_.data());
        if (parentMenu)
            parentMenu->addAction(action);
        else
            menuBar_->addAction(action);
    }
    // Keys are set only after every item exists. An accelerator whose id has no item is dropped.
    for (const AcceleratorEntry& accelerator : table.accelerators)
        if (QAction* a = action(accelerator.commandId)) a->setShortcut(accelerator.key);
}

void CommandMenu::buildToolBar(const MenuTable& table)
{
    // With no buttons in the table, toolBar_ stays null, and toolBar() reports that.
    if (table.toolBar.empty()) return;
    toolBar_ = new QToolBar;
    toolBar_->setObjectName(QStringLiteral("TOOLBAR"));
    toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);
    for (const ToolBarEntry& entry : table.toolBar) {
        if (entry.commandId == 0) {
            toolBar_->addSeparator();
            continue;
        }
        // The symbol comes from the menu item of the same id. A button without such an item emits
        // an empty symbol and stays enabled.
        const QString sym = symbol(entry.commandId);
        QAction* button = toolBar_->addAction(toolBarImage(entry.imageNumber), QString::fromLatin1(entry.toolTip));
        button->setObjectName(sym);
        button->setData(entry.commandId);
        button->setProperty("imageNumber", entry.imageNumber);
        button->setToolTip(QString::fromLatin1(entry.toolTip));
        // The button starts in the item's state; from then on, disableItem and enableItem keep the
        // two in step.
        if (QAction* item = action(entry.commandId)) {
            button->setStatusTip(item->statusTip());
            button->setEnabled(item->isEnabled());
        }
        connect(button, &QAction::triggered, this, [this, sym] { emit commandTriggered(sym); });
        buttons_[entry.commandId] = button;
    }
}

QAction* CommandMenu::action(int id) const
{
    const auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

QAction* CommandMenu::toolButton(int id) const
{
    const auto it = buttons_.find(id);
    return it == buttons_.end() ? nullptr : it->second;
}

QString CommandMenu::symbol(int id) const
{
    const QAction* a = action(id);
    return a ? a->objectName() : QString();
}

QMenu* CommandMenu::popup(int id) const
{
    const auto it = popups_.find(id);
    return it == popups_.end() ? nullptr : it->second;
}

// A linear search of commands_ in menu order, so the first match wins. Actions without a shortcut
// are skipped, so an empty key matches nothing, and popups are never found.
QAction* CommandMenu::acceleratorAction(const QKeySequence& key) const
{
    for (QAction* a : commands_)
        if (!a->shortcut().isEmpty() && a->shortcut() == key) return a;
    return nullptr;
}

// Either the item or the button may be missing; each one that exists is changed.
void CommandMenu::disableItem(int id)
{
    if (QAction* a = action(id)) a->setEnabled(false);
    if (QAction* b = toolButton(id)) b->setEnabled(false);
}

void CommandMenu::enableItem(int id)
{
    if (QAction* a = action(id)) a->setEnabled(true);
    if (QAction* b = toolButton(id)) b->setEnabled(true);
}

// Only the menu item is read: an id that has only a tool button reports false.
bool CommandMenu::isEnabled(int id) const
{
    const QAction* a = action(id);
    return a && a->isEnabled();
}

// Returns a copy, so callers cannot change the list.
std::vector<QAction*> CommandMenu::commandActions() const { return commands_; }

}  // namespace vldx::ui
