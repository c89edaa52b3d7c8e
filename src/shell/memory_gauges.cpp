/*
 * Parses /proc/meminfo text into free kilobytes and a free percentage, and formats each as a gauge
 * text. freeMemory and freeResources each read the file afresh, so the two gauges may reflect
 * different moments.
 */
#include "shell/memory_gauges.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace vldx::shell {

MemoryFigures memoryFigures(std::string_view meminfo)
{
    std::uint64_t total = 0, available = 0, freeKb = 0;
    bool haveAvailable = false;
    std::istringstream in{std::string(meminfo)};
    std::string key;
    std::uint64_t value = 0;
    std::string unit;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        // Lines without a key and a number are skipped; the unit after the number is never read.
        if (!(fields >> key >> value)) continue;
        if (key == "MemTotal:") total = value;
        if (key == "MemFree:") freeKb = value;
        if (key == "MemAvailable:") {
            available = value;
            haveAvailable = true;
        }
    }
    const std::uint64_t free = haveAvailable ? available : freeKb;
    MemoryFigures figures;
    // Clamped, so more than UINT32_MAX kilobytes shows the maximum rather than a wrapped value.
    figures.freeKb = static_cast<std::uint32_t>(std::min<std::uint64_t>(free, UINT32_MAX));
    // Example: MemTotal 8000000 and MemAvailable 2000000 give 25; a text without MemTotal gives 0
    // instead of dividing by zero.
    figures.freePercent = total == 0 ? 0 : static_cast<std::uint32_t>(free * 100 / total);
    return figures;
}

MemoryFigures currentMemoryFigures()
{
    // A file that cannot be opened yields empty text, so both figures come out zero.
    std::ifstream file("/proc/meminfo");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return memoryFigures(text);
}

QString freeMemoryText(std::uint32_t kb) { return QString::number(kb) + QStringLiteral(" Kb Free"); }
QString freeResourcesText(std::uint32_t percent) { return QString::number(percent) + QStringLiteral("% Free"); }
QString freeMemory() { return freeMemoryText(currentMemoryFigures().freeKb); }
QString freeResources() { return freeResourcesText(currentMemoryFigures().freePercent); }

}  // namespace vldx::shell
