/*
 * Lists the window-family description of every table and registers them all at start-up. Alongside
 * them it registers the PACKAGE and LINK edit windows opened on a record, the dispersion-result
 * loader, and the repair of Pasquill work a killed program left. That repair merges two reports
 * into one message.
 */
#include "windows/data_windows.h"
#include "shell/package_title.h"
#include "shell/window_classes.h"
#include "windows/family/edit_window_on_record.h"
#include "windows/family/key_delete.h"
#include "windows/weather/dorvask_load_window.h"
#include "windows/weather/pasquill_loader.h"

namespace vldx::windows {

namespace {

// What a killed program left of the Pasquill data sets: loads in part and
// deletes of a set's category in part, both to be mended before the
// set-name lists are built.
std::optional<Message> mendPasquillSets()
{
    std::optional<Message> told = weather::withdrawInterruptedLoads();
    const DataWindowDescription& d = pasquillWindows();
    // Finishes the deletes by the Pasquill key fields that were cut short; `finished` names the
    // sets now fully deleted, `left` those the next start tries again.
    const bridge::LeftNotes deletes = finishInterruptedKeyDeletes(d.serverClass, d.deleteKeyFields);
    std::optional<Message> deleted = repairReport(
        shell::kPackageTitle,
        "The deleting of these Pasquill data sets was cut short; they are now deleted in full:", deletes.finished,
        "These Pasquill data sets were not deleted completely; the next start tries again to finish them:",
        deletes.left);
    // With no load report, the delete report (or nothing) stands alone; with both, the delete
    // report's title is used and its text follows the load report after a blank line.
    if (!told) return deleted;
    if (deleted) {
        told->title = deleted->title;
        told->text += "\r\n\r\n" + deleted->text;
    }
    return told;
}

}  // namespace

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
    shell::setResultLoadRepair(mendPasquillSets);
}

}  // namespace vldx::windows
