#pragma once
// The window classes the shell opens by class name ("ARATMZBROWSER",
// "CASEBROWSER"). The windows subsystems register theirs at start-up; a table
// command whose class is not registered is disabled in every menu.

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "platform/runtime/message.h"

namespace vldx::ui {
class ChildWindow;
}

namespace vldx::shell {

class VldxShellWindow;

class WindowClasses {
public:
    // Creates the window with the shell as owner and sets it up; the shell shows
    // and registers it.
    using Factory = std::function<ui::ChildWindow*(VldxShellWindow& shell)>;

    void add(const QString& className, Factory factory);
    bool has(const QString& className) const;
    // nullptr when the class is not registered.
    ui::ChildWindow* create(const QString& className, VldxShellWindow& shell) const;
    void clear()
    {
        factories_.clear();
        recordFactories_.clear();
    }

    // Windows opened on one record of their table ("PACKAGEEDITWINDOW"), for
    // windows of other groups that open them, as the pickers' Edit does.
    using RecordFactory = std::function<ui::ChildWindow*(VldxShellWindow& shell, std::uint32_t recno)>;
    void addRecordWindow(const QString& className, RecordFactory factory);
    bool hasRecordWindow(const QString& className) const;
    // nullptr when the class is not registered.
    ui::ChildWindow* createOnRecord(const QString& className, VldxShellWindow& shell, std::uint32_t recno) const;

private:
    std::map<QString, Factory> factories_;
    std::map<QString, RecordFactory> recordFactories_;
};

// The process-wide set.
WindowClasses& windowClasses();

// The loader of dispersion-program results, which the weather windows provide:
// it opens its window (owned by the shell, not registered) on the chosen file.
// "&Load Pasquill Tables from DORVASK Run" is disabled until one is set.
using ResultLoader = std::function<void(VldxShellWindow& shell, const QString& resultFile)>;
void setDispersionResultLoader(ResultLoader loader);
const ResultLoader& dispersionResultLoader();

// What the case windows mend at every start, once the database's indexes fit
// its tables: saves of cases that a killed program left unfinished. Gives
// what to tell the user, if anything.
using StartupRepair = std::function<std::optional<Message>()>;
void setCaseSaveRepair(StartupRepair repair);
const StartupRepair& caseSaveRepair();

// What the weather windows mend at every start, before the set-name lists
// are built: loads of dispersion results and deletes of a Pasquill data
// set's category that a killed program left in part.
void setResultLoadRepair(StartupRepair repair);
const StartupRepair& resultLoadRepair();

}  // namespace vldx::shell
