#pragma once
// Each table group registers its window classes with the shell at start-up.

namespace vldx::shell {
class WindowClasses;
}

namespace vldx::windows {

void registerAccidentWindows(shell::WindowClasses& classes);  // ARATMZ, SEVFRC
void registerWeatherWindows(shell::WindowClasses& classes);   // PASQUILL, RADIST, the result loader
void registerPackageWindows(shell::WindowClasses& classes);   // PACKAGE, MATERIAL, DBDEFINE
void registerFractionWindows(shell::WindowClasses& classes);  // RFRAC, RIDUDE, RESP
void registerRouteWindows(shell::WindowClasses& classes);     // LINK, NORMAL
void registerCountryWindows(shell::WindowClasses& classes);   // COUNTRY, ECONOMIC, DBPARAM

// All of the above.
void registerDataWindows(shell::WindowClasses& classes);

}  // namespace vldx::windows
