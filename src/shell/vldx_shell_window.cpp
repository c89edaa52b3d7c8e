/*
 * Builds the shell frame and answers its commands. The constructor sets the menu, idle tool bar,
 * icon and size, then reads the start-up settings, then sets the caption from the database
 * directory. Last it declares the handlers for the menu symbols and greys the items none answers.
 * Child windows enter through addChildWindow, which also puts them in the registry. A broadcast
 * first rebuilds the set-name list of the table it names, then the registry relays it. Directory
 * changes, backup, restore, reindexing and calculations go to free functions and command windows.
 */
#include "shell/vldx_shell_window.h"

#include <QFile>

#include "bridge/database_error_box.h"
#include "platform/runtime/current_directory.h"
#include "platform/runtime/text.h"
#include "platform/ui/child_window.h"
#include "platform/ui/dialog_units.h"
#include "platform/ui/table_text.h"
#include "platform/ui/user_dialogs.h"
#include "shell/about_dialog.h"
#include "shell/backup_window.h"
#include "shell/calculation_command.h"
#include "shell/directory_commands.h"
#include "shell/dorvask_window.h"
#include "shell/package_title.h"
#include "shell/reindex_window.h"
#include "shell/set_name_lists.h"
#include "shell/startup_settings.h"
#include "shell/support_window.h"
#include "shell/vldx_icon.h"
#include "shell/vldx_shell_menu.h"
#include "shell/window_classes.h"
#include "tables/directories.h"

namespace vldx::shell {

namespace {
const QString kHelpFile = QStringLiteral("Vorlandex2.hlp");

// The table commands and the browser class each opens.
struct TableCommand {
    const char* command;
    const char* browser;
};
// A command is declared only when its browser class is registered, so the menu items of other
// tables stay unanswered and are greyed.
constexpr TableCommand kTableCommands[] = {
    {"BROWSEARATMZ", "ARATMZBROWSER"},     {"BROWSESEVFRC", "SEVFRCBROWSER"},     {"BROWSEPASQUILL", "PASQUILLBROWSER"},
    {"BROWSERADIST", "RADISTBROWSER"},     {"BROWSECOUNTRY", "COUNTRYBROWSER"},   {"BROWSEECONOMIC", "ECONOMICBROWSER"},
    {"BROWSEPARAM", "PARAMBROWSER"},       {"BROWSEDBDEFINE", "DBDEFINEBROWSER"}, {"BROWSEPACKAGE", "PACKAGEBROWSER"},
    {"BROWSEMATERIAL", "MATERIALBROWSER"}, {"BROWSELINK", "LINKBROWSER"},         {"BROWSENORMAL", "NORMALBROWSER"},
    {"BROWSERFRAC", "RFRACBROWSER"},       {"BROWSEAERSOL", "AERSOLBROWSER"},     {"BROWSERESP", "RESPBROWSER"},
    {"BROWSECASE", "CASEBROWSER"},
};
}  // namespace

VldxShellWindow::VldxShellWindow(Startup startup) : help_(vldx::directories::programDirectory(), kHelpFile)
{
    setObjectName(QStringLiteral("VLDXSHELLWINDOW"));
    setWindowTitle(QStringLiteral("The Vorlandex2 Package"));
    setAccessibleName(QStringLiteral("The Vorlandex2 Package"));
    setShellMenu(new VldxShellMenu);
    // The child windows' buttons, greyed while no window offers them.
    setIdleToolBar(vldxChildMenuTable());
    setWindowIcon(vldxIcon());
    move(13, 436);
    resize(startSize());

    showKeyboardState(true);
    showTime(true);
    move(0, 0);
    if (startup == Startup::ReadSettings) initParams();
    // Set again after initParams, since the start-up settings may have changed the program
    // directory the help file is looked for in.
    help_.setProgramDirectory(vldx::directories::programDirectory());
    // Comes after the settings, so the caption shows the directory chosen at start.
    setWindowTitle(captionFor(vldx::directories::databaseDirectory()));

    declareCommands();
    // Must follow declareCommands: it greys the shell menu items no declared command answers, e.g.
    // DORVLOAD when no result loader has been set.
    disableUnansweredItems(shellMenu(), nullptr);
}

VldxShellWindow::~VldxShellWindow() = default;

QSize VldxShellWindow::startSize()
{
    // Room for the seven menus of a child window's menu bar, which has one
    // more than the shell's, and for the largest browser form (the case
    // browser's width, the deck viewer's height); never smaller than the
    // 400 x 300 the shell was laid out for.
    const VldxChildMenu widest;
    // expandedTo raises each dimension on its own, e.g. a needed 380 x 320 becomes 400 x 320.
    return sizeToHold(*widest.menuBar(), ui::dialogunits::toPixels(QSize(382, 195))).expandedTo(QSize(400, 300));
}

QString VldxShellWindow::captionFor(const std::string& databaseDirectory)
{
    // Trailing blanks of the stored directory are dropped, and decodeName turns the local 8-bit
    // file name into a QString.
    return QStringLiteral("The Vorlandex2 Package - Database Directory: ") +
           QFile::decodeName(vldx::text::trimRight(databaseDirectory).c_str());
}

void VldxShellWindow::declareCommands()
{
    for (const TableCommand& c : kTableCommands) {
        const QString browser = QString::fromLatin1(c.browser);
        if (windowClasses().has(browser))
            commands().declare(QString::fromLatin1(c.command), [this, browser] { openBrowser(browser); });
    }
    commands().declare(QStringLiteral("HELPINDEX"), [this] { helpIndex(); });
    commands().declare(QStringLiteral("HELPCONTENTS"), [this] { helpContents(); });
    commands().declare(QStringLiteral("HELPUSINGHELP"), [this] { helpUsingHelp(); });
    commands().declare(QStringLiteral("WINDOWARRANGEICONS"), [this] { windowArrangeIcons(); });
    commands().declare(QStringLiteral("WINDOWCASCADE"), [this] { windowCascade(); });
    commands().declare(QStringLiteral("WINDOWTILE"), [this] { windowTile(); });
    commands().declare(QStringLiteral("SETDBFDIR"), [this] { setDbfDir(); });
    commands().declare(QStringLiteral("SETIODIR"), [this] { setIoDir(); });
    commands().declare(QStringLiteral("KM4CALC"), [this] { km4Calc(); });
    commands().declare(QStringLiteral("DORVASKCALC"), [this] { dorvaskCalc(); });
    // Declared only when a loader was set before this window was built; setting one later does not
    // add the command.
    if (dispersionResultLoader()) commands().declare(QStringLiteral("DORVLOAD"), [this] { dorvLoad(); });
    commands().declare(QStringLiteral("REINDEXALL"), [this] { reindexAll(false); });
    commands().declare(QStringLiteral("BACKUP"), [this] { backup(); });
    commands().declare(QStringLiteral("RESTORE"), [this] { restore(); });
    // These no-op commands still count as answered, so disableUnansweredItems does not grey their
    // items.
    commands().declare(QStringLiteral("OPTIONSREINDEX"), [] {});
    commands().declare(QStringLiteral("VERIFYINDEXES"), [] {});
    // The Help menu's ABOUTDIALOG and SUPPORTWINDOW symbols name these classes; each call makes a
    // new dialog for the given owner.
    registerDialogClass(QStringLiteral("ABOUTDIALOG"), [](QWidget* owner) { return new AboutDialog(owner); });
    registerDialogClass(QStringLiteral("SUPPORTWINDOW"), [](QWidget* owner) { return new SupportWindow(owner); });
}

void VldxShellWindow::addChildWindow(ui::ChildWindow* window)
{
    // The null an unregistered class gives openBrowser is dropped here; the window is added to the
    // frame before it is shown, then registered so broadcasts reach it.
    if (!window) return;
    addChild(window);
    window->show();
    registry_.add(window);
}

// Only unregisters; the window is neither closed nor deleted here.
void VldxShellWindow::deleteChildWindow(ui::ChildWindow* window) { registry_.remove(window); }

void VldxShellWindow::broadcastMessage(const QObject* sender, const QString& symbol)
{
    // The run's set-name lists follow their tables whether or not a case
    // window is open to hear of it: the next one offers them as they are.
    if (const Status lists = rebuildCaseListOf(ui::toTable(symbol)); !lists) bridge::showDatabaseError(this, lists);
    // The relay goes on even when the list rebuild failed and its error was shown.
    registry_.broadcast(sender, symbol);
}

ui::ChildWindow* VldxShellWindow::openBrowser(const QString& className)
{
    ui::ChildWindow* browser = windowClasses().create(className, *this);
    addChildWindow(browser);
    return browser;
}

// Each help command shows a fixed topic of the help file.
void VldxShellWindow::helpIndex() { help_.showTopic(this, QStringLiteral("HelpIndex")); }
void VldxShellWindow::helpContents() { help_.showTopic(this, QStringLiteral("Contents")); }
void VldxShellWindow::helpUsingHelp() { help_.showTopic(this, QStringLiteral("HelpOnHelp")); }

void VldxShellWindow::initParams() { runStartupSettings(this); }

void VldxShellWindow::setDbfDir()
{
    std::optional<RestoreRecovery> recovered;
    // When the change fails nothing else happens; on success the caption follows the new
    // directory, and whatever the change left in `recovered` goes to reindexLeftUndone.
    if (!changeDatabaseDirectory(this, registry_.tableHolders(), &recovered)) return;
    setWindowTitle(captionFor(vldx::directories::databaseDirectory()));
    reindexLeftUndone(this, vldx::directories::databaseDirectory(), recovered);
}

void VldxShellWindow::setIoDir() { changeIoDirectory(this); }

void VldxShellWindow::km4Calc() { performCalculation(this); }

void VldxShellWindow::dorvaskCalc()
{
    // Shown in the frame but not registered: it answers no broadcast.
    auto* window = new DorvaskWindow;
    addChild(window->setup());
    window->move(ui::dialogunits::toPixels(QPoint(6, 6)));  // its template's origin
    window->show();
}

void VldxShellWindow::dorvLoad()
{
    // Result files come under any name; "*.*" would hide those without a dot.
    const QString file = ui::userDialogs().openFile(this, QString(), QString::fromStdString(vldx::currentdir::get()),
                                                    QStringLiteral("*"));
    // Empty when the dialog was cancelled; the loader is tested again because it can have been
    // replaced by an empty one since the command was declared.
    if (file.isEmpty() || !dispersionResultLoader()) return;
    dispersionResultLoader()(*this, file);
}

void VldxShellWindow::reindexAll(bool forced, const HeldTables& held, files::WorkNote* mark)
{
    reindexAllFiles(this, forced ? ReindexStart::Forced : ReindexStart::Asked, held, mark);
}

void VldxShellWindow::backup()
{
    // Unlike the DORVASK window, the backup window is registered; it is moved only after
    // addChildWindow has shown it.
    auto* window = new BackupWindow;
    addChildWindow(window);
    window->move(ui::dialogunits::toPixels(QPoint(10, 9)));  // its template's origin
}

void VldxShellWindow::restore() { restoreBackupCommand(*this, registry_.tableHolders()); }

bool VldxShellWindow::queryClose()
{
    // Only a Yes lets the program end; any other answer keeps it running.
    return ui::showMessage(this, Message{kPackageTitle, "Are you sure you want to leave?", BoxKind::YesNo}) ==
           ui::AnswerYes;
}

}  // namespace vldx::shell
