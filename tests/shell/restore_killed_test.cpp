// A restore and its forced reindex killed before any one of their writes and
// moves: the next start either finds every index fitting its table, or finds
// the mark and rebuilds them all; never a start on stale indexes, and never
// on a mix of the database's tables and the archive's.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/runtime/files.h"
#include "platform/runtime/search_path.h"
#include "platform/runtime/temp_dir.h"
#include "shell/commands/backup_restore.h"
#include "shell/commands/reindex.h"
#include "shell/commands_fixture.h"
#include "support/kill_points.h"
#include "tables/directories.h"
#include "tables/registry.h"
#include "xbase/table.h"
#include "xbase/table_process_support.h"

namespace vldx::shell {
namespace {

namespace fs = std::filesystem;
using vldx::testing::TempDir;
using xbase::tabletest::Child;

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each move of a table is a kill point of its own, in line with the writes.
class CountedMoves : public RestoreSystem {
public:
    Status moveTable(const std::string& from, const std::string& to, tables::TableServer* held) override
    {
        vldx::testing::writePoint();
        return RestoreSystem::moveTable(from, to, held);
    }
};

// Whether each index file is the one a reindex of its table as it stands
// would write: built afresh from a copy of the table and compared byte for byte.
std::vector<std::string> staleIndexes(const std::string& dir)
{
    std::vector<std::string> stale;
    TempDir scratch;
    for (const ReindexStep& step : reindexSteps()) {
        const auto table = files::findInDir(dir, tables::findDatabaseTable(step.tableClass)->description->fileName);
        const auto index = files::findInDir(dir, std::string(step.baseName) + ".ntx");
        if (!table || !index) {
            stale.push_back(std::string(step.baseName) + ": missing");
            continue;
        }
        const std::string copy = scratch / files::fileNameOf(*table);
        fs::copy_file(*table, copy, fs::copy_options::overwrite_existing);
        auto opened = xbase::Table::open(copy, {.shared = false});
        if (!opened || !(*opened)->createIndex(std::string(step.baseName), step.key)) {
            stale.push_back(std::string(step.baseName) + ": cannot build");
            continue;
        }
        (void)(*opened)->close();
        if (readFile(*index) != readFile(scratch / (std::string(step.baseName) + ".ntx")))
            stale.push_back(std::string(step.baseName));
    }
    return stale;
}

class RestoreKilledTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The archive holds the first data; the database has moved on since,
        // with indexes that fit the newer data only.
        testing::writeDatabase(db_.path(), 1);
        ASSERT_EQ(makeBackup(db_.path(), zip_, [](const std::string&) {}), std::nullopt);
        testing::writeDatabase(db_.path(), 2);
        use(db_.path());
        ASSERT_EQ(reindexAll().failures, std::vector<ReindexFailure>{});
        ASSERT_EQ(staleIndexes(db_.path()), std::vector<std::string>{});
        for (const auto& entry : fs::directory_iterator(db_.path()))
            before_[entry.path().filename().string()] = readFile(entry.path());
    }
    void TearDown() override { use(""); }

    static void use(const std::string& dir)
    {
        directories::setDatabaseDirectory(dir.empty() ? dir : files::withSlash(dir));
        searchpath::set(dir);
    }

    // A copy of the database in `dir` whose restore and forced reindex are
    // killed before write `n` (0: run to the end); how many writes it saw.
    long restoreKilledAt(const std::string& dir, long n)
    {
        for (const auto& [name, bytes] : before_) std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
        use(dir);
        Child child([&](int out) {
            vldx::testing::stopBeforeWrite(n);
            CountedMoves moves;
            RestoreOutcome outcome = restoreBackup(zip_, dir, 0, moves);
            if (outcome.restored()) (void)reindexAll({}, outcome.held(), &outcome.staleMark);
            xbase::tabletest::sendNumber(out, static_cast<std::uint32_t>(vldx::testing::writesCounted()));
            return outcome.restored() ? 0 : 1;
        });
        std::uint32_t writes = 0;
        const bool ran = child.readNumber(&writes);
        const int code = child.wait();
        EXPECT_EQ(code, ran ? 0 : vldx::testing::kStoppedBeforeWrite) << "killed before write " << n;
        return writes;
    }

    TempDir db_;
    TempDir io_;
    const std::string zip_ = io_ / "V2.ZIP";
    std::map<std::string, std::string> before_;
};

TEST_F(RestoreKilledTest, KillPointsLeaveIndexesThatFitOrAStartThatRebuildsThem)
{
    const long writes = [&] {
        TempDir dir;
        return restoreKilledAt(dir.path(), 0);
    }();
    ASSERT_GT(writes, 38) << "the moves and the builds";
    // The 38 moves (19 tables aside, 19 in), then two writes per index
    // build: the first and last move of each half, and every fifth build.
    std::vector<long> points = {1, 19, 20, 21, 38};
    for (long n = 39; n < writes; n += 10) points.insert(points.end(), {n, n + 1});
    points.push_back(writes);
    for (const long n : points) {
        TempDir dir;
        restoreKilledAt(dir.path(), n);
        // What the next start does before it reads through an index.
        const auto told = recoverInterruptedRestores(dir.path());
        if (told) {
            EXPECT_TRUE(told->settled) << told->told;
        }
        const bool rebuild = indexesLeftStale(dir.path());
        const std::vector<std::string> stale = staleIndexes(dir.path());
        if (!rebuild) {
            EXPECT_EQ(stale, std::vector<std::string>{}) << "killed before write " << n << ": stale and no mark";
            continue;
        }
        EXPECT_EQ(reindexAll().failures, std::vector<ReindexFailure>{}) << n;
        EXPECT_EQ(staleIndexes(dir.path()), std::vector<std::string>{}) << n;
        EXPECT_FALSE(indexesLeftStale(dir.path())) << "the mark outlived the rebuild, killed before write " << n;
        // The tables are all the database's or all the archive's.
        const bool restored = readFile(dir / "Link.dbf") != before_.at("Link.dbf");
        for (const auto& [name, bytes] : before_) {
            if (name.ends_with(".dbf")) {
                EXPECT_EQ(readFile(dir / name) != bytes, restored) << name << ", killed before write " << n;
            }
        }
    }
}

TEST_F(RestoreKilledTest, AMarkHeldByARunningProgramIsNotTakenForALeftOne)
{
    auto mark = markIndexesStale(db_.path());
    ASSERT_TRUE(mark);
    {
        // Another analyst's program starting meanwhile.
        Child other([&](int) { return indexesLeftStale(db_.path()) ? 1 : 0; });
        EXPECT_EQ(other.wait(), 0) << "a running restore's mark was taken as left";
    }
    mark->release();
    Child other([&](int) { return indexesLeftStale(db_.path()) ? 1 : 0; });
    EXPECT_EQ(other.wait(), 1);
    // A rebuild that misses a table keeps the mark for the next start.
    fs::rename(db_ / "Link.dbf", io_ / "Link.dbf");
    EXPECT_EQ(reindexAll().failures.size(), 1u);
    EXPECT_TRUE(indexesLeftStale(db_.path()));
    fs::rename(io_ / "Link.dbf", db_ / "Link.dbf");
    EXPECT_EQ(reindexAll().failures, std::vector<ReindexFailure>{});
    EXPECT_FALSE(indexesLeftStale(db_.path()));
}

}  // namespace
}  // namespace vldx::shell
