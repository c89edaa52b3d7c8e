// Speed of the case generator on a large link case: 20 packages and 1,000
// link segments over the generator's test database.
//   generator_bench [runs]
// prints one line per figure; runs default to 20. The database is made in a
// fresh temporary folder and removed afterwards.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cases/deck_files/case_temp.h"
#include "cases/deck_fixture.h"
#include "cases/generator/generate_deck.h"

namespace vldx::cases::testing {
namespace {

// Number of timed repetitions of each figure. main sets it from its first argument, and it is
// never below 1.
int runs = 20;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Milliseconds per deck are 1000 × seconds / count, so 2.0 seconds over 20 runs prints 100.000.
void line(const char* what, double seconds, int count)
{
    std::printf("%-40s %10.3f ms per deck  (%d runs)\n", what, 1000.0 * seconds / count, count);
}

class GeneratorBench : public DeckFixture {
protected:
    static constexpr int kPackages = 20;
    static constexpr int kLinks = 1000;

    void SetUp() override
    {
        DeckFixture::SetUp();
        std::vector<SeedRecord> packages;
        // PACK3 to PACK20 are added here, while PACK1 and PACK2, which bigCase also names, are
        // not. Odd numbers get MIX1 and even numbers get MIX2.
        for (int i = 3; i <= kPackages; ++i)
            packages.push_back({{"PACKAGE", "PACK" + std::to_string(i)},
                                {"LABMAT", i % 2 ? "MIX1" : "MIX2"},
                                {"PKGSHP", "1"},
                                {"TIPKG", "0.1"},
                                {"FRGAMA", "1"},
                                {"FRNEUT", "0"},
                                {"PKGSIZ", "1.5"}});
        addRecords("PACKAGE", packages);
        std::vector<SeedRecord> links;
        // B1 to B1000 are added. LDIST is 10 + i % 90, so it runs from 10 to 99 (for example, B95
        // gets 15). LMODE alternates between "1 " and "3 ", and every third link is zone U.
        for (int i = 1; i <= kLinks; ++i)
            links.push_back({{"LINKNAME", "B" + std::to_string(i)},
                             {"LMODE", i % 2 ? "1 " : "3 "},
                             {"LDIST", std::to_string(10 + i % 90)},
                             {"LSPED", "80"},
                             {"LPOPD", std::to_string(i % 500)},
                             {"LVDEN", "500"},
                             {"LARAT", "1.0E-6"},
                             {"LZONE", i % 3 ? "R" : "U"},
                             {"LTYPE", "1"}});
        addRecords("LINK", links);
    }

    // Keeps the rest of linkCase() and replaces its packages and links with every seeded name,
    // each padded to 12 characters.
    static CaseState bigCase()
    {
        CaseState s = linkCase();
        s.packages.clear();
        for (int i = 1; i <= kPackages; ++i) s.packages.push_back(text::padRight("PACK" + std::to_string(i), 12));
        s.links.clear();
        for (int i = 1; i <= kLinks; ++i) s.links.push_back(text::padRight("B" + std::to_string(i), 12));
        return s;
    }
};

TEST_F(GeneratorBench, TwentyPackagesThousandLinks)
{
    const CaseState s = bigCase();
    // An untimed run checks that the deck is not stopped before any timing starts.
    const generator::DeckResult probe = generator::generateDeck(s);
    ASSERT_FALSE(probe.stopped) << probe.stop()->text;
    std::printf("deck of %zu lines, %zu warnings\n", probe.lines.size(), probe.notices.size());

    Clock::time_point start = Clock::now();
    // The deck is thrown away, so only generation is timed.
    for (int i = 0; i < runs; ++i) generator::generateDeck(s);
    line("generateDeck", secondsSince(start), runs);

    start = Clock::now();
    for (int i = 0; i < runs; ++i) ASSERT_TRUE(deckfiles::generateIntoCaseTemp(s).openViewer);
    line("generateIntoCaseTemp (with CASETEMP)", secondsSince(start), runs);
}

}  // namespace
}  // namespace vldx::cases::testing

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest has already removed its own flags from argv, so argv[1] here is the run
    // count.
    if (argc > 1) vldx::cases::testing::runs = std::max(1, std::atoi(argv[1]));
    return RUN_ALL_TESTS();
}
