// Speed of the table engine on a table of the LINK layout:
//   xbase_bench [records] [directory]
// prints one "name seconds" line per figure (peak memory in megabytes), for
// comparing two builds run alternately. It runs itself as the other users of
// its concurrent figures ("--open TABLE", "--append TABLE"). Records default to 1,000,000; the
// table and its index are written to a fresh folder under the directory
// (default /tmp) and removed afterwards, unless XBASE_BENCH_KEEP is set.
//
//   xbase_bench --writers OTHER_PROGRAM [--main MAIN_BENCH] [--rounds R] [--processes N,...]
//               [records] [directory]
// measures several writers on one table instead: 1, 4 and 8 processes (or N,...), each
// making 2,000 committed operations (indexed appends, then key changes of
// random records) once all have the table open, side by side and in turn:
// this engine's ("--writer WORK TABLE SEED"), the test helper that acts as a
// DBFNTX program (OTHER_PROGRAM, its "bench" command), and another build of
// this benchmark (MAIN_BENCH, say today's main). Each run prints one line:
// the work, the processes, whose, the total operations per second over the
// slowest process's span and the worst single operation in milliseconds;
// then the medians of the rounds and their ratios. Each run starts from a
// copy of the table and its index as built.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/runtime/files.h"
#include "xbase/table.h"

extern char** environ;

using namespace vldx::xbase;
using vldx::Status;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void figure(const char* name, double value) { std::printf("%s %.4f\n", name, value); }

[[noreturn]] void fail(const Status& s)
{
    std::fprintf(stderr, "xbase_bench: %s\n", s.toString().c_str());
    std::exit(1);
}

void check(const Status& s)
{
    if (!s) fail(s);
}

constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

std::string randomText(std::mt19937_64& rng, std::size_t length)
{
    std::string s(length, ' ');
    for (char& c : s) c = kLetters[rng() % (sizeof kLetters - 1)];
    return s;
}

const std::vector<FieldInfo> kLinkLayout = {
    {"LINKNAME", FieldType::Character, 12, 0}, {"DESCRIP", FieldType::Character, 25, 0},
    {"LMODE", FieldType::Character, 2, 0},     {"LDIST", FieldType::Character, 10, 0},
    {"LSPED", FieldType::Character, 10, 0},    {"LPOPD", FieldType::Character, 10, 0},
    {"LVDEN", FieldType::Character, 10, 0},    {"LARAT", FieldType::Character, 10, 0},
    {"LZONE", FieldType::Character, 10, 0},    {"LTYPE", FieldType::Character, 10, 0},
};
constexpr std::size_t kNameLength = 12;

// Field texts drawn from a pool made beforehand, so that the timed loops
// measure the engine rather than the random number generator.
class Filler {
public:
    explicit Filler(std::mt19937_64& rng)
    {
        for (std::size_t i = 0; i < kPool; ++i) {
            long_.push_back(randomText(rng, 25));
            short_.push_back(randomText(rng, 10));
        }
    }
    void fill(Table& table, std::string_view name)
    {
        check(table.putString(1, name));
        check(table.putString(2, long_[pick()]));
        check(table.putString(3, kModes[pick() % 11]));
        for (int f = 4; f <= 10; ++f) check(table.putString(f, short_[pick()]));
    }

private:
    static constexpr std::size_t kPool = 4096;
    static constexpr const char* kModes[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"};
    std::size_t pick()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return static_cast<std::size_t>(state_ % kPool);
    }
    std::vector<std::string> long_;
    std::vector<std::string> short_;
    std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

// The link names of all records in one buffer, so that the benchmark's own
// memory stays small beside the engine's.
class Names {
public:
    Names(std::mt19937_64& rng, std::uint32_t n) : bytes_(randomText(rng, std::size_t{n} * kNameLength)) {}
    std::string_view operator[](std::size_t i) const { return {bytes_.data() + i * kNameLength, kNameLength}; }

private:
    std::string bytes_;
};

// The keys of the seeks, drawn before the timed loop and held in the order
// they are sought: drawn inside it, each would cost a random read of the
// names, which at millions of records is a memory miss of the benchmark's own.
class Sought {
public:
    static constexpr std::uint32_t kCount = 100000;
    Sought() : bytes_(std::size_t{kCount} * kNameLength, ' '), lengths_(kCount) {}
    // Whole names, or their first 1 to 6 characters.
    void draw(const Names& names, std::uint32_t n, std::mt19937_64& rng, bool partial)
    {
        for (std::uint32_t i = 0; i < kCount; ++i) {
            const std::string_view name = names[rng() % n];
            lengths_[i] = static_cast<std::uint8_t>(partial ? 1 + rng() % 6 : kNameLength);
            name.copy(bytes_.data() + std::size_t{i} * kNameLength, kNameLength);
        }
    }
    std::string_view operator[](std::size_t i) const { return {bytes_.data() + i * kNameLength, lengths_[i]}; }

private:
    std::string bytes_;
    std::vector<std::uint8_t> lengths_;
};

// Another program's change of the index: its counter raised, as such a
// program writes it, so that nothing this engine kept in the header holds.
void raiseCounter(const std::string& folder)
{
    const std::string ntxPath = vldx::files::find(folder + "/LINK.NTX").value_or(folder + "/LINK.NTX");
    std::FILE* ntx = std::fopen(ntxPath.c_str(), "r+b");
    unsigned char low = 0;
    const bool raised = ntx && std::fseek(ntx, 2, SEEK_SET) == 0 && std::fread(&low, 1, 1, ntx) == 1 &&
                        std::fseek(ntx, 2, SEEK_SET) == 0 && (low = static_cast<unsigned char>(low + 1), true) &&
                        std::fwrite(&low, 1, 1, ntx) == 1;
    if (ntx) std::fclose(ntx);
    if (!raised) fail(Status::error(vldx::StatusCode::IoError, ntxPath, "cannot raise the counter"));
}

// The other users of the concurrent figures, each a process of its own: an
// open as a window makes it, printing its seconds, or a user who has the
// table open, says so, and at a line of its input appends, printing the
// seconds of its append.
int otherUser(const std::string& role, const std::string& path)
{
    auto t = Table::open(path);
    if (!t) fail(t.status());
    auto start = Clock::now();
    check((*t)->attachIndex("LINK.NTX"));
    if (role == "--append") {
        check((*t)->setOrder(1));
        std::printf("ready\n");
        std::fflush(stdout);
        char line[16];
        if (!std::fgets(line, sizeof line, stdin)) return 1;
        start = Clock::now();
        check((*t)->append());
        check((*t)->putString(1, "ZZZZZZZZZZZZ"));
        check((*t)->commit());
    }
    std::printf("%.4f\n", secondsSince(start));
    return (*t)->close() ? 0 : 1;
}

struct OtherUser {
    pid_t pid = 0;
    std::FILE* from = nullptr;
    int to = -1;
};

// A process of its own running `args`, its input and output piped to this one.
OtherUser spawnWith(std::vector<std::string> args, const std::string& path)
{
    int out[2], in[2];
    if (::pipe(out) != 0 || ::pipe(in) != 0) fail(Status::error(vldx::StatusCode::IoError, path, "cannot make a pipe"));
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    OtherUser user;
    if (::posix_spawn(&user.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        fail(Status::error(vldx::StatusCode::IoError, path, "cannot start " + args[0]));
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(in[0]);
    user.from = ::fdopen(out[0], "r");
    user.to = in[1];
    return user;
}

OtherUser startUser(const char* role, const std::string& path)
{
    return spawnWith({"/proc/self/exe", role, path}, path);
}

// The seconds the user printed, and with `worst` the worst operation's it
// printed after them, once it ended; one that failed, `who`, ends the bench.
double finish(OtherUser& user, const std::string& path, double* worst = nullptr,
              const std::string& who = "another user")
{
    double seconds = -1, op = 0;
    if (std::fscanf(user.from, worst ? "%lf %lf" : "%lf", &seconds, &op) != (worst ? 2 : 1)) seconds = -1;
    std::fclose(user.from);
    ::close(user.to);
    int status = 0;
    ::waitpid(user.pid, &status, 0);
    if (seconds < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail(Status::error(vldx::StatusCode::IoError, path, who + " failed"));
    if (worst) *worst = op;
    return seconds;
}

// Another program changes the index while a user has the table open; then
// `opens` users open it at once, and the first user appends a record while
// they do. The slowest open's seconds and the append's.
std::pair<double, double> concurrentUsers(const std::string& path, const std::string& folder, int opens)
{
    OtherUser appender = startUser("--append", path);
    char ready[16];
    if (!std::fgets(ready, sizeof ready, appender.from))
        fail(Status::error(vldx::StatusCode::IoError, path, "another user failed"));
    raiseCounter(folder);
    std::vector<OtherUser> openers;
    for (int i = 0; i < opens; ++i) openers.push_back(startUser("--open", path));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (::write(appender.to, "go\n", 3) != 3) fail(Status::error(vldx::StatusCode::IoError, path, "cannot write"));
    double slowest = 0;
    for (OtherUser& user : openers) slowest = std::max(slowest, finish(user, path));
    return {slowest, finish(appender, path)};
}

void fillTable(Table& table, const Names& names, std::uint32_t n, Filler& filler)
{
    for (std::uint32_t i = 0; i < n; ++i) {
        check(table.append());
        filler.fill(table, names[i]);
    }
    check(table.commit());
}

// Several writers on one table. Each writer, a process of its own, opens the
// table shared, reads every record once, says "ready", and at a line of its
// input makes its operations, then prints its span and its worst operation
// in seconds.
constexpr int kWriterOperations = 2000;

// One operation, tried again when another user changed the record between
// the look and the commit (rare: the records are drawn from a million).
template <typename Operation>
void untilCommitted(Operation operation)
{
    for (;;) {
        const Status s = operation();
        if (s) return;
        if (s.code() != vldx::StatusCode::Changed) fail(s);
    }
}

int writer(const std::string& work, const std::string& path, unsigned seed)
{
    auto t = Table::open(path);
    if (!t) fail(t.status());
    Table& table = **t;
    check(table.attachIndex("LINK.NTX"));
    // Warm, as the established engine's figures were taken.
    const std::uint32_t records = table.recCount();
    for (std::uint32_t recno = 1; recno <= records; ++recno) check(table.goTo(recno));
    check(table.setOrder(1));
    std::mt19937_64 rng(seed);
    Filler filler(rng);
    std::vector<std::string> keys;
    std::vector<std::uint32_t> recnos;
    for (int i = 0; i < kWriterOperations; ++i) {
        keys.push_back(randomText(rng, kNameLength));
        recnos.push_back(static_cast<std::uint32_t>(rng() % records) + 1);
    }
    std::printf("ready\n");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin)) return 1;
    const auto start = Clock::now();
    double worst = 0;
    for (int i = 0; i < kWriterOperations; ++i) {
        const auto began = Clock::now();
        if (work == "append") {
            untilCommitted([&] {
                if (Status s = table.append(); !s) return s;
                filler.fill(table, keys[i]);
                return table.commit();
            });
        } else {
            untilCommitted([&] {
                if (Status s = table.goTo(recnos[i]); !s) return s;
                if (Status s = table.putString(1, keys[i]); !s) return s;
                return table.commit();
            });
        }
        worst = std::max(worst, secondsSince(began));
    }
    std::printf("%.6f %.6f\n", secondsSince(start), worst);
    std::fflush(stdout);
    return table.close() ? 0 : 1;
}

struct WritersRun {
    double perSecond = 0;
    double worstMs = 0;
};

// N writers of one kind at once: started, all ready, then all told to go.
WritersRun runWriters(const std::vector<std::string>& command, const std::string& path, int n)
{
    // Each writer of each run draws its own keys and records.
    static unsigned seed = 1000;
    std::vector<OtherUser> users;
    for (int i = 0; i < n; ++i) {
        std::vector<std::string> args = command;
        args.push_back(std::to_string(++seed));
        users.push_back(spawnWith(args, path));
    }
    for (OtherUser& user : users) {
        char ready[16];
        if (!std::fgets(ready, sizeof ready, user.from) || std::string_view(ready) != "ready\n")
            fail(Status::error(vldx::StatusCode::IoError, path, command[0] + " did not start"));
    }
    for (OtherUser& user : users)
        if (::write(user.to, "go\n", 3) != 3) fail(Status::error(vldx::StatusCode::IoError, path, "cannot write"));
    double slowest = 0, worst = 0;
    for (OtherUser& user : users) {
        double op = 0;
        slowest = std::max(slowest, finish(user, path, &op, command[0]));
        worst = std::max(worst, op);
    }
    return {n * kWriterOperations / slowest, worst * 1000};
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int severalWriters(const std::string& other, const std::string& main, int rounds, const std::vector<int>& counts,
                   std::uint32_t n, const std::string& folder)
{
    // Every run starts from the table as built, in a folder of its own:
    // what one run leaves (its records, its index's marks and notes) would
    // give the next one more or less to do.
    const std::string kept = folder + "/kept", runFolder = folder + "/run";
    std::filesystem::create_directory(kept);
    std::mt19937_64 rng(20260101);
    check(Table::create(kept + "/LINK.DBF", kLinkLayout));
    {
        const Names names(rng, n);
        Filler filler(rng);
        auto opened = Table::open(kept + "/LINK.DBF", {.shared = false, .readOnly = false});
        if (!opened) fail(opened.status());
        fillTable(**opened, names, n, filler);
        check((*opened)->createIndex("LINK", "linkname"));
        check((*opened)->close());
    }
    const std::string index =
        std::filesystem::path(vldx::files::find(kept + "/LINK.NTX").value_or(kept + "/LINK.NTX")).filename();
    const std::string path = runFolder + "/LINK.DBF", ntx = runFolder + "/" + index;
    const auto afresh = [&] {
        std::filesystem::remove_all(runFolder);
        std::filesystem::create_directory(runFolder);
        std::filesystem::copy_file(kept + "/LINK.DBF", path);
        std::filesystem::copy_file(kept + "/" + index, ntx);
    };
    struct Kind {
        std::string name;
        std::vector<std::string> (*command)(const std::string& work, const std::string& program,
                                            const std::string& path, const std::string& ntx);
        std::string program;
    };
    const auto engine = [](const std::string& work, const std::string& program, const std::string& table,
                           const std::string&) {
        return std::vector<std::string>{program, "--writer", work, table};
    };
    const auto family = [](const std::string& work, const std::string& program, const std::string& table,
                           const std::string& index) {
        return std::vector<std::string>{program, table, "-i", index, "bench", work, std::to_string(kWriterOperations)};
    };
    std::vector<Kind> kinds = {{"ours", engine, "/proc/self/exe"}, {"family", family, other}};
    if (!main.empty()) kinds.push_back({"main", engine, main});
    std::printf("writers: work processes whose ops/s worst_ms\n");
    for (const char* work : {"append", "change"}) {
        for (const int processes : counts) {
            std::vector<std::vector<WritersRun>> runs(kinds.size());
            for (int round = 0; round < rounds; ++round) {
                // Every other round backwards, and the order turned by one
                // every two rounds, so that each kind in turn comes first and
                // follows each other one (with two kinds, turning and
                // reversing in the same round put one first in every round).
                for (std::size_t i = 0; i < kinds.size(); ++i) {
                    const std::size_t step = round % 2 == 0 ? i : kinds.size() - 1 - i;
                    const std::size_t k = (step + static_cast<std::size_t>(round / 2)) % kinds.size();
                    afresh();
                    const WritersRun run =
                        runWriters(kinds[k].command(work, kinds[k].program, path, ntx), path, processes);
                    std::printf("run %s %d %s %.0f %.1f\n", work, processes, kinds[k].name.c_str(), run.perSecond,
                                run.worstMs);
                    std::fflush(stdout);
                    runs[k].push_back(run);
                }
            }
            std::vector<double> rate(kinds.size()), worst(kinds.size());
            for (std::size_t k = 0; k < kinds.size(); ++k) {
                std::vector<double> r, w;
                for (const WritersRun& run : runs[k]) {
                    r.push_back(run.perSecond);
                    w.push_back(run.worstMs);
                }
                rate[k] = median(r);
                worst[k] = median(w);
                std::printf("median %s %d %s %.0f %.1f\n", work, processes, kinds[k].name.c_str(), rate[k], worst[k]);
            }
            std::printf("ratio %s %d ours/family %.2f", work, processes, rate[0] / rate[1]);
            if (kinds.size() > 2) std::printf(" ours/main %.2f", rate[0] / rate[2]);
            std::printf("\n");
            std::fflush(stdout);
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && argv[1][0] == '-') return otherUser(argv[1], argv[2]);
    if (argc == 5 && std::string_view(argv[1]) == "--writer")
        return writer(argv[2], argv[3], static_cast<unsigned>(std::strtoul(argv[4], nullptr, 10)));
    std::string other, mainBench;
    int rounds = 3;
    std::vector<int> counts = {1, 4, 8};
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--writers" && i + 1 < argc)
            other = argv[++i];
        else if (a == "--main" && i + 1 < argc)
            mainBench = argv[++i];
        else if (a == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (a == "--processes" && i + 1 < argc) {
            counts.clear();
            for (char* p = argv[++i]; *p != '\0';) {
                counts.push_back(std::max(1, static_cast<int>(std::strtol(p, &p, 10))));
                if (*p == ',') ++p;
            }
        } else
            rest.push_back(argv[i]);
    }
    argc = static_cast<int>(rest.size());
    argv = rest.data();
    const std::uint32_t n = argc > 1 ? static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 1000000;
    const std::string base = argc > 2 ? argv[2] : "/tmp";
    if (n == 0) {
        std::fprintf(stderr, "xbase_bench: the record count must be at least 1\n");
        return 1;
    }
    std::string folder = base + "/xbase_bench_XXXXXX";
    if (!::mkdtemp(folder.data())) {
        std::perror("xbase_bench: mkdtemp");
        return 1;
    }
    std::printf("records %u\n", n);
    if (!other.empty()) {
        const int result = severalWriters(other, mainBench, rounds, counts, n, folder);
        std::error_code ec;
        if (!std::getenv("XBASE_BENCH_KEEP")) std::filesystem::remove_all(folder, ec);
        return result;
    }
    const std::string path = folder + "/LINK.DBF";
    std::mt19937_64 rng(20260101);

    check(Table::create(path, kLinkLayout));
    const Names names(rng, n);
    Filler filler(rng);

    {
        auto opened = Table::open(path, {.shared = false, .readOnly = false});
        if (!opened) fail(opened.status());
        Table& table = **opened;
        auto start = Clock::now();
        fillTable(table, names, n, filler);
        figure("append", secondsSince(start));

        // The yardstick: the same keys as std::string, sorted by std::sort.
        {
            std::vector<std::string> keys;
            keys.reserve(n);
            for (std::uint32_t i = 0; i < n; ++i) keys.emplace_back(names[i]);
            start = Clock::now();
            std::sort(keys.begin(), keys.end());
            figure("sort_keys", secondsSince(start));
        }

        start = Clock::now();
        check(table.createIndex("LINK", "linkname"));
        figure("index_build", secondsSince(start));
    }

    // An open as a window makes it: the table, its index attached (and checked against the table).
    const auto openAndAttach = [&](int times) {
        for (int i = 0; i < times; ++i) {
            auto t = Table::open(path);
            if (!t) fail(t.status());
            check((*t)->attachIndex("LINK.NTX"));
            check((*t)->close());
        }
    };
    constexpr int kOpens = 100;
    auto start = Clock::now();
    openAndAttach(kOpens);
    figure("open_attach_100", secondsSince(start));

    auto opened = Table::open(path);
    if (!opened) fail(opened.status());
    Table& table = **opened;
    check(table.attachIndex("LINK.NTX"));
    check(table.setOrder(1));

    constexpr std::uint32_t kSeeks = Sought::kCount;
    Sought sought;
    sought.draw(names, n, rng, false);
    std::uint32_t found = 0;
    start = Clock::now();
    for (std::uint32_t i = 0; i < kSeeks; ++i) {
        check(table.seek(sought[i]));
        found += table.found() ? 1 : 0;
    }
    figure("seek_100k", secondsSince(start));
    if (found != kSeeks) std::fprintf(stderr, "xbase_bench: only %u of %u seeks found their key\n", found, kSeeks);

    sought.draw(names, n, rng, true);
    found = 0;
    start = Clock::now();
    for (std::uint32_t i = 0; i < kSeeks; ++i) {
        check(table.seek(sought[i]));
        found += table.found() ? 1 : 0;
    }
    figure("seek_100k_partial", secondsSince(start));
    if (found != kSeeks) std::fprintf(stderr, "xbase_bench: only %u of %u partial seeks found a key\n", found, kSeeks);

    std::uint64_t checksum = 0;
    std::uint32_t visited = 0;
    start = Clock::now();
    for (check(table.goTop()); !table.eof(); check(table.skip(1))) {
        checksum += static_cast<unsigned char>(table.getString(1)[0]);
        ++visited;
    }
    const double indexScan = secondsSince(start);
    figure("scan_index_order", indexScan);
    if (visited != n) std::fprintf(stderr, "xbase_bench: the index-order scan visited %u of %u records\n", visited, n);

    check(table.setOrder(0));
    visited = 0;
    start = Clock::now();
    for (check(table.goTop()); !table.eof(); check(table.skip(1))) {
        checksum += static_cast<unsigned char>(table.getString(1)[0]);
        ++visited;
    }
    figure("scan_record_order", secondsSince(start));

    check(table.setOrder(1));
    constexpr std::uint32_t kAppends = 10000;
    start = Clock::now();
    for (std::uint32_t i = 0; i < kAppends; ++i) {
        check(table.append());
        filler.fill(table, randomText(rng, kNameLength));
        check(table.commit());
    }
    figure("append_indexed_10k", secondsSince(start));

    // Committed changes of records spread over the table: one field outside
    // the key, then the key itself, which moves the record in the index.
    constexpr std::uint32_t kChanges = 10000;
    std::vector<std::uint32_t> changed(kChanges);
    for (std::uint32_t& recno : changed) recno = static_cast<std::uint32_t>(rng() % n) + 1;
    start = Clock::now();
    for (const std::uint32_t recno : changed) {
        check(table.goTo(recno));
        check(table.putString(2, randomText(rng, 25)));
        check(table.commit());
    }
    figure("change_10k", secondsSince(start));
    start = Clock::now();
    for (const std::uint32_t recno : changed) {
        check(table.goTo(recno));
        check(table.putString(1, randomText(rng, kNameLength)));
        check(table.commit());
    }
    figure("change_key_10k", secondsSince(start));

    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    figure("peak_memory_mb", static_cast<double>(usage.ru_maxrss) / 1024.0);
    std::fprintf(stderr, "checksum %llu\n", static_cast<unsigned long long>(checksum));

    check(table.close());
    // Last, as the first change after it counts the index's entries anew: each
    // open walks the index until then.
    raiseCounter(folder);
    constexpr int kForeignOpens = 5;
    start = Clock::now();
    openAndAttach(kForeignOpens);
    figure("open_attach_5_after_another_programs_change", secondsSince(start));
    constexpr int kConcurrentOpens = 3;
    const auto [slowest, append] = concurrentUsers(path, folder, kConcurrentOpens);
    figure("open_attach_3_at_once_after_another_programs_change", slowest);
    figure("append_beside_them", append);
    std::error_code ec;
    if (!std::getenv("XBASE_BENCH_KEEP")) std::filesystem::remove_all(folder, ec);
    return 0;
}
