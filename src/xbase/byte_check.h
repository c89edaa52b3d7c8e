#pragma once
// A check of a run of bytes that any change of a byte in it changes: a write
// cut short, or bytes of two versions mixed, give another one.

#include <cstddef>
#include <cstdint>

namespace vldx::xbase {

// FNV-1a, 32 bits. Stored in files: never to be changed.
inline constexpr std::uint32_t kByteCheckStart = 2166136261u;
inline std::uint32_t byteCheckStep(std::uint32_t h, unsigned char byte) { return (h ^ byte) * 16777619u; }

inline std::uint32_t byteCheck(const void* bytes, std::size_t size)
{
    const auto* at = static_cast<const unsigned char*>(bytes);
    std::uint32_t h = kByteCheckStart;
    for (std::size_t i = 0; i < size; ++i) h = byteCheckStep(h, at[i]);
    return h;
}

}  // namespace vldx::xbase
