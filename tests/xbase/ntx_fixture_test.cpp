// The index code against files written by an independent xBase engine: the
// order it walked, the seeks it answered, and the header it wrote.

#include <gtest/gtest.h>

#include <cstring>

#include "xbase/ntx_index.h"
#include "xbase/ntx_test_support.h"
#include "xbase/ntx_tree_check.h"

namespace vldx::xbase {
namespace {

using testing::DbfFile;
using testing::fixturePath;
using testing::readDbf;
using testing::readOrder;
using testing::ScratchDir;
using testing::walk;

// Names the three fixture files of one case: the table whose records the index keys, the index the
// other engine wrote, and the order file listing the entries (key and record number) in the order
// the engine walked them.
struct Reference {
    const char* table;
    const char* index;
    const char* order;
};

// Eight cases over seven tables: SEVFRC.DBF carries two indexes, each with its own order file, so
// a case is told apart by its index name rather than its table.
const Reference kReferences[] = {
    {"AERSOL.DBF", "Aersol.ntx", "AERSOL.order.txt"},       {"ARATMZ.DBF", "Aratmz.ntx", "ARATMZ.order.txt"},
    {"PASQUILL.DBF", "Pasquill.ntx", "PASQUILL.order.txt"}, {"PASQMOVE.DBF", "Pasqmove.ntx", "PASQMOVE.order.txt"},
    {"RADIST.DBF", "Radist.ntx", "RADIST.order.txt"},       {"SEVFRC.DBF", "Sevfrc.ntx", "SEVFRC.order1.txt"},
    {"SEVFRC.DBF", "Sevfrc2.ntx", "SEVFRC.order2.txt"},     {"LINK.DBF", "Link.ntx", "LINK.order.txt"},
};

// Builds each case's test name from its index file name up to the first dot, e.g. "Sevfrc2.ntx"
// gives "Sevfrc2"; the rebuild test also uses it to name its scratch directory.
std::string nameOf(const ::testing::TestParamInfo<Reference>& info)
{
    std::string name = info.param.index;
    return name.substr(0, name.find('.'));
}

// The walk as the engine's navigation shows it: deleted records hidden.
std::vector<NtxEntry> visible(const std::vector<NtxEntry>& entries, const DbfFile& dbf)
{
    // Keeps the entries whose record is not marked deleted, in the order given.
    std::vector<NtxEntry> out;
    for (const NtxEntry& e : entries)
        if (!dbf.deleted(e.recno)) out.push_back(e);
    return out;
}

// Compares position by position, record number first, and stops at the first mismatch, so one
// entry out of place does not bury the report under every later position.
void expectSameOrder(const std::vector<NtxEntry>& got, const std::vector<NtxEntry>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i].recno, want[i].recno) << "at position " << i;
        ASSERT_EQ(got[i].key, want[i].key) << "at position " << i;
    }
}

class ReferenceIndex : public ::testing::TestWithParam<Reference> {
protected:
    // Runs before each test so that the table's fields (against which the key expression parses),
    // its records and its deletion marks are at hand.
    void SetUp() override { dbf_ = readDbf(fixturePath(GetParam().table)); }
    DbfFile dbf_;
};

TEST_P(ReferenceIndex, WalksInTheEnginesOrderBothWays)
{
    // The true argument opens read-only, the same flag the exercise helper passes as !write.
    auto index = NtxIndex::open(fixturePath(GetParam().index), dbf_.fields, true);
    ASSERT_TRUE(index) << index.status().toString();
    auto forward = walk(**index);
    ASSERT_TRUE(forward) << forward.status().toString();
    expectSameOrder(visible(*forward, dbf_), readOrder(fixturePath(GetParam().order)));
    // Deleted records stay in the index: every record appears exactly once.
    EXPECT_EQ(forward->size(), dbf_.records.size());
    // The backward walk is compared with the forward one entry by entry, so its result comes back
    // in forward order.
    auto backward = walk(**index, true);
    ASSERT_TRUE(backward) << backward.status().toString();
    expectSameOrder(*backward, *forward);
    // Our own reading of the tree agrees: sound, and every page used or free.
    EXPECT_EQ(testing::checkTree(fixturePath(GetParam().index)).problem, "");
}

TEST_P(ReferenceIndex, ExpressionGivesTheEnginesKeys)
{
    auto index = NtxIndex::open(fixturePath(GetParam().index), dbf_.fields, true);
    ASSERT_TRUE(index) << index.status().toString();
    // Record numbers start at 1 and the records vector at 0; the evaluated key must equal the
    // engine's stored key byte for byte, padding included.
    for (const NtxEntry& e : readOrder(fixturePath(GetParam().order)))
        ASSERT_EQ((*index)->expression().evaluate(dbf_.records[e.recno - 1]), e.key) << "record " << e.recno;
}

TEST_P(ReferenceIndex, RebuildKeepsTheOrderAndTheHeaderLayout)
{
    // The name helper takes a TestParamInfo, built here from the parameter and index 0.
    ScratchDir dir(std::string("rebuild_") + nameOf({GetParam(), 0}));
    auto reference = NtxIndex::open(fixturePath(GetParam().index), dbf_.fields, true);
    ASSERT_TRUE(reference) << reference.status().toString();
    std::vector<NtxEntry> entries;
    // A key for every record, deleted ones too, since the index holds them all.
    for (std::uint32_t r = 1; r <= dbf_.records.size(); ++r)
        entries.push_back({(*reference)->expression().evaluate(dbf_.records[r - 1]), r});
    // Any input order: the build sorts.
    std::reverse(entries.begin(), entries.end());

    const std::string path = dir.file(GetParam().index);
    const std::string text = (*reference)->expression().text();
    ASSERT_TRUE(NtxIndex::build(path, text, dbf_.fields, entries));
    auto rebuilt = NtxIndex::open(path, dbf_.fields, true);
    ASSERT_TRUE(rebuilt) << rebuilt.status().toString();
    auto order = walk(**rebuilt);
    ASSERT_TRUE(order) << order.status().toString();
    // A build puts equal keys in record order, whatever order the engine's changes left.
    std::vector<NtxEntry> want = readOrder(fixturePath(GetParam().order));
    // Key then record number: where the engine listed key K as records 9 then 4, the rebuilt index
    // gives 4 then 9.
    std::stable_sort(want.begin(), want.end(), [](const NtxEntry& a, const NtxEntry& b) {
        return a.key != b.key ? a.key < b.key : a.recno < b.recno;
    });
    // The order file already hides deleted records, so the rebuilt walk is filtered the same way
    // before comparing.
    expectSameOrder(visible(*order, dbf_), want);

    // signature, item size, key size, key decimals, maximum and half: bytes 0-1 and 12-21;
    // the key expression from byte 22.
    const std::string ours = testing::readBytes(path);
    const std::string theirs = testing::readBytes(fixturePath(GetParam().index));
    ASSERT_GE(ours.size(), 1024u);
    // Bytes 2 to 11 are skipped: 4 to 11 hold the root offset and the free list head, as the
    // damage test writes them, and these depend on where each writer placed its pages.
    EXPECT_EQ(ours.substr(0, 2), theirs.substr(0, 2));
    EXPECT_EQ(ours.substr(12, 10), theirs.substr(12, 10));
    EXPECT_EQ(ours.substr(22, 256), theirs.substr(22, 256));
    EXPECT_EQ(ours.substr(278, 260), theirs.substr(278, 260)) << "unique, descending, FOR condition";
    // The file must be a whole number of 1024-byte pages.
    EXPECT_EQ(ours.size() % 1024, 0u);

    // A balanced tree as deep as the engine's, every page but the root at least half full.
    const auto shape = testing::checkTree(path);
    EXPECT_EQ(shape.problem, "");
    EXPECT_EQ(shape.underfull, 0u);
    EXPECT_EQ(shape.freePages, 0u);
    EXPECT_EQ(shape.depth, testing::checkTree(fixturePath(GetParam().index)).depth);
}

TEST_P(ReferenceIndex, StepsBackAndForthAgreeAcrossPageBoundaries)
{
    auto index = NtxIndex::open(fixturePath(GetParam().index), dbf_.fields, true);
    ASSERT_TRUE(index) << index.status().toString();
    // The walk below needs at least one entry to start from.
    auto at = (*index)->first();
    ASSERT_TRUE(at && *at);
    std::size_t steps = 0;
    for (;;) {
        const NtxEntry here = **at;
        // From each entry: step ahead, step back from there to the same entry, then ahead again to
        // the same next entry, so each crossing of a page boundary is tried in both directions.
        auto ahead = (*index)->next(here);
        ASSERT_TRUE(ahead) << ahead.status().toString();
        if (!*ahead) break;
        auto back = (*index)->prev(**ahead);
        ASSERT_TRUE(back && *back) << "after record " << (*ahead)->recno;
        ASSERT_EQ((*back)->recno, here.recno);
        ASSERT_EQ((*back)->key, here.key);
        at = (*index)->next(**back);
        ASSERT_TRUE(at && *at);
        ASSERT_EQ((*at)->recno, (*ahead)->recno);
        ++steps;
    }
    // One step per entry but the last: every record is visited, deleted ones included.
    EXPECT_EQ(steps + 1, dbf_.records.size());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ReferenceIndex, ::testing::ValuesIn(kReferences), nameOf);

// Each line: the value sought, whether the engine found it, the record it stood on (0 = end).
TEST(ReferenceSeeks, LinkSeeksLandWhereTheEngineLanded)
{
    const DbfFile dbf = readDbf(fixturePath("LINK.DBF"));
    auto index = NtxIndex::open(fixturePath("Link.ntx"), dbf.fields, true);
    ASSERT_TRUE(index) << index.status().toString();
    std::ifstream in(fixturePath("LINK.seeks.txt"));
    int checked = 0;
    for (std::string line; std::getline(in, line);) {
        // Blank lines and lines starting with '#' are not seeks.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string value, found;
        std::uint32_t recno = 0;
        std::getline(fields, value, '\t');
        std::getline(fields, found, '\t');
        // The record number is read after the second tab.
        fields >> recno;

        auto at = (*index)->lowerBound(value);
        ASSERT_TRUE(at) << at.status().toString();
        // The engine's seek passes over deleted records, so the lower bound moves on past them
        // before comparing.
        while (*at && dbf.deleted((*at)->recno)) {
            const NtxEntry here = **at;
            at = (*index)->next(here);
            ASSERT_TRUE(at) << at.status().toString();
        }
        // A hit needs the found key to start with the value sought, e.g. "AB" hits a key "ABC"
        // plus padding; a key shorter than the value never hits.
        const bool hit = *at && (*at)->key.compare(0, value.size(), value) == 0;
        EXPECT_EQ(hit ? "T" : "F", found) << "seek " << value;
        // On a miss the engine stood at the end, written as record 0, wherever the lower bound
        // landed.
        EXPECT_EQ(hit ? (*at)->recno : 0u, recno) << "seek " << value;
        ++checked;
    }
    // Exactly 200 seeks are expected, so a missing or cut-short seek file fails here rather than
    // passing with nothing checked.
    EXPECT_EQ(checked, 200);
}

}  // namespace
}  // namespace vldx::xbase
