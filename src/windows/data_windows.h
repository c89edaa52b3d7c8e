#pragma once
// The tables' windows: one description of the data window family per table,
// and their registration with the shell at start-up.

#include <vector>

#include "windows/family/data_window_description.h"

namespace vldx::shell {
class WindowClasses;
}

namespace vldx::windows {

// Accident rates per data set and transport mode for the three population zones.
const DataWindowDescription& aratmzWindows();
// Fractions of accidents per severity category, by data set, mode and zone.
const DataWindowDescription& sevfrcWindows();
// Pasquill data sets by category and area.
const DataWindowDescription& pasquillWindows();
// Radii of the exposure annuli per number of areas and population zone.
const DataWindowDescription& radistWindows();
const DataWindowDescription& packageWindows();
const DataWindowDescription& materialWindows();
// User-defined isotopic data sets.
const DataWindowDescription& dbdefineWindows();
// Release, aerosol (file Aersol.dbf, windows named AERSOL...) and respirable
// fractions, each keyed by a group and the number of severity categories.
const DataWindowDescription& rfracWindows();
const DataWindowDescription& ridudeWindows();
const DataWindowDescription& respWindows();
// The link segments a route is made of, and the normal-transport data per data
// set and transport mode.
const DataWindowDescription& linkWindows();
const DataWindowDescription& normalWindows();
// Country-specific data sets, clean-up costs per data set and number of
// severity categories, and the parameter sets a case names.
const DataWindowDescription& countryWindows();
const DataWindowDescription& economicWindows();
const DataWindowDescription& dbparamWindows();

// All of the above, in the order they are registered.
const std::vector<const DataWindowDescription*>& dataWindowDescriptions();

// Every table's browser, the edit windows the case windows' pickers open on a
// record (PACKAGE, LINK), and the dispersion-result loader.
void registerDataWindows(shell::WindowClasses& classes);

}  // namespace vldx::windows
