// Two processes on one index file: the reader's cached pages must give way to
// the writer's changes, and no read may see a half-made change.

#include <gtest/gtest.h>

#include <set>

#include "support/peer.h"
#include "xbase/ntx_index.h"
#include "xbase/ntx_test_support.h"

namespace vldx::xbase {
namespace {

using testing::walk;

std::string keyFor(int i)
{
    char key[16];
    std::snprintf(key, sizeof key, "K%05d", i);
    return std::string(key) + std::string(10 - 6, ' ');
}

constexpr int kChanges = 2000;
constexpr int kRemovals = 500;

// Odd keys in, the lowest even keys out of the index at PATH: splits and
// merges while another process reads.
VLDX_PEER(NtxWriter)(const vldx::testing::PeerArgs& args, vldx::testing::PeerIo&)
{
    const std::vector<FieldInfo> fields = {{"K", FieldType::Character, 10, 0}};
    auto writer = NtxIndex::open(args.at(0), fields, false);
    if (!writer) return 2;
    for (int i = 0; i < kChanges; ++i) {
        if (!(*writer)->insert({keyFor(2 * i + 1), static_cast<std::uint32_t>(2 * i + 2)})) return 3;
        if (i < kRemovals && !(*writer)->remove({keyFor(2 * i), static_cast<std::uint32_t>(2 * i + 1)})) return 4;
    }
    return 0;
}

TEST(NtxSharing, ReaderFollowsAWriterInAnotherProcess)
{
    testing::ScratchDir dir("sharing");
    const std::vector<FieldInfo> fields = {{"K", FieldType::Character, 10, 0}};
    const std::string path = dir.file("shared.ntx");
    std::vector<NtxEntry> initial;
    for (int i = 0; i < 4000; i += 2) initial.push_back({keyFor(i), static_cast<std::uint32_t>(i + 1)});
    ASSERT_TRUE(NtxIndex::build(path, "k", fields, initial));

    auto reader = NtxIndex::open(path, fields, true);
    ASSERT_TRUE(reader);
    ASSERT_EQ(walk(**reader)->size(), initial.size());  // every page now cached

    vldx::testing::Peer writer("NtxWriter", {path});
    ASSERT_TRUE(writer.started());
    int walks = 0;
    while (!writer.finished()) {
        // Short scans from moving places, each step in order, while pages split and merge.
        auto at = (*reader)->lowerBound(keyFor(walks * 37 % 4000).substr(0, 4));
        for (int step = 0; step < 50 && at && *at; ++step) {
            const NtxEntry here = **at;
            at = (*reader)->next(here);
            if (at && *at) {
                ASSERT_LT(here.key, (*at)->key);
            }
        }
        ASSERT_TRUE(at) << at.status().toString();
        ++walks;
    }
    RecordProperty("walks_during_changes", walks);
    ASSERT_EQ(writer.wait(), 0);

    std::set<int> expected;
    for (int i = 0; i < kChanges; ++i) expected.insert(2 * i + 1);
    for (int i = kRemovals; i < 2000; ++i) expected.insert(2 * i);
    auto final = walk(**reader);
    ASSERT_TRUE(final) << final.status().toString();
    ASSERT_EQ(final->size(), expected.size());
    auto want = expected.begin();
    for (std::size_t i = 0; i < final->size(); ++i, ++want) {
        ASSERT_EQ((*final)[i].key, keyFor(*want)) << "position " << i << " after " << walks << " walks";
        ASSERT_EQ((*final)[i].recno, static_cast<std::uint32_t>(*want + 1));
    }
}

// Seeks on pages cached before another open's changes, which freed pages and
// used them again elsewhere, answer from the changed tree.
TEST(NtxSharing, SeeksOnCachedPagesAnswerFromAnotherOpensChanges)
{
    testing::ScratchDir dir("stale");
    const std::vector<FieldInfo> fields = {{"K", FieldType::Character, 10, 0}};
    const std::string path = dir.file("stale.ntx");
    std::vector<NtxEntry> initial;
    for (int i = 0; i < 3000; i += 2) initial.push_back({keyFor(i), static_cast<std::uint32_t>(i + 1)});
    ASSERT_TRUE(NtxIndex::build(path, "k", fields, initial));
    auto mine = NtxIndex::open(path, fields, true);
    auto other = NtxIndex::open(path, fields, false);
    ASSERT_TRUE(mine && other);
    ASSERT_EQ(walk(**mine)->size(), initial.size());  // every page now cached

    // Even keys below 1000 out, odd keys below 2000 in.
    for (int i = 0; i < 1000; i += 2) ASSERT_TRUE((*other)->remove({keyFor(i), static_cast<std::uint32_t>(i + 1)}));
    for (int i = 1; i < 2000; i += 2) ASSERT_TRUE((*other)->insert({keyFor(i), static_cast<std::uint32_t>(i + 1)}));

    const struct {
        int sought, found;
    } cases[] = {{0, 1}, {500, 501}, {998, 999}, {1000, 1000}, {1500, 1500}, {1999, 1999}, {2001, 2002}};
    for (const auto& c : cases) {
        auto at = (*mine)->lowerBound(keyFor(c.sought));
        ASSERT_TRUE(at && *at) << c.sought;
        EXPECT_EQ((*at)->key, keyFor(c.found)) << c.sought;
        EXPECT_EQ((*at)->recno, static_cast<std::uint32_t>(c.found + 1)) << c.sought;
    }
    auto all = walk(**mine);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->size(), 1500u - 500u + 1000u);
}

// After exactly 65,536 changes by another user the 16-bit update counter is
// back where it was; pages cached before them must still give way.
TEST(NtxSharing, CachedPagesGiveWayWhenTheUpdateCounterComesRound)
{
    testing::ScratchDir dir("counter");
    const std::vector<FieldInfo> fields = {{"K", FieldType::Character, 10, 0}};
    const std::string path = dir.file("wrap.ntx");
    std::vector<NtxEntry> initial;
    for (int i = 0; i < 10; i += 2) initial.push_back({keyFor(i), static_cast<std::uint32_t>(i + 1)});
    ASSERT_TRUE(NtxIndex::build(path, "k", fields, initial));
    // Two opens in one process share nothing but the file, as two processes do.
    auto mine = NtxIndex::open(path, fields, false);
    auto other = NtxIndex::open(path, fields, false);
    ASSERT_TRUE(mine && other);
    ASSERT_EQ(walk(**mine)->size(), initial.size());
    const std::string counterBefore = testing::readBytes(path).substr(2, 2);

    ASSERT_TRUE((*other)->insert({keyFor(1), 2}));
    ASSERT_TRUE((*other)->insert({keyFor(3), 4}));
    for (int i = 0; i < 32767; ++i) {
        ASSERT_TRUE((*other)->insert({keyFor(5), 6}));
        ASSERT_TRUE((*other)->remove({keyFor(5), 6}));
    }
    ASSERT_EQ(testing::readBytes(path).substr(2, 2), counterBefore);

    ASSERT_TRUE((*mine)->insert({keyFor(7), 8}));
    auto fresh = NtxIndex::open(path, fields, true);
    ASSERT_TRUE(fresh);
    auto all = walk(**fresh);
    ASSERT_TRUE(all);
    std::vector<std::uint32_t> recnos;
    for (const NtxEntry& e : *all) recnos.push_back(e.recno);
    EXPECT_EQ(recnos, (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 7, 8, 9}));
}

}  // namespace
}  // namespace vldx::xbase
