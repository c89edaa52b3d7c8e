// Insertions and removals against a plain ordered model: the walk, seeks and
// the tree's shape must agree after every batch of changes.

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "xbase/ntx_index.h"
#include "xbase/ntx_page.h"
#include "xbase/ntx_test_support.h"
#include "xbase/ntx_tree_check.h"

namespace vldx::xbase {
namespace {

using testing::checkTree;
using testing::ScratchDir;
using testing::walk;
using Model = std::set<std::pair<std::string, std::uint32_t>>;

// Builds the one-field layout every scratch index here is keyed on: a character field named "K" of
// `length` bytes, with 0 decimals.
std::vector<FieldInfo> oneTextField(int length) { return {{"K", FieldType::Character, length, 0}}; }

// Reads the index file's bytes 2 and 3 as a little-endian 16-bit counter, assuming the file holds
// at least 4 bytes. Each byte is cast to unsigned char first, so a byte of 0x80 or above is not
// sign-extended. For example, bytes 0x05 and 0x01 give 0x0105 = 261.
std::uint16_t updateCounter(const std::string& path)
{
    const std::string bytes = testing::readBytes(path);
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[2]) |
                                      (static_cast<unsigned char>(bytes[3]) << 8));
}

// The index walked forward holds exactly the model's entries, in its order.
void expectEntries(NtxIndex& index, const Model& model)
{
    auto forward = walk(index);
    ASSERT_TRUE(forward) << forward.status().toString();
    ASSERT_EQ(forward->size(), model.size());
    auto it = model.begin();
    for (const NtxEntry& e : *forward) {
        ASSERT_EQ(e.key, it->first);
        ASSERT_EQ(e.recno, it->second);
        ++it;
    }
}

// Checks the walk first and then the file's shape. An ASSERT inside expectEntries returns only
// from that helper, so the HasFatalFailure test stops checkTree from running on an index already
// known to differ from the model.
void expectMatches(NtxIndex& index, const Model& model, const std::string& path)
{
    expectEntries(index, model);
    if (::testing::Test::HasFatalFailure()) return;
    const auto shape = checkTree(path);
    ASSERT_EQ(shape.problem, "");
    EXPECT_EQ(shape.underfull, 0u) << "pages below half full";
}

class RandomChanges : public ::testing::Test {
protected:
    // Long keys make pages of 8 keys, so that a few thousand changes give a deep tree.
    static constexpr int kKeySize = 100;
    // Each test starts from an index built with no entries at a fresh scratch path. The final
    // `false` opens it for writing, since an open with `true` refuses inserts with ReadOnly (see
    // AnotherOpenSeesTheChange).
    void SetUp() override
    {
        path_ = dir_.file("random.ntx");
        ASSERT_TRUE(NtxIndex::build(path_, "k", fields_, {}));
        auto opened = NtxIndex::open(path_, fields_, false);
        ASSERT_TRUE(opened) << opened.status().toString();
        index_ = *opened;
    }

    // Keys are 1 to 3 letters from A to D, padded with spaces to kKeySize, which gives only 4 + 16
    // + 64 = 84 distinct keys. A draw of 2 and then 1 and 3 gives "BD" followed by 98 spaces.
    std::string randomKey()
    {
        // Few distinct keys: many equal keys that differ only in record number.
        std::string key(1 + rng_() % 3, 'A');
        for (char& c : key) c = static_cast<char>('A' + rng_() % 4);
        key.resize(kKeySize, ' ');
        return key;
    }

    // Record numbers fall in 1..100000, so a drawn entry can repeat one already present. The
    // model's emplace then does nothing, and the index keeps one copy, as
    // EqualKeysFollowRecordNumber checks.
    void insertRandom(std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i) {
            NtxEntry e{randomKey(), static_cast<std::uint32_t>(1 + rng_() % 100000)};
            ASSERT_TRUE(index_->insert(e));
            model_.emplace(e.key, e.recno);
        }
    }

    // Picks a uniformly random model entry by linear advance and removes that exact key and record
    // pair from both sides. The loop stops early once the model is empty, so
    // removeRandom(model_.size()) empties the index.
    void removeRandom(std::size_t count)
    {
        for (std::size_t i = 0; i < count && !model_.empty(); ++i) {
            auto it = model_.begin();
            std::advance(it, static_cast<long>(rng_() % model_.size()));
            const Status s = index_->remove({it->first, it->second});
            ASSERT_TRUE(s) << s.toString();
            model_.erase(it);
        }
    }

    ScratchDir dir_{"random"};
    std::vector<FieldInfo> fields_ = oneTextField(kKeySize);
    std::string path_;
    std::shared_ptr<NtxIndex> index_;
    Model model_;
    // The fixed seed makes every run draw the same keys and record numbers, so a failing round can
    // be reproduced.
    std::mt19937 rng_{20261212};
};

// Even rounds insert 150 and remove 60, and odd rounds remove 140, for a net gain of at most 90
// and 10. Twenty rounds leave up to about 1000 entries, which with pages of 8 keys needs a depth
// of at least 3.
TEST_F(RandomChanges, MixedInsertsAndRemovesKeepTheTreeInOrder)
{
    for (int round = 0; round < 20; ++round) {
        insertRandom(150);
        removeRandom(round % 2 == 0 ? 60 : 140);
        ASSERT_NO_FATAL_FAILURE(expectMatches(*index_, model_, path_)) << "round " << round;
    }
    const auto shape = checkTree(path_);
    EXPECT_GE(shape.depth, 3u);

    // Seeks by prefix agree with the model's lower bound over that prefix.
    for (const char* prefix : {"", "A", "AB", "B", "BDD", "C", "D", "DDD", "E", "@"}) {
        const std::string p = prefix;
        // The expected seek result is the first model entry whose leading p.size() bytes compare
        // at or above p. "" and "@" (0x40, below 'A') match the very first entry, and "E" matches
        // none, since every key starts with A to D.
        auto want = std::find_if(model_.begin(), model_.end(),
                                 [&](const auto& m) { return m.first.compare(0, p.size(), p) >= 0; });
        auto got = index_->lowerBound(p);
        ASSERT_TRUE(got);
        if (want == model_.end()) {
            EXPECT_FALSE(*got) << prefix;
        } else {
            ASSERT_TRUE(*got) << prefix;
            // Equal keys come in record order, so comparing the record number also shows which of
            // several equal keys the seek landed on.
            EXPECT_EQ((*got)->recno, want->second) << prefix;
        }
    }
    // Backward steps meet the same entries.
    auto backward = walk(*index_, true);
    ASSERT_TRUE(backward);
    EXPECT_EQ(backward->size(), model_.size());
}

// After 1500 inserts, removing everything must leave the root as the only tree page, with more
// than 100 pages on the free list. Refilling must take pages from that list, so the file may grow
// at most 8 KiB beyond its peak.
TEST_F(RandomChanges, EmptiedTreeReusesItsFreedPages)
{
    insertRandom(1500);
    const auto peak = testing::readBytes(path_).size();
    removeRandom(model_.size());
    ASSERT_NO_FATAL_FAILURE(expectMatches(*index_, model_, path_));
    const auto shape = checkTree(path_);
    EXPECT_EQ(shape.pages, 1u);
    EXPECT_GT(shape.freePages, 100u);
    auto none = index_->first();
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);

    insertRandom(1500);
    ASSERT_NO_FATAL_FAILURE(expectMatches(*index_, model_, path_));
    EXPECT_LE(testing::readBytes(path_).size(), peak + 8 * 1024) << "free pages were not reused";
}

// Refused changes must leave the counter alone. Record 999999 lies outside the 1..100000 range
// insertRandom draws, so the remove finds nothing. "short" is shorter than the 100-byte key, so
// the insert is rejected.
TEST_F(RandomChanges, EachChangeRaisesTheUpdateCounterOnce)
{
    const std::uint16_t before = updateCounter(path_);
    insertRandom(1);
    EXPECT_EQ(updateCounter(path_), before + 1);
    removeRandom(1);
    EXPECT_EQ(updateCounter(path_), before + 2);
    // A refused change changes nothing.
    EXPECT_EQ(index_->remove({randomKey(), 999999}).code(), StatusCode::NotFound);
    EXPECT_EQ(index_->insert({"short", 1}).code(), StatusCode::InvalidArgument);
    EXPECT_EQ(updateCounter(path_), before + 2);
}

// A scan that goes on from where it stood after the index changed under it.
TEST_F(RandomChanges, ScanGoesOnThroughChangesMadeMeanwhile)
{
    insertRandom(600);
    auto at = index_->first();
    // Steps 250 times from the first entry, so `here` is the 251st entry in order.
    for (int i = 0; i < 250; ++i) at = index_->next(**at);
    ASSERT_TRUE(at && *at);
    const NtxEntry here = **at;
    // One entry right after the current one, and the one that followed it removed.
    auto following = std::next(model_.find({here.key, here.recno}));
    ASSERT_NE(following, model_.end());
    ASSERT_TRUE(index_->remove({following->first, following->second}));
    model_.erase(following);
    // The same key with recno + 1 sorts right after `here`, so the continued scan must meet it
    // first. The random inserts that follow split pages elsewhere while the scan is paused.
    ASSERT_TRUE(index_->insert({here.key, here.recno + 1}));
    model_.emplace(here.key, here.recno + 1);
    insertRandom(300);  // and splits elsewhere

    std::vector<NtxEntry> rest;
    // The scan resumes from the saved entry rather than from a position held in the index. The
    // rest of the walk must equal the model's entries strictly after `here`.
    for (auto step = index_->next(here); step && *step; step = index_->next(**step)) rest.push_back(**step);
    const std::vector<std::pair<std::string, std::uint32_t>> want(std::next(model_.find({here.key, here.recno})),
                                                                  model_.end());
    ASSERT_EQ(rest.size(), want.size());
    for (std::size_t i = 0; i < rest.size(); ++i) ASSERT_EQ(rest[i].recno, want[i].second) << i;
}

// A key put into a page in place of the page's decoding: the same bytes, at
// every place and for a key shorter than the index's.
TEST(NtxUpdate, AKeyPutIntoAPageInPlaceGivesTheBytesOfItsDecoding)
{
    const ntx::Header header = ntx::Header::forKeySize(10, "K", "");
    ntx::Page page;
    // The five items have keys of ten 'b', 'd', 'f', 'h' and 'j', with record numbers 1, 11, 21,
    // 31 and 41 and child 0. Ten 'a' therefore sorts before all of them and "e" falls between 'd'
    // and 'f'. Yet each key is put at every slot from 0 to 5, since only the bytes are compared.
    for (std::uint32_t i = 0; i < 5; ++i)
        page.items.push_back({0, 10 * i + 1, std::string(10, static_cast<char>('b' + 2 * i))});
    const ntx::PageImage image(ntx::encodePage(page, header), header);
    for (const std::string& key : {std::string(10, 'a'), std::string("e")}) {
        for (std::size_t at = 0; at <= page.size(); ++at) {
            ntx::Page expected = page;
            expected.items.insert(expected.items.begin() + static_cast<std::ptrdiff_t>(at), {0, 99, key});
            EXPECT_EQ(ntx::encodeWithItem(image, at, {0, 99, key}, header), ntx::encodePage(expected, header))
                << "key " << key << " at " << at;
        }
    }
}

TEST(NtxUpdate, AscendingAppendsAsATableGrows)
{
    ScratchDir dir("ascending");
    const auto fields = oneTextField(10);
    const std::string path = dir.file("grow.ntx");
    ASSERT_TRUE(NtxIndex::build(path, "K", fields, {}));
    auto index = NtxIndex::open(path, fields, false);
    ASSERT_TRUE(index);
    Model model;
    for (std::uint32_t r = 1; r <= 5000; ++r) {
        char key[16];
        // Because 7 and 5003 share no factor and r is below 5003, every key is distinct. The keys
        // climb in steps of 7 and wrap: r=714 gives 0000004998 and r=715 gives 0000000002.
        std::snprintf(key, sizeof key, "%010u", r * 7 % 5003);
        ASSERT_TRUE((*index)->insert({key, r}));
        model.emplace(key, r);
    }
    ASSERT_NO_FATAL_FAILURE(expectMatches(**index, model, path));
}

// A file written by the other engine, changed by us, then read by a fresh open.
TEST(NtxUpdate, ChangesToAReferenceFileKeepItReadable)
{
    ScratchDir dir("reference");
    const auto dbf = testing::readDbf(testing::fixturePath("LINK.DBF"));
    const std::string path = dir.copy("Link.ntx");
    Model model;
    {
        auto index = NtxIndex::open(path, dbf.fields, false);
        ASSERT_TRUE(index);
        auto all = walk(**index);
        ASSERT_TRUE(all);
        for (const NtxEntry& e : *all) model.emplace(e.key, e.recno);
        std::mt19937 rng(7);
        // Keys changed in place: out with the old, in with the new, as a put does.
        for (int i = 0; i < 1500; ++i) {
            auto it = model.begin();
            std::advance(it, static_cast<long>(rng() % model.size()));
            const std::uint32_t recno = it->second;
            ASSERT_TRUE((*index)->remove({it->first, recno}));
            model.erase(it);
            std::string key = "NEW" + std::to_string(rng() % 1000);
            key.resize(12, ' ');
            ASSERT_TRUE((*index)->insert({key, recno}));
            model.emplace(key, recno);
        }
    }
    const std::size_t sizeBefore = testing::readBytes(testing::fixturePath("Link.ntx")).size();
    auto reopened = NtxIndex::open(path, dbf.fields, true);
    ASSERT_TRUE(reopened);
    expectEntries(**reopened, model);
    if (HasFatalFailure()) return;
    const auto shape = checkTree(path);
    EXPECT_EQ(shape.problem, "");
    EXPECT_LT(testing::readBytes(path).size(), sizeBefore + 200 * 1024);
}

TEST(NtxUpdate, AnotherOpenSeesTheChange)
{
    ScratchDir dir("two_opens");
    const auto dbf = testing::readDbf(testing::fixturePath("PASQUILL.DBF"));
    const std::string path = dir.copy("Pasquill.ntx");
    auto writer = NtxIndex::open(path, dbf.fields, false);
    auto reader = NtxIndex::open(path, dbf.fields, true);
    ASSERT_TRUE(writer && reader);
    // The reader reads before the writer changes the file, so its later seeks must not serve stale
    // pages.
    auto before = (*reader)->lowerBound("SET1");  // fills the reader's page cache
    ASSERT_TRUE(before && *before);

    // Record 0 sorts before every record with an equal key.
    ASSERT_TRUE((*writer)->insert({"SET1        A", 0}));
    auto after = (*reader)->lowerBound("SET1");
    ASSERT_TRUE(after && *after);
    EXPECT_EQ((*after)->recno, 0u);
    EXPECT_EQ((*after)->key, "SET1        A");
    EXPECT_EQ((*reader)->insert({"SET1        A", 1}).code(), StatusCode::ReadOnly);

    ASSERT_TRUE((*writer)->remove({"SET1        A", 0}));
    auto again = (*reader)->lowerBound("SET1");
    ASSERT_TRUE(again && *again);
    EXPECT_EQ((*again)->recno, (*before)->recno);
}

TEST(NtxUpdate, EqualKeysFollowRecordNumberWhateverTheInsertionOrder)
{
    ScratchDir dir("equal");
    const auto fields = oneTextField(4);
    const std::string path = dir.file("eq.ntx");
    // The starting tree holds AAAA/5 and BBBB with 9 and 3. The inserts of 7, 1, 12 and 4 must all
    // land in record order within the BBBB run, whatever order they arrive in.
    ASSERT_TRUE(NtxIndex::build(path, "k", fields, {{"BBBB", 9}, {"AAAA", 5}, {"BBBB", 3}}));
    auto index = NtxIndex::open(path, fields, false);
    ASSERT_TRUE(index);
    for (std::uint32_t r : {7u, 1u, 12u, 4u}) ASSERT_TRUE((*index)->insert({"BBBB", r}));
    auto order = walk(**index);
    ASSERT_TRUE(order);
    std::vector<std::uint32_t> recnos;
    for (const NtxEntry& e : *order) recnos.push_back(e.recno);
    EXPECT_EQ(recnos, (std::vector<std::uint32_t>{5, 1, 3, 4, 7, 9, 12}));
    // Inserting an entry that is already there leaves one copy.
    ASSERT_TRUE((*index)->insert({"BBBB", 7}));
    EXPECT_EQ(walk(**index)->size(), 7u);
}

// In an index another engine kept, the entries it moved end their runs: each
// is found there, not only where record order would put it.
TEST(NtxUpdate, EntriesOfARunOutOfRecordOrderAreFoundWhereverTheyLie)
{
    ScratchDir dir("reordered");
    const auto dbf = testing::readDbf(testing::fixturePath("PASQMOVE.DBF"));
    const std::string path = dir.copy("Pasqmove.ntx");
    auto index = NtxIndex::open(path, dbf.fields, false);
    ASSERT_TRUE(index);
    const std::vector<NtxEntry> moved = {
        {"SET3        B", 1}, {"SET3        B", 13}, {"SET3        A", 100}, {"SET2        F", 250}};
    // Each moved entry goes through the full cycle. Re-inserting it leaves the count unchanged,
    // removing it works once, a second removal reports NotFound, and inserting it back leaves a
    // tree checkTree accepts.
    for (const NtxEntry& e : moved) {
        SCOPED_TRACE(e.recno);
        ASSERT_TRUE((*index)->insert(e));
        EXPECT_EQ(walk(**index)->size(), dbf.records.size()) << "an entry already there stays one";
        ASSERT_TRUE((*index)->remove(e));
        EXPECT_EQ((*index)->remove(e).code(), StatusCode::NotFound);
        ASSERT_TRUE((*index)->insert(e));
        EXPECT_EQ(checkTree(path).problem, "");
    }
    EXPECT_EQ(walk(**index)->size(), dbf.records.size());
}

}  // namespace
}  // namespace vldx::xbase
