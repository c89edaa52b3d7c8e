#pragma once
// A test's independent look at an NTX file's tree: every page reached once,
// leaves at one depth, keys in order (equal keys in any record order, as other
// programs leave them, but no entry twice), and every page of the file either
// in the tree, on the free list or the header.

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "xbase/ntx_header.h"
#include "xbase/ntx_page.h"
#include "xbase/ntx_test_support.h"

namespace vldx::xbase::testing {

struct TreeShape {
    std::string problem;  // empty when the tree is sound
    std::size_t pages = 0, freePages = 0, underfull = 0, depth = 0, keys = 0;
};

inline TreeShape checkTree(const std::string& path)
{
    using namespace ntx;
    TreeShape shape;
    const std::string bytes = readBytes(path);
    auto pageAt = [&](std::uint32_t offset, PageBytes& out) {
        if (offset == 0 || offset % kPageSize != 0 || offset + kPageSize > bytes.size()) return false;
        std::memcpy(out.data(), bytes.data() + offset, kPageSize);
        return true;
    };
    PageBytes raw;
    Header header;
    std::string reason;
    std::memcpy(raw.data(), bytes.data(), kPageSize);
    if (!decodeHeader(raw, header, reason)) return {reason};
    std::set<std::uint32_t> seen;
    std::string lastKey;
    std::set<std::uint32_t> run;  // record numbers under lastKey
    bool haveLast = false;
    std::size_t leafDepth = 0;

    auto visit = [&](auto& self, std::uint32_t offset, std::size_t depth) -> bool {
        if (!seen.insert(offset).second)
            return shape.problem = "page " + std::to_string(offset) + " reached twice", false;
        Page page;
        if (!pageAt(offset, raw) || !decodePage(raw, header, page, reason))
            return shape.problem = "page " + std::to_string(offset) + ": " + reason, false;
        ++shape.pages;
        if (offset != header.root && page.size() < header.maxKeys / 2) ++shape.underfull;
        if (offset != header.root && page.size() == 0)
            return shape.problem = "empty page " + std::to_string(offset), false;
        if (page.leaf()) {
            if (leafDepth == 0) leafDepth = depth;
            if (leafDepth != depth) return shape.problem = "leaves at different depths", false;
        }
        for (std::size_t i = 0; i <= page.size(); ++i) {
            if (!page.leaf() && !self(self, page.child(i), depth + 1)) return false;
            if (i == page.size()) break;
            const Item& item = page.items[i];
            if (haveLast && item.key < lastKey)
                return shape.problem = "keys out of order at record " + std::to_string(item.recno), false;
            if (!haveLast || item.key != lastKey) run.clear();
            if (!run.insert(item.recno).second)
                return shape.problem = "record " + std::to_string(item.recno) + " twice under one key", false;
            lastKey = item.key;
            haveLast = true;
            ++shape.keys;
        }
        return true;
    };
    if (!visit(visit, header.root, 1)) return shape;
    shape.depth = leafDepth;
    for (std::uint32_t f = header.freeList; f != 0;) {
        if (!seen.insert(f).second) return shape.problem = "free page " + std::to_string(f) + " also used", shape;
        std::uint32_t next = 0;
        if (!pageAt(f, raw) || !decodeFreePage(raw, header, next, reason))
            return shape.problem = "bad free page", shape;
        ++shape.freePages;
        f = next;
    }
    if (seen.size() + 1 != bytes.size() / kPageSize)
        shape.problem = std::to_string(bytes.size() / kPageSize - 1 - seen.size()) + " pages neither used nor free";
    return shape;
}

// The entries of an NTX file in the order of its tree, read page by page
// whatever kind of index it is; `problem` names a page that cannot be read.
struct RawEntries {
    ntx::Header header;
    std::vector<NtxEntry> entries;
    std::string problem;
};

inline RawEntries rawEntries(const std::string& path)
{
    using namespace ntx;
    RawEntries out;
    const std::string bytes = readBytes(path);
    PageBytes raw;
    if (bytes.size() < kPageSize) return out.problem = "no header page", out;
    std::memcpy(raw.data(), bytes.data(), kPageSize);
    if (!decodeHeader(raw, out.header, out.problem)) return out;
    auto visit = [&](auto& self, std::uint32_t offset, int depth) -> bool {
        Page page;
        if (depth > 16 || offset + kPageSize > bytes.size())
            return out.problem = "page " + std::to_string(offset) + " out of reach", false;
        std::memcpy(raw.data(), bytes.data() + offset, kPageSize);
        if (!decodePage(raw, out.header, page, out.problem)) return false;
        for (std::size_t i = 0; i <= page.size(); ++i) {
            if (!page.leaf() && !self(self, page.child(i), depth + 1)) return false;
            if (i < page.size()) out.entries.push_back({page.items[i].key, page.items[i].recno});
        }
        return true;
    };
    visit(visit, out.header.root, 0);
    return out;
}

// A sound tree holding every record of the table file exactly once, under the key it holds now.
inline void expectEveryRecordOnceUnderItsKey(const std::string& dbf, const std::string& ntx)
{
    const auto file = readDbf(dbf);
    auto index = NtxIndex::open(ntx, file.fields, true);
    ASSERT_TRUE(index) << index.status().toString();
    EXPECT_EQ(checkTree(ntx).problem, "");
    auto walked = walk(**index);
    ASSERT_TRUE(walked) << walked.status().toString();
    std::map<std::uint32_t, std::string> held;
    for (const NtxEntry& e : *walked) EXPECT_TRUE(held.emplace(e.recno, e.key).second) << "record " << e.recno;
    ASSERT_EQ(held.size(), file.records.size());
    for (std::uint32_t r = 1; r <= file.records.size(); ++r)
        EXPECT_EQ(held[r], (*index)->expression().evaluate(file.records[r - 1])) << "record " << r;
}

}  // namespace vldx::xbase::testing
