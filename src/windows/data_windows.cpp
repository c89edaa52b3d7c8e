#include "windows/data_windows.h"
#include "shell/window_classes.h"
#include "windows/family/edit_window_on_record.h"
#include "windows/weather/dorvask_load_window.h"
#include "windows/weather/pasquill_loader.h"

namespace vldx::windows {

const std::vector<const DataWindowDescription*>& dataWindowDescriptions()
{
    static const std::vector<const DataWindowDescription*> all = {
        &aratmzWindows(),   &sevfrcWindows(),   &pasquillWindows(), &radistWindows(),   &packageWindows(),
        &materialWindows(), &dbdefineWindows(), &rfracWindows(),    &ridudeWindows(),   &respWindows(),
        &linkWindows(),     &normalWindows(),   &countryWindows(),  &economicWindows(), &dbparamWindows(),
    };
    return all;
}

void registerDataWindows(shell::WindowClasses& classes)
{
    for (const DataWindowDescription* d : dataWindowDescriptions()) registerDataWindowFamily(classes, *d);
    registerEditWindowOnRecord(classes, packageWindows());
    registerEditWindowOnRecord(classes, linkWindows());
    shell::setDispersionResultLoader(weather::openDorvaskLoadWindow);
    shell::setResultLoadRepair(weather::withdrawInterruptedLoads);
}

}  // namespace vldx::windows
