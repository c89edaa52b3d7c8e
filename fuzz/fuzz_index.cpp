// libFuzzer target: the input is taken as an NTX file beside a fixed table
// layout, then opened, walked both ways, sought in and changed.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include <unistd.h>

#include "xbase/ntx_exercise.h"

namespace {

std::string scratchPath()
{
    static const std::string path = "/tmp/vldx_fuzz_index_" + std::to_string(::getpid()) + ".ntx";
    return path;
}

void writeInput(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = scratchPath();
    writeInput(path, data, size);
    (void)vldx::xbase::testing::exerciseIndex(path, false);
    writeInput(path, data, size);
    (void)vldx::xbase::testing::exerciseIndex(path, true);
    ::unlink(path.c_str());
    return 0;
}
