// Speed of the table engine on a table of the LINK layout:
//   xbase_bench [records] [directory]
// prints one line per figure. Records default to 1,000,000; the table and its
// index are written to a fresh folder under the directory (default /tmp) and
// removed afterwards, unless XBASE_BENCH_KEEP is set.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "xbase/table.h"

using namespace vldx::xbase;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void line(const char* what, double seconds, std::uint64_t count)
{
    std::printf("%-34s %10.3f s  %12.0f /s\n", what, seconds, seconds > 0 ? static_cast<double>(count) / seconds : 0.0);
}

[[noreturn]] void fail(const Status& s)
{
    std::fprintf(stderr, "xbase_bench: %s\n", s.toString().c_str());
    std::exit(1);
}

void check(const Status& s)
{
    if (!s) fail(s);
}

std::string randomText(std::mt19937_64& rng, std::size_t length)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string s(length, ' ');
    for (char& c : s) c = letters[rng() % (sizeof letters - 1)];
    return s;
}

const std::vector<FieldInfo> kLinkLayout = {
    {"LINKNAME", FieldType::Character, 12, 0}, {"DESCRIP", FieldType::Character, 25, 0},
    {"LMODE", FieldType::Character, 2, 0},     {"LDIST", FieldType::Character, 10, 0},
    {"LSPED", FieldType::Character, 10, 0},    {"LPOPD", FieldType::Character, 10, 0},
    {"LVDEN", FieldType::Character, 10, 0},    {"LARAT", FieldType::Character, 10, 0},
    {"LZONE", FieldType::Character, 10, 0},    {"LTYPE", FieldType::Character, 10, 0},
};

void fillRecord(Table& table, std::mt19937_64& rng, const std::string& name)
{
    check(table.putString(1, name));
    check(table.putString(2, randomText(rng, 25)));
    check(table.putString(3, std::to_string(1 + rng() % 11)));
    for (int f = 4; f <= 10; ++f) check(table.putString(f, randomText(rng, 10)));
}

}  // namespace

int main(int argc, char** argv)
{
    const std::uint32_t n = argc > 1 ? static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 1000000;
    const std::string base = argc > 2 ? argv[2] : "/tmp";
    std::string folder = base + "/xbase_bench_XXXXXX";
    if (!::mkdtemp(folder.data())) {
        std::perror("xbase_bench: mkdtemp");
        return 1;
    }
    const std::string path = folder + "/LINK.DBF";
    std::mt19937_64 rng(20260101);
    std::printf("records                            %10u\n", n);

    check(Table::create(path, kLinkLayout));
    std::vector<std::string> names;
    names.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) names.push_back(randomText(rng, 12));

    {
        auto opened = Table::open(path, {.shared = false, .readOnly = false});
        if (!opened) fail(opened.status());
        Table& table = **opened;
        auto start = Clock::now();
        for (std::uint32_t i = 0; i < n; ++i) {
            check(table.append());
            fillRecord(table, rng, names[i]);
        }
        check(table.commit());
        line("append (exclusive)", secondsSince(start), n);

        // The yardstick: the same keys as std::string, sorted by std::sort.
        std::vector<std::string> keys = names;
        start = Clock::now();
        std::sort(keys.begin(), keys.end());
        const double sortSeconds = secondsSince(start);
        line("std::sort of the keys", sortSeconds, n);

        start = Clock::now();
        check(table.createIndex("LINK", "linkname"));
        const double buildSeconds = secondsSince(start);
        line("index build on linkname", buildSeconds, n);
        std::printf("index build / std::sort            %10.2f x\n", buildSeconds / sortSeconds);
    }

    auto opened = Table::open(path);
    if (!opened) fail(opened.status());
    Table& table = **opened;
    check(table.attachIndex("LINK.NTX"));
    check(table.setOrder(1));

    constexpr std::uint32_t kSeeks = 100000;
    std::uint32_t found = 0;
    auto start = Clock::now();
    for (std::uint32_t i = 0; i < kSeeks; ++i) {
        check(table.seek(names[rng() % n]));
        found += table.found() ? 1 : 0;
    }
    line("random seeks", secondsSince(start), kSeeks);
    if (found != kSeeks) std::fprintf(stderr, "xbase_bench: only %u of %u seeks found their key\n", found, kSeeks);

    std::uint64_t checksum = 0;
    std::uint32_t visited = 0;
    start = Clock::now();
    for (check(table.goTop()); !table.eof(); check(table.skip(1))) {
        checksum += static_cast<unsigned char>(table.getString(1)[0]);
        ++visited;
    }
    const double indexScan = secondsSince(start);
    line("scan in index order", indexScan, visited);

    check(table.setOrder(0));
    visited = 0;
    start = Clock::now();
    for (check(table.goTop()); !table.eof(); check(table.skip(1))) {
        checksum += static_cast<unsigned char>(table.getString(1)[0]);
        ++visited;
    }
    const double recordScan = secondsSince(start);
    line("scan in record order", recordScan, visited);
    std::printf("index scan / record scan           %10.2f x\n", indexScan / recordScan);

    check(table.setOrder(1));
    constexpr std::uint32_t kAppends = 10000;
    start = Clock::now();
    for (std::uint32_t i = 0; i < kAppends; ++i) {
        check(table.append());
        fillRecord(table, rng, randomText(rng, 12));
        check(table.commit());
    }
    line("appends with the index (shared)", secondsSince(start), kAppends);

    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory                        %10.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    std::printf("checksum                           %10llu\n", static_cast<unsigned long long>(checksum));

    check(table.close());
    std::error_code ec;
    if (!std::getenv("XBASE_BENCH_KEEP")) std::filesystem::remove_all(folder, ec);
    return 0;
}
