// Damaged index files: each must give a Corrupt status naming the file, and no
// crash, hang or read outside the file.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "xbase/ntx_exercise.h"
#include "xbase/ntx_file.h"
#include "xbase/ntx_index.h"
#include "xbase/ntx_test_support.h"

namespace vldx::xbase {
namespace {

using testing::ScratchDir;

void put16(std::string& b, std::size_t at, unsigned v)
{
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}
void put32(std::string& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
}
unsigned get16(const std::string& b, std::size_t at)
{
    return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
}
std::uint32_t get32(const std::string& b, std::size_t at) { return get16(b, at) | (get16(b, at + 2) << 16); }
// The byte offset of slot i's item in the page at `page`.
std::size_t slot(const std::string& b, std::size_t page, std::size_t i) { return page + get16(b, page + 2 + 2 * i); }

// Pasquill.ntx: key size 13, item size 21, 42 keys a page, root at 14336 over 13 leaves.
constexpr std::size_t kRoot = 14336;
constexpr std::size_t kLeaf = 1024;

// Two free pages at the end of the file, each naming the other as the next.
void freeCircle(std::string& b)
{
    const std::size_t a = b.size();
    for (std::size_t page : {a, a + 1024}) {
        b += b.substr(kLeaf, 1024);
        put16(b, page, 0);
        put32(b, slot(b, page, 0), static_cast<std::uint32_t>(page == a ? a + 1024 : a));
    }
    put32(b, 8, static_cast<std::uint32_t>(a));
}

struct Damage {
    const char* what;
    bool failsAtOpen;  // else the first walk or seek that meets the damage fails
    std::function<void(std::string&)> apply;
};

const Damage kDamages[] = {
    {"empty file", true, [](std::string& b) { b.clear(); }},
    {"header cut short", true, [](std::string& b) { b.resize(600); }},
    {"wrong signature", true, [](std::string& b) { put16(b, 0, 8); }},
    {"key size disagrees with the expression", true, [](std::string& b) { put16(b, 12, 22), put16(b, 14, 14); }},
    {"item size disagrees with the key size", true, [](std::string& b) { put16(b, 12, 30); }},
    {"maximum keys overflow a page", true, [](std::string& b) { put16(b, 18, 200); }},
    {"root not on a page boundary", true, [](std::string& b) { put32(b, 4, kRoot + 1); }},
    {"free list not on a page boundary", true, [](std::string& b) { put32(b, 8, 77); }},
    {"key expression unknown", true, [](std::string& b) { std::memcpy(&b[22], "upper(x)\0", 9); }},
    {"free list naming a page of the tree", true, [](std::string& b) { put32(b, 8, kLeaf); }},
    {"free list naming the root", true, [](std::string& b) { put32(b, 8, kRoot); }},
    {"free list in a circle", true, freeCircle},
    {"free list beyond the end", true, [](std::string& b) { put32(b, 8, 1024 * 400); }},
    {"change interrupted, its journal gone", true, [](std::string& b) { std::memcpy(&b[1016], "NTXUNDO\1", 8); }},
    {"root beyond the end", false, [](std::string& b) { put32(b, 4, 1024 * 400); }},
    {"file cut before the root", false, [](std::string& b) { b.resize(8 * 1024); }},
    {"file cut inside a page", false, [](std::string& b) { b.resize(kRoot + 100); }},
    {"key count above the maximum", false, [](std::string& b) { put16(b, kRoot, 43); }},
    {"slot offset outside the page", false, [](std::string& b) { put16(b, kLeaf + 2, 1020); }},
    {"child pointing at its own page", false, [](std::string& b) { put32(b, slot(b, kRoot, 0), kRoot); }},
    {"child pointing at the header", false, [](std::string& b) { put32(b, slot(b, kRoot, 0), 0); }},
    {"child off a page boundary", false, [](std::string& b) { put32(b, slot(b, kRoot, 0), 1030); }},
    {"leaf slot with a child", false, [](std::string& b) { put32(b, slot(b, kLeaf, 3), 2048); }},
    {"two parents of one page", false,
     [](std::string& b) { put32(b, slot(b, kRoot, 1), get32(b, slot(b, kRoot, 0))); }},
    {"keys out of order in a leaf", false,
     [](std::string& b) {
         std::swap_ranges(&b[slot(b, kLeaf, 0) + 8], &b[slot(b, kLeaf, 0) + 21], &b[slot(b, kLeaf + 1024, 0) + 8]);
     }},
};

TEST(NtxDamaged, EveryDamageIsReportedAsCorrupt)
{
    ScratchDir dir("damaged");
    const std::string original = testing::readBytes(testing::fixturePath("Pasquill.ntx"));
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.what);
        std::string bytes = original;
        d.apply(bytes);
        const std::string path = dir.file("Pasquill.ntx");
        testing::writeBytes(path, bytes);

        auto opened = NtxIndex::open(path, testing::exerciseFields(), true);
        if (d.failsAtOpen) {
            ASSERT_FALSE(opened);
            EXPECT_EQ(opened.status().code(), StatusCode::Corrupt) << opened.status().toString();
            EXPECT_EQ(opened.status().file(), "Pasquill.ntx");
            continue;
        }
        ASSERT_TRUE(opened) << opened.status().toString();
        const Status s = testing::exerciseIndex(path, false);
        EXPECT_EQ(s.code(), StatusCode::Corrupt) << s.toString();
        EXPECT_EQ(s.file(), "Pasquill.ntx");
        // Changes meet the damage too, and stop there.
        EXPECT_FALSE(testing::exerciseIndex(path, true));
    }
}

// A FIFO where the journal of an interrupted change belongs would block its
// read; it is no journal, and the index is reported as damaged at once.
TEST(NtxDamaged, AJournalThatIsNoFileIsRefusedWithoutWaiting)
{
    ScratchDir dir("journal_fifo");
    std::string bytes = testing::readBytes(testing::fixturePath("Pasquill.ntx"));
    std::memcpy(&bytes[1016], "NTXUNDO\1", 8);
    const std::string path = dir.file("Pasquill.ntx");
    testing::writeBytes(path, bytes);
    ASSERT_EQ(::mkfifo(dir.file(".Pasquill.ntx.undo").c_str(), 0644), 0);

    auto opened = NtxIndex::open(path, testing::exerciseFields(), true);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.status().code(), StatusCode::Corrupt) << opened.status().toString();
    EXPECT_EQ(opened.status().file(), "Pasquill.ntx");
}

// A free list spoilt after the open is met by the first change that needs a
// page, which then writes nothing.
TEST(NtxDamaged, FreeListNamingAPageInUseIsNeverTaken)
{
    ScratchDir dir("free_list");
    const std::string path = dir.copy("Pasquill.ntx");
    auto index = NtxIndex::open(path, testing::exerciseFields(), false);
    ASSERT_TRUE(index) << index.status().toString();
    std::string bytes = testing::readBytes(path);
    put32(bytes, 8, kLeaf);
    testing::writeBytes(path, bytes);

    // The first leaf is full: a key before all others splits it.
    const Status s = (*index)->insert({std::string(13, ' '), 1});
    EXPECT_EQ(s.code(), StatusCode::Corrupt) << s.toString();
    EXPECT_EQ(testing::readBytes(path), bytes);
}

// Another writer's change makes this process walk pages through a mapping
// of the file; one that cuts the file short after does not change what a
// page past the new end reads as: the end of the file, not zeros, even where
// that page shares the file's last system page with its end.
TEST(NtxDamaged, APagePastAFileCutShortBehindAMappingIsPastTheEnd)
{
    ScratchDir dir("cut_behind_mapping");
    const std::string path = dir.file("cut.ntx");
    testing::writeBytes(path, std::string(10 * ntx::kPageSize, '\xAB'));
    ntx::File file;
    ASSERT_TRUE(file.open(path, true, systemFiles()));
    file.changedElsewhere();
    const ntx::File::Walk walk(file);
    ntx::PageBytes page{};
    ASSERT_TRUE(file.readPage(9 * ntx::kPageSize, page));
    EXPECT_EQ(page[0], 0xAB);
    std::filesystem::resize_file(path, 9 * ntx::kPageSize);  // not on a system page's bound
    const Status past = file.readPage(9 * ntx::kPageSize, page);
    EXPECT_EQ(past.code(), StatusCode::Corrupt) << past.toString();
    EXPECT_NE(past.reason().find("beyond the end of the file"), std::string::npos) << past.toString();
    ASSERT_TRUE(file.readPage(8 * ntx::kPageSize, page));
    EXPECT_EQ(page[0], 0xAB);
}

TEST(NtxDamaged, MissingFileIsNotFound)
{
    auto opened = NtxIndex::open(testing::fixturePath("NoSuch.ntx"), testing::exerciseFields(), true);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.status().code(), StatusCode::NotFound);
}

TEST(NtxDamaged, NamesAreMatchedWithoutRegardToCase)
{
    auto opened = NtxIndex::open(testing::fixturePath("PASQUILL.NTX"), testing::exerciseFields(), true);
    ASSERT_TRUE(opened) << opened.status().toString();
    EXPECT_EQ(std::filesystem::path((*opened)->path()).filename(), "Pasquill.ntx");
}

// Inputs that once broke the index code (found by fuzzing or by hand): each must be
// met with a status, never a crash or a hang.
TEST(NtxRegressions, SavedInputsEndWithAStatus)
{
    ScratchDir dir("regressions");
    const std::filesystem::path saved = std::filesystem::path(VLDX_SOURCE_DIR) / "tests/xbase/regressions/index";
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(saved)) {
        if (!entry.is_regular_file() || entry.path().extension() == ".md") continue;
        SCOPED_TRACE(entry.path().filename().string());
        const std::string path = dir.file("input.ntx");
        testing::writeBytes(path, testing::readBytes(entry.path().string()));
        (void)testing::exerciseIndex(path, false);
        (void)testing::exerciseIndex(path, true);
        ++count;
    }
    EXPECT_GT(count, 0);
}

}  // namespace
}  // namespace vldx::xbase
