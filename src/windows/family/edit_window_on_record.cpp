/*
 * Registers, under the description's edit-window class name, a factory that opens an edit window
 * on a given record, or yields nullptr when creation or set-up fails.
 */
#include "windows/family/edit_window_on_record.h"

#include <cstdint>
#include <memory>

#include "shell/window_classes.h"
#include "windows/family/record_edit_window.h"

namespace vldx::windows {

void registerEditWindowOnRecord(shell::WindowClasses& classes, const DataWindowDescription& description)
{
    // A no-op deleter: the description is neither copied nor owned, so it must outlive every
    // window this class opens.
    const std::shared_ptr<const DataWindowDescription> kept(&description, [](const DataWindowDescription*) {});
    classes.addRecordWindow(QString::fromStdString(kept->editWindowClass()),
                            [kept](shell::VldxShellWindow& shell, std::uint32_t recno) -> ui::ChildWindow* {
                                RecordEditWindow* window = RecordEditWindow::create(kept, shell);
                                if (window && !window->setup(recno)) {
                                    delete window;
                                    return nullptr;
                                }
                                return window;
                            });
}

}  // namespace vldx::windows
