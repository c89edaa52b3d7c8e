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

}  // namespace vldx::shell
