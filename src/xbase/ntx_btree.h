#pragma once
// Searches of the B-tree of an NTX file. Items are ordered by key; a run of
// equal keys is in record order as this engine builds and inserts it, but in
// any order where another program changed keys. A search is described by a
// predicate that holds for a leading run of the items ("the items before the
// boundary"); one by (key, record number) lands within or beside the run.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "xbase/ntx_entry.h"
#include "xbase/ntx_page_store.h"

namespace vldx::xbase::ntx {

// Deeper than any valid tree of a 4 GB file; a longer descent means a cycle.
inline constexpr std::size_t kMaxDepth = 64;

using Before = std::function<bool(const ItemView&)>;

// Negative, zero or positive as the item sorts before, with or after (key, recno).
int compare(std::string_view itemKey, std::uint32_t itemRecno, std::string_view key, std::uint32_t recno);
inline int compare(const ItemView& item, std::string_view key, std::uint32_t recno)
{
    return compare(item.key, item.recno, key, recno);
}
inline int compare(const Item& item, std::string_view key, std::uint32_t recno)
{
    return compare(item.key, item.recno, key, recno);
}

// The walk from the root down one path. Each page entered must hold keys that
// lie between the separators that lead to it (equal keys may stand on either
// side of one) and be no deeper than kMaxDepth, so that a misplaced page or a
// cycle shows as Corrupt.
class Descent {
public:
    explicit Descent(PageStore& store) : store_(store) {}
    // The root first, then the page in child slot `slot` of the page entered last.
    Result<PageRef> enter(std::uint32_t offset);
    void take(const PageRef& page, std::size_t slot);

private:
    // A separator, held by its page so that no key is copied on the way down.
    struct Bound {
        PageRef page;
        std::size_t index = 0;
        std::optional<ItemView> item() const
        {
            if (!page) return std::nullopt;
            return page->item(index);
        }
    };
    PageStore& store_;
    Bound low_, high_;
    std::size_t depth_ = 0;
};

// One page on the way from the root to an entry: the child slot taken from
// it, or, in the last page, the entry's own place.
struct Level {
    PageRef page;
    std::size_t index = 0;
    std::uint32_t offset = 0;  // where `page` lies in the file
};
using Path = std::vector<Level>;

struct Found {
    NtxEntry entry;
    Path path;  // from the root to the entry
};

// The first item for which `before` is false.
Result<std::optional<Found>> firstNotBefore(PageStore& store, const Before& before);
// The last item for which `before` is true.
Result<std::optional<Found>> lastBefore(PageStore& store, const Before& before);
// The entry (key, recno) wherever it lies in its run of equal keys: where
// record order puts it, else found by a walk of the run. Nothing when the
// tree does not hold it. There, when no entry has its key, `where` (if
// given) gets the descent to the place record order gives it, from the root
// to the index in a leaf, so that an insert need not descend again.
Result<std::optional<Found>> find(PageStore& store, std::string_view key, std::uint32_t recno, Path* where = nullptr);
// The entry after (or before) `from`, found by find(); when the tree does not
// hold `from`, the one after (before) the place record order gives it.
Result<std::optional<Found>> neighbour(PageStore& store, const NtxEntry& from, bool forward);
// The entry at about `fraction` of the order (0 the first, 1 the last),
// reckoned as if the pages below each page held equally many entries: each
// page is entered at that fraction of its child slots. The fraction that
// fractionOf() gives an entry leads back to it, a key of a branch page's
// included. Nothing in an empty tree. A walk to a place costs a descent, where counting entries would cost
// a walk over all of them.
Result<std::optional<Found>> atFraction(PageStore& store, double fraction);
// Where the entry `path` names lies by the same reckoning, from 0 to 1; the
// entries of a tree get increasing fractions in key order.
double fractionOf(const Path& path);
// Moves `path` to the entry after (or before) the one it names without a search
// from the root: false when there is none. On a failure (a page not at hand,
// or not sound) `path` is left in no useful state.
Result<bool> stepAlong(PageStore& store, Path& path, bool forward);

}  // namespace vldx::xbase::ntx
