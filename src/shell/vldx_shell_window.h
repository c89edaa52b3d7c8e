#pragma once
// The shell window: the frame in which every browser, edit window and case
// window opens. It opens the table browsers, keeps the registry of child
// windows and relays broadcasts between them, answers the help, arrange and
// directory commands, and asks before the program ends.

#include <QString>
#include <vector>

#include "platform/ui/help_display.h"
#include "platform/ui/shell_frame.h"
#include "shell/child_window_registry.h"
#include "shell/commands/reindex.h"

namespace vldx::shell {

class VldxShellWindow : public ui::ShellFrame {
    Q_OBJECT
public:
    // SkipSettings leaves the directories and lists as they are (for tests).
    enum class Startup { ReadSettings, SkipSettings };

    explicit VldxShellWindow(Startup startup = Startup::ReadSettings);
    ~VldxShellWindow() override;

    static QString captionFor(const std::string& databaseDirectory);
    // Every menu on one line, and a browser in full inside the work area.
    QSize startSize();

    // Registry and broadcast.
    void addChildWindow(ui::ChildWindow* window);  // puts it in the frame, shows and registers it
    void deleteChildWindow(ui::ChildWindow* window);
    std::vector<ui::ChildWindow*> getChildWindows() const { return registry_.windows(); }
    bool closeAllChildren() { return registry_.closeAll(); }
    void broadcastMessage(const QObject* sender, const QString& symbol);
    ChildWindowRegistry& registry() { return registry_; }

    // Opens the browser of a window class as the table commands do; nullptr when
    // the class is not registered.
    ui::ChildWindow* openBrowser(const QString& className);

    void helpIndex();
    void helpContents();
    void helpUsingHelp();
    bool reportNotification() { return true; }
    void windowArrangeIcons() { arrangeChildren(0); }
    void windowCascade() { arrangeChildren(1); }
    void windowTile() { arrangeChildren(2); }

    void initParams();
    void setDbfDir();
    void setIoDir();
    void km4Calc();
    void dorvaskCalc();
    void dorvLoad();
    // `held`: tables a restore holds open exclusively until their indexes are
    // rebuilt; `mark`: its mark that they are stale.
    void reindexAll(bool forced, const HeldTables& held = {}, files::WorkNote* mark = nullptr);
    void backup();
    void restore();

    ui::HelpDisplay& helpDisplay() { return help_; }

protected:
    bool queryClose() override;

private:
    void declareCommands();

    ChildWindowRegistry registry_;
    ui::HelpDisplay help_;
};

}  // namespace vldx::shell
