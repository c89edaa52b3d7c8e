#include <cstdint>
#include <memory>

#include "shell/window_classes.h"
#include "windows/family/data_window_description.h"
#include "windows/family/record_edit_window.h"
#include "windows/packages/packages_windows.h"
#include "windows/register_windows.h"

namespace vldx::windows {

void registerPackageWindows(shell::WindowClasses& classes)
{
  registerDataWindowFamily(classes, packageWindows());
  registerDataWindowFamily(classes, materialWindows());
  registerDataWindowFamily(classes, dbdefineWindows());

  // The case windows' package picker opens the package edit window on the
  // package it stands on; the description lives for the run.
  const std::shared_ptr<const DataWindowDescription> package(&packageWindows(),
                                                             [](const DataWindowDescription*) {});
  classes.addRecordWindow(QString::fromStdString(package->editWindowClass()),
                          [package](shell::VldxShellWindow& shell, std::uint32_t recno) -> ui::ChildWindow* {
                            RecordEditWindow* window = RecordEditWindow::create(package, shell);
                            if (window) window->setup(recno);
                            return window;
                          });
}

}  // namespace vldx::windows
