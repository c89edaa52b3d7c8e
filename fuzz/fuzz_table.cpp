// libFuzzer target: the input is taken as a table file, opened, walked both
// ways with every field read, and then appended to through a writable open.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include <unistd.h>

#include "xbase/table.h"

namespace {

std::string scratchPath()
{
    static const std::string path = "/tmp/vldx_fuzz_table_" + std::to_string(::getpid()) + ".dbf";
    return path;
}

void writeInput(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Removes the scratch table however the run ends, so that runs leave nothing behind.
struct RemovedAtEnd {
    const std::string& path;
    ~RemovedAtEnd() { ::unlink(path.c_str()); }
};

void readAll(const vldx::xbase::Table& table)
{
    for (int i = 0; i <= table.fieldCount() + 1; ++i) {
        (void)table.getString(i);
        (void)table.getNumber(i);
        (void)table.getLogical(i);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vldx::xbase;
    const std::string path = scratchPath();
    const RemovedAtEnd removed{path};
    writeInput(path, data, size);
    const bool hideDeleted = size % 2 == 0;
    {
        auto opened = Table::open(path, {.shared = true, .readOnly = true, .hideDeleted = hideDeleted});
        if (!opened) return 0;
        Table& table = **opened;
        // Whatever each call answers, the run goes on; the count bounds every
        // walk, so that a fault cannot turn into a hang.
        const std::uint32_t count = table.recCount();
        std::uint32_t steps = 0;
        for ((void)table.goTop(); !table.eof() && steps <= count; (void)table.skip(1), ++steps) readAll(table);
        if (steps > count) __builtin_trap();
        steps = 0;
        for ((void)table.goBottom(); !table.bof() && !table.eof() && steps <= count; (void)table.skip(-1), ++steps)
            readAll(table);
        if (steps > count) __builtin_trap();
        (void)table.goTo(count / 2 + 1);
        readAll(table);
        (void)table.goTo(count + 5);
        readAll(table);
        (void)table.setFilter([](const Table& t) { return t.recNo() % 3 == 0; });
        readAll(table);
    }
    {
        auto opened = Table::open(path, {.shared = false, .readOnly = false, .hideDeleted = hideDeleted});
        if (!opened) return 0;
        Table& table = **opened;
        if (table.append()) {
            for (int i = 1; i <= table.fieldCount(); ++i) {
                (void)table.putString(i, "fuzz");
                (void)table.putNumber(i, 1.5);
                (void)table.putLogical(i, true);
            }
            (void)table.commit();
            (void)table.skip(-1);
            readAll(table);
        }
    }
    auto again = Table::open(path, {.shared = true, .readOnly = true, .hideDeleted = hideDeleted});
    if (again) readAll(**again);
    return 0;
}
