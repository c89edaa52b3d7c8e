// A process stopped just before any one of its writes, while it appends and
// changes keys of a table with an index, leaves an index that the next open
// finds whole: exactly the entries of the operations it had finished, or of
// those and the one under way, in order, with a free list apart from the tree.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <set>

#include "table_process_support.h"
#include "xbase/file_io.h"
#include "xbase/ntx_index.h"
#include "xbase/ntx_test_support.h"
#include "xbase/ntx_tree_check.h"
#include "xbase/table.h"

namespace vldx::xbase {
namespace {

using tabletest::Child;

// Long keys keep pages small (8 keys), so that a short run splits, borrows,
// merges and reuses free pages many times over.
const std::vector<FieldInfo> kFields = {{"K", FieldType::Character, 100, 0}};

struct Op {
    std::uint32_t recno = 0;  // 0 appends
    std::string key;
};

// The first kReady operations make the starting state; the test stops the rest.
constexpr std::size_t kReady = 60;

std::vector<Op> script()
{
    std::mt19937 rng(18);
    auto key = [&] { return "K" + std::to_string(rng() % 100000); };
    std::vector<Op> ops;
    std::uint32_t records = 0;
    for (std::size_t i = 0; i < kReady; ++i) ops.push_back({0, key()}), ++records;
    for (int i = 0; i < 45; ++i) {
        if (i % 3 == 2) ops.push_back({0, key()}), ++records;
        else ops.push_back({1 + static_cast<std::uint32_t>(rng() % records), key()});
    }
    return ops;
}

// The index's entries after the first `done` operations, in order.
std::vector<std::pair<std::string, std::uint32_t>> expectedAfter(const std::vector<Op>& ops, std::size_t done)
{
    std::map<std::uint32_t, std::string> keys;
    for (std::size_t i = 0; i < done; ++i) keys[ops[i].recno ? ops[i].recno : static_cast<std::uint32_t>(keys.size() + 1)] = ops[i].key;
    std::set<std::pair<std::string, std::uint32_t>> sorted;
    for (const auto& [recno, key] : keys) sorted.insert({key + std::string(100 - key.size(), ' '), recno});
    return {sorted.begin(), sorted.end()};
}

// Runs ops[from, to), telling `done` the count of operations finished after each.
Status runOps(const std::string& dbf, const std::vector<Op>& ops, std::size_t from, std::size_t to,
              const std::function<void(std::size_t)>& done)
{
    auto table = Table::open(dbf);
    if (!table) return table.status();
    if (Status s = (*table)->attachIndex("items.ntx"); !s) return s;
    for (std::size_t i = from; i < to; ++i) {
        Status s = ops[i].recno ? (*table)->goTo(ops[i].recno) : (*table)->append();
        if (s) s = (*table)->putString(1, ops[i].key);
        if (s) s = (*table)->commit();
        if (!s) return s;
        done(i + 1);
    }
    return (*table)->close();
}

long writesSeen = 0;
long stopAt = 0;
constexpr int kStopped = 42;

void countWrite()
{
    if (++writesSeen == stopAt) ::_exit(kStopped);
}

TEST(NtxCrash, StoppedBeforeAnyWriteLeavesTheIndexWhole)
{
    testing::ScratchDir dir("crash");
    const std::string dbf = dir.file("items.dbf");
    const std::string ntx = dir.file("items.ntx");
    ASSERT_TRUE(Table::create(dbf, kFields));
    {
        auto table = Table::open(dbf);
        ASSERT_TRUE(table);
        ASSERT_TRUE((*table)->createIndex("items", "k"));
    }
    const std::vector<Op> ops = script();
    ASSERT_TRUE(runOps(dbf, ops, 0, kReady, [](std::size_t) {}));
    const std::string readyDbf = testing::readBytes(dbf), readyNtx = testing::readBytes(ntx);
    auto restore = [&] {
        std::filesystem::remove(dir.file(".items.ntx.undo"));
        testing::writeBytes(dbf, readyDbf);
        testing::writeBytes(ntx, readyNtx);
    };

    // A run to the end, here: how many writes it makes, and that it splits,
    // merges and takes pages back from the free list on the way.
    writesSeen = 0;
    stopAt = 0;
    beforeFileChange = countWrite;
    std::size_t deepest = 0, mostFree = 0, freeReused = 0, lastFree = 0;
    ASSERT_TRUE(runOps(dbf, ops, kReady, ops.size(), [&](std::size_t) {
        const testing::TreeShape shape = testing::checkTree(ntx);
        deepest = std::max(deepest, shape.depth);
        mostFree = std::max(mostFree, shape.freePages);
        if (shape.freePages < lastFree) ++freeReused;
        lastFree = shape.freePages;
    }));
    beforeFileChange = nullptr;
    const long total = writesSeen;
    RecordProperty("writes", static_cast<int>(total));
    EXPECT_GE(deepest, 3u);
    EXPECT_GE(mostFree, 2u);
    EXPECT_GE(freeReused, 2u);
    ASSERT_EQ(testing::walk(**NtxIndex::open(ntx, kFields, true))->size(), expectedAfter(ops, ops.size()).size());

    for (long n = 1; n <= total + 1; ++n) {
        SCOPED_TRACE("stopped before write " + std::to_string(n) + " of " + std::to_string(total));
        restore();
        Child child([&](int out) {
            writesSeen = 0;
            stopAt = n;
            beforeFileChange = countWrite;
            return runOps(dbf, ops, kReady, ops.size(), [&](std::size_t done) { tabletest::sendNumber(out, static_cast<std::uint32_t>(done)); })
                       ? 0
                       : 1;
        });
        ASSERT_TRUE(child.started());
        std::uint32_t done = kReady;
        for (std::uint32_t d = 0; child.readNumber(&d);) done = d;
        ASSERT_EQ(child.wait(), n <= total ? kStopped : 0);

        // A reader puts back a change left half made as a writer would.
        auto index = NtxIndex::open(ntx, kFields, n % 2 == 0);
        ASSERT_TRUE(index) << index.status().toString();
        EXPECT_FALSE(std::filesystem::exists(dir.file(".items.ntx.undo")));
        auto entries = testing::walk(**index);
        ASSERT_TRUE(entries) << entries.status().toString();
        std::vector<std::pair<std::string, std::uint32_t>> got;
        for (const NtxEntry& e : *entries) got.push_back({e.key, e.recno});
        const bool whole = got == expectedAfter(ops, done) || (done < ops.size() && got == expectedAfter(ops, done + 1));
        ASSERT_TRUE(whole) << got.size() << " entries after " << done << " operations";
        const testing::TreeShape shape = testing::checkTree(ntx);
        ASSERT_EQ(shape.problem, "");
        // And it takes changes again.
        auto writer = NtxIndex::open(ntx, kFields, false);
        ASSERT_TRUE(writer && (*writer)->insert({std::string(100, 'Z'), 999}));
        ASSERT_EQ(testing::checkTree(ntx).problem, "");
    }
}

}  // namespace
}  // namespace vldx::xbase
