#pragma once
// The about dialog's two gauges: free memory in Kb and the share of free
// memory in per cent, read from the operating system.

#include <QString>
#include <cstdint>
#include <string_view>

namespace vldx::shell {

struct MemoryFigures {
    std::uint32_t freeKb = 0;
    std::uint32_t freePercent = 0;
};

// From the text of /proc/meminfo: MemAvailable (MemFree when the kernel gives
// no MemAvailable) and its share of MemTotal. Zero when the text says nothing.
MemoryFigures memoryFigures(std::string_view meminfo);
MemoryFigures currentMemoryFigures();

QString freeMemoryText(std::uint32_t kb);          // "65536 Kb Free"
QString freeResourcesText(std::uint32_t percent);  // "87% Free"
QString freeMemory();
QString freeResources();

}  // namespace vldx::shell
