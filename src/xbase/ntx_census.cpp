/*
 * Walks an NTX tree from the header's root through a stack of pending pages, handing each entry's
 * record number and key to the caller's function and counting them. It stops with a corruption
 * status at the first page seen twice or any page deeper than kMaxDepth.
 */
#include "xbase/ntx_census.h"

#include <unordered_set>
#include <utility>
#include <vector>

#include "xbase/ntx_btree.h"

namespace vldx::xbase::ntx {

Result<std::uint32_t> visitEntries(PageStore& store,
                                   const std::function<void(std::uint32_t recno, std::string_view key)>& visit)
{
    // While this lives, File::read may serve the pages through the file's mapping.
    const File::Walk walk(store.file());
    std::uint32_t entries = 0;
    std::unordered_set<std::uint32_t> met;
    std::vector<std::pair<std::uint32_t, std::size_t>> pending{{store.header().root, 1}};
    while (!pending.empty()) {
        const auto [offset, depth] = pending.back();
        pending.pop_back();
        if (depth > kMaxDepth)
            return store.corrupt("tree deeper than " + std::to_string(kMaxDepth) + " levels (a cycle of pages?)");
        if (!met.insert(offset).second)
            return store.corrupt("page " + std::to_string(offset) + " is reached twice in the tree");
        auto page = store.page(offset);
        if (!page) return page.status();
        const PageImage& p = **page;
        for (std::size_t i = 0; i < p.size(); ++i) visit(p.recno(i), p.key(i));
        entries += static_cast<std::uint32_t>(p.size());
        // A page with n keys has n + 1 children.
        if (!p.leaf())
            for (std::size_t i = 0; i <= p.size(); ++i) pending.emplace_back(p.child(i), depth + 1);
    }
    return entries;
}

}  // namespace vldx::xbase::ntx
