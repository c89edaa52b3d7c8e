/*
 * Maps window class names to the factories that make child windows, in two maps: one for windows
 * made for the shell alone, one for windows opened on a record number. Names are compared in upper
 * case, so spelling does not matter, and adding a name again replaces its factory. One instance
 * serves the whole run through windowClasses(). The same file keeps the hooks that a library above
 * the shell hands it, each in its own slot.
 */
#include "shell/window_classes.h"

namespace vldx::shell {

void WindowClasses::add(const QString& className, Factory factory)
{
    factories_[className.toUpper()] = std::move(factory);
}

bool WindowClasses::has(const QString& className) const { return factories_.count(className.toUpper()) != 0; }

ui::ChildWindow* WindowClasses::create(const QString& className, VldxShellWindow& shell) const
{
    const auto it = factories_.find(className.toUpper());
    // An unknown name gives nullptr without calling any factory.
    return it == factories_.end() ? nullptr : it->second(shell);
}

void WindowClasses::addRecordWindow(const QString& className, RecordFactory factory)
{
    recordFactories_[className.toUpper()] = std::move(factory);
}

bool WindowClasses::hasRecordWindow(const QString& className) const
{
    return recordFactories_.count(className.toUpper()) != 0;
}

ui::ChildWindow* WindowClasses::createOnRecord(const QString& className, VldxShellWindow& shell,
                                               std::uint32_t recno) const
{
    const auto it = recordFactories_.find(className.toUpper());
    return it == recordFactories_.end() ? nullptr : it->second(shell, recno);
}

WindowClasses& windowClasses()
{
    // Built on first call and shared by every caller for the rest of the run.
    static WindowClasses classes;
    return classes;
}

namespace {
// What a library above the shell hands it, one of each `Kind`, kept for the run.
template <class Kind, class Hook>
Hook& hookSlot()
{
    static Hook hook;
    return hook;
}
struct DispersionLoader;
struct CaseSaveRepair;
struct ResultLoadRepair;
}  // namespace

void setDispersionResultLoader(ResultLoader loader) { hookSlot<DispersionLoader, ResultLoader>() = std::move(loader); }
// Until set, the hook is an empty function, which callers test before calling, as the shell window
// does.
const ResultLoader& dispersionResultLoader() { return hookSlot<DispersionLoader, ResultLoader>(); }

void setCaseSaveRepair(StartupRepair repair) { hookSlot<CaseSaveRepair, StartupRepair>() = std::move(repair); }
const StartupRepair& caseSaveRepair() { return hookSlot<CaseSaveRepair, StartupRepair>(); }

void setResultLoadRepair(StartupRepair repair) { hookSlot<ResultLoadRepair, StartupRepair>() = std::move(repair); }
const StartupRepair& resultLoadRepair() { return hookSlot<ResultLoadRepair, StartupRepair>(); }

}  // namespace vldx::shell
