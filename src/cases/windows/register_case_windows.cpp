#include "cases/windows/register_case_windows.h"

#include "cases/store/case_delete.h"
#include "cases/windows/case_browser.h"
#include "shell/window_classes.h"

namespace vldx::cases {

void registerCaseWindows(shell::WindowClasses& classes)
{
    classes.add(QStringLiteral("CASEBROWSER"), [](shell::VldxShellWindow& shell) -> ui::ChildWindow* {
        auto* browser = new CaseBrowser(shell);
        browser->setup();
        // Its box told why; an empty window would add nothing to it.
        if (!browser->hasTable()) {
            delete browser;
            return nullptr;
        }
        return browser;
    });
    shell::setCaseSaveRepair([] { return store::finishInterruptedCaseWork(); });
}

}  // namespace vldx::cases
