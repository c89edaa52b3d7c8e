// Whole-index builds: the tree shape for any entry count, the replacement of
// an existing file, and what is refused before anything is written.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

#include "xbase/ntx_index.h"
#include "xbase/ntx_test_support.h"
#include "xbase/ntx_tree_check.h"

namespace vldx::xbase {
namespace {

using testing::checkTree;
using testing::ScratchDir;
namespace fs = std::filesystem;

const std::vector<FieldInfo> kFields = {{"NAME", FieldType::Character, 4, 0}, {"N", FieldType::Numeric, 3, 0}};

std::vector<NtxEntry> entries(std::size_t count)
{
    std::vector<NtxEntry> out;
    for (std::size_t i = 0; i < count; ++i) {
        char key[8];
        std::snprintf(key, sizeof key, "%04zu", (i * 7919) % 10000);
        out.push_back({key, static_cast<std::uint32_t>(i + 1)});
    }
    return out;
}

// Builds an index of one character field over `given` in a scratch folder and
// walks it; an empty list after a failure.
std::vector<NtxEntry> builtOrder(const char* folder, std::size_t width, const std::vector<NtxEntry>& given)
{
    const std::vector<FieldInfo> fields = {{"CODE", FieldType::Character, static_cast<int>(width), 0}};
    ScratchDir dir(folder);
    const std::string path = dir.file("o.ntx");
    EXPECT_TRUE(NtxIndex::build(path, "code", fields, given));
    auto index = NtxIndex::open(path, fields, true);
    EXPECT_TRUE(index);
    if (!index) return {};
    auto all = testing::walk(**index);
    EXPECT_TRUE(all);
    return all ? *all : std::vector<NtxEntry>{};
}

TEST(NtxBuild, EveryCountGivesABalancedWellFilledTree)
{
    ScratchDir dir("counts");
    // Key size 4: item size 12, 72 keys a page. 72 fill the root; 73 need two
    // levels, whose leaves are built with 68 keys: 73 * 69 - 1 fill two levels;
    // one more needs three.
    struct Case {
        std::size_t count;
        std::size_t depth;
    } const cases[] = {{0, 1}, {1, 1}, {72, 1}, {73, 2}, {500, 2}, {5036, 2}, {5037, 3}, {9000, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        const std::string path = dir.file("n.ntx");
        ASSERT_TRUE(NtxIndex::build(path, "name", kFields, entries(c.count)));
        const auto shape = checkTree(path);
        EXPECT_EQ(shape.problem, "");
        EXPECT_EQ(shape.depth, c.depth);
        EXPECT_EQ(shape.keys, c.count);
        EXPECT_EQ(shape.underfull, 0u);
        auto index = NtxIndex::open(path, kFields, true);
        ASSERT_TRUE(index);
        auto all = testing::walk(**index);
        ASSERT_TRUE(all);
        EXPECT_TRUE(std::is_sorted(all->begin(), all->end(), [](const NtxEntry& a, const NtxEntry& b) {
            return a.key < b.key || (a.key == b.key && a.recno < b.recno);
        }));
    }
}

// Keys of 195 bytes and more leave room for two a page, so that a leaf
// built with a slot to spare holds one key: whatever the count, no page may
// be left empty and every entry must be walked.
TEST(NtxBuild, PagesOfTwoKeysAreNeverBuiltEmpty)
{
    ScratchDir dir("two");
    const std::vector<FieldInfo> fields = {{"CODE", FieldType::Character, 200, 0}};
    const std::string path = dir.file("t.ntx");
    for (std::size_t count = 0; count <= 30; ++count) {
        SCOPED_TRACE(count);
        std::vector<NtxEntry> given;
        for (std::uint32_t r = 1; r <= count; ++r)
            given.push_back({std::string(200, static_cast<char>('A' + r % 3)), r});
        ASSERT_TRUE(NtxIndex::build(path, "code", fields, given));
        const auto shape = checkTree(path);
        ASSERT_EQ(shape.problem, "");
        EXPECT_EQ(shape.keys, count);
        EXPECT_EQ(shape.underfull, 0u);
        auto index = NtxIndex::open(path, fields, true);
        ASSERT_TRUE(index);
        auto all = testing::walk(**index);
        ASSERT_TRUE(all) << all.status().toString();
        EXPECT_EQ(all->size(), count);
    }
}

TEST(NtxBuild, OrderIsTheWholeKeyThenTheRecordNumber)
{
    // Keys that agree past their first eight bytes, and ties whose record
    // numbers differ only in their higher bytes.
    const std::vector<NtxEntry> given = {{"ABCDEFGHIJ02", 5}, {"ABCDEFGHIJ01", 70000}, {"ABCDEFGHIJ01", 256},
                                         {"ABCDEFGHIJ01", 1}, {"ABCDEFGHIJ01", 65536}, {"ABCDEFGHIJ01", 255},
                                         {"ABCDEFGH IJ9", 9}, {"ABCDEFGHIJ1 ", 3}};
    std::vector<std::pair<std::string, std::uint32_t>> got;
    for (const NtxEntry& e : builtOrder("order", 12, given)) got.emplace_back(e.key, e.recno);
    const std::vector<std::pair<std::string, std::uint32_t>> expected = {
        {"ABCDEFGH IJ9", 9},     {"ABCDEFGHIJ01", 1},     {"ABCDEFGHIJ01", 255}, {"ABCDEFGHIJ01", 256},
        {"ABCDEFGHIJ01", 65536}, {"ABCDEFGHIJ01", 70000}, {"ABCDEFGHIJ02", 5},   {"ABCDEFGHIJ1 ", 3}};
    EXPECT_EQ(got, expected);
}

TEST(NtxBuild, ManyKeysComeOutInByteOrderHighBytesLast)
{
    // Enough keys for every byte of the sort to matter, bytes above 0x7F among
    // them, and runs that agree over their first eight bytes.
    std::vector<NtxEntry> given;
    std::uint32_t state = 12345;
    for (std::uint32_t recno = 1; recno <= 6000; ++recno) {
        std::string key(10, ' ');
        for (char& c : key) {
            state = state * 1103515245u + 12345u;
            c = static_cast<char>("AZaz09 \xC4\xE9\xFF"[(state >> 16) % 11]);
        }
        if (recno % 3 == 0) key.replace(0, 8, "SAMEHEAD");
        given.push_back({key, recno});
    }
    const std::vector<NtxEntry> all = builtOrder("bytes", 10, given);
    auto byBytes = [](const NtxEntry& a, const NtxEntry& b) {
        const int c = std::memcmp(a.key.data(), b.key.data(), a.key.size());
        return c < 0 || (c == 0 && a.recno < b.recno);
    };
    std::sort(given.begin(), given.end(), byBytes);
    ASSERT_EQ(all.size(), given.size());
    for (std::size_t i = 0; i < given.size(); ++i) {
        ASSERT_EQ(all[i].key, given[i].key) << i;
        ASSERT_EQ(all[i].recno, given[i].recno) << i;
    }
}

TEST(NtxBuild, HeaderCarriesTheExpressionTagAndSizes)
{
    ScratchDir dir("header");
    const std::string path = dir.file("Sevfrc2.ntx");
    ASSERT_TRUE(NtxIndex::build(path, "name+Str(N,2,0)", kFields, {}));
    const std::string bytes = testing::readBytes(path);
    ASSERT_EQ(bytes.size(), 2048u);  // the header and one empty root page
    auto u16 = [&](std::size_t at) {
        return static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8);
    };
    EXPECT_EQ(u16(0), 6);
    EXPECT_EQ(u16(4), 1024);  // root
    EXPECT_EQ(u16(8), 0);     // no free page
    EXPECT_EQ(u16(12), 14);   // item size
    EXPECT_EQ(u16(14), 6);    // key size
    EXPECT_EQ(u16(16), 0);    // key decimals
    EXPECT_EQ(u16(18), 62);   // 1022 / 16 - 1, made even
    EXPECT_EQ(u16(20), 31);
    EXPECT_EQ(std::string(bytes.data() + 22), "name+Str(N,2,0)");
    EXPECT_EQ(std::string(bytes.data() + 538), "SEVFRC2");
}

TEST(NtxBuild, ReplacesAFileOfAnyCaseInPlace)
{
    ScratchDir dir("replace");
    const std::string upper = dir.file("LINK.NTX");
    testing::writeBytes(upper, "old contents");
    ::chmod(upper.c_str(), 0640);
    ASSERT_TRUE(NtxIndex::build(dir.file("Link.ntx"), "NAME", kFields, entries(10)));

    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(fs::path(upper).parent_path())) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"LINK.NTX"}) << "no second spelling, no temporary file left";
    struct stat st {};
    ASSERT_EQ(::stat(upper.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    auto index = NtxIndex::open(upper, kFields, true);
    ASSERT_TRUE(index);
    EXPECT_EQ(testing::walk(**index)->size(), 10u);
}

TEST(NtxBuild, RefusalsWriteNothing)
{
    ScratchDir dir("refusals");
    const std::string path = dir.file("x.ntx");
    EXPECT_EQ(NtxIndex::build(path, "upper(name)", kFields, {}).code(), StatusCode::InvalidArgument);
    EXPECT_EQ(NtxIndex::build(path, "name", kFields, {{"TOO LONG", 1}}).code(), StatusCode::InvalidArgument);
    EXPECT_EQ(NtxIndex::build(path, "name" + std::string(300, ' '), kFields, {}).code(), StatusCode::InvalidArgument);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(NtxIndex::build(dir.file("no/such/dir/x.ntx"), "name", kFields, {}).code(), StatusCode::IoError);
}

}  // namespace
}  // namespace vldx::xbase
