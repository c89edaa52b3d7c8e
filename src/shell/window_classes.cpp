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
    static WindowClasses classes;
    return classes;
}

namespace {
ResultLoader& loaderSlot()
{
    static ResultLoader loader;
    return loader;
}
}  // namespace

void setDispersionResultLoader(ResultLoader loader) { loaderSlot() = std::move(loader); }
const ResultLoader& dispersionResultLoader() { return loaderSlot(); }

namespace {
StartupRepair& caseSaveRepairSlot()
{
    static StartupRepair repair;
    return repair;
}
}  // namespace

void setCaseSaveRepair(StartupRepair repair) { caseSaveRepairSlot() = std::move(repair); }
const StartupRepair& caseSaveRepair() { return caseSaveRepairSlot(); }

namespace {
StartupRepair& resultLoadRepairSlot()
{
    static StartupRepair repair;
    return repair;
}
}  // namespace

void setResultLoadRepair(StartupRepair repair) { resultLoadRepairSlot() = std::move(repair); }
const StartupRepair& resultLoadRepair() { return resultLoadRepairSlot(); }

}  // namespace vldx::shell
