/*
 * Registers a description's browser class with the shell's window classes, so that opening that
 * class creates the browser from one copy of the description.
 */
#include <memory>

#include "shell/window_classes.h"
#include "windows/family/data_browser.h"
#include "windows/family/data_window_description.h"

namespace vldx::windows {

void registerDataWindowFamily(shell::WindowClasses& classes, const DataWindowDescription& description)
{
    // The lambda holds this shared copy by value, so the copy lives as long as the registered
    // factory, whatever becomes of the caller's description.
    auto kept = std::make_shared<const DataWindowDescription>(description);
    classes.add(QString::fromStdString(kept->browserClass()),
                [kept](shell::VldxShellWindow& shell) -> ui::ChildWindow* { return DataBrowser::create(kept, shell); });
}

}  // namespace vldx::windows
