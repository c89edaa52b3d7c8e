#include "xbase/ntx_btree.h"

#include <algorithm>
#include <cstring>

namespace vldx::xbase::ntx {

int compare(std::string_view itemKey, std::uint32_t itemRecno, std::string_view key, std::uint32_t recno)
{
    const std::size_t n = std::min(itemKey.size(), key.size());
    if (int c = std::memcmp(itemKey.data(), key.data(), n); c != 0) return c;
    if (itemKey.size() != key.size()) return itemKey.size() < key.size() ? -1 : 1;
    if (itemRecno != recno) return itemRecno < recno ? -1 : 1;
    return 0;
}

namespace {

// The path cut to the level `level`, naming item `index` there.
Found foundAt(Path path, std::size_t level, std::size_t index)
{
    path.resize(level + 1);
    path.back().index = index;
    const PageImage& page = *path.back().page;
    return Found{NtxEntry{std::string(page.key(index)), page.recno(index)}, std::move(path)};
}

// The entry the path names now.
void takeEntry(Found& found)
{
    const Level& at = found.path.back();
    found.entry.key.assign(at.page->key(at.index));
    found.entry.recno = at.page->recno(at.index);
}

}  // namespace

Result<PageRef> Descent::enter(std::uint32_t offset)
{
    if (++depth_ > kMaxDepth)
        return store_.corrupt("tree deeper than " + std::to_string(kMaxDepth) + " levels (a cycle of pages?)");
    auto page = store_.page(offset);
    if (!page) return page;
    const PageImage& p = **page;
    if (p.size() != 0) {
        const auto low = low_.item();
        const auto high = high_.item();
        const bool aboveLow = !low || p.key(0) >= low->key;
        const bool belowHigh = !high || p.key(p.size() - 1) <= high->key;
        if (!aboveLow || !belowHigh)
            return store_.corrupt("page " + std::to_string(offset) + " holds keys out of place");
    }
    return page;
}

void Descent::take(const PageRef& page, std::size_t slot)
{
    if (slot > 0) low_ = {page, slot - 1};
    if (slot < page->size()) high_ = {page, slot};
}

namespace {

// The descent to a boundary, with the items on either side of it.
struct Boundary {
    Path path;  // from the root to a leaf, each level's index the child slot taken
    using Place = std::optional<std::pair<std::size_t, std::size_t>>;  // level, index
    Place after, before;  // the first item at or past the boundary, the last one before it

    ItemView item(const Place& at) const { return path[at->first].page->item(at->second); }
    Found found(const Place& at) && { return foundAt(std::move(path), at->first, at->second); }
};

// Each level narrows the range to one child; a candidate found deeper is
// always closer to the boundary than the one above it.
Result<Boundary> boundary(PageStore& store, const Before& before)
{
    Boundary b;
    Descent descent(store);
    for (std::uint32_t offset = store.header().root; offset != 0;) {
        auto page = descent.enter(offset);
        if (!page) return page.status();
        const PageImage& p = **page;
        const std::size_t i = countBefore(p, before);
        b.path.push_back({*page, i, offset});
        if (i < p.size()) b.after = {b.path.size() - 1, i};
        if (i > 0) b.before = {b.path.size() - 1, i - 1};
        descent.take(*page, i);
        offset = p.child(i);
    }
    return b;
}

// `after` picks the first item at or past the boundary, otherwise the last one before it.
Result<std::optional<Found>> nearBoundary(PageStore& store, const Before& before, bool after)
{
    auto b = boundary(store, before);
    if (!b) return b.status();
    const Boundary::Place at = after ? b->after : b->before;
    if (!at) return std::optional<Found>();
    return std::optional<Found>(std::move(*b).found(at));
}

}  // namespace

Result<std::optional<Found>> firstNotBefore(PageStore& store, const Before& before)
{
    return nearBoundary(store, before, true);
}

Result<std::optional<Found>> lastBefore(PageStore& store, const Before& before)
{
    return nearBoundary(store, before, false);
}

Result<std::optional<Found>> find(PageStore& store, std::string_view key, std::uint32_t recno, Path* where)
{
    auto b = boundary(store, [&](const ItemView& item) { return compare(item, key, recno) < 0; });
    if (!b) return b.status();
    if (b->after) {
        const ItemView item = b->item(b->after);
        if (item.recno == recno && item.key == key) return std::optional<Found>(std::move(*b).found(b->after));
    }
    // Not where record order puts it: elsewhere in its run, when it has one.
    const bool run = (b->after && b->item(b->after).key == key) || (b->before && b->item(b->before).key == key);
    if (!run) {
        if (where) *where = std::move(b->path);
        return std::optional<Found>();
    }
    auto start = firstNotBefore(store, [&](const ItemView& item) { return item.key < key; });
    if (!start || !*start) return start;
    Found& f = **start;
    while (f.entry.key == key) {
        if (f.entry.recno == recno) return start;
        auto stepped = stepAlong(store, f.path, true);
        if (!stepped) return stepped.status();
        if (!*stepped) break;
        takeEntry(f);
    }
    return std::optional<Found>();
}

Result<std::optional<Found>> neighbour(PageStore& store, const NtxEntry& from, bool forward)
{
    auto at = find(store, from.key, from.recno);
    if (!at) return at;
    if (!*at) {
        if (forward)
            return firstNotBefore(store,
                                  [&](const ItemView& item) { return compare(item, from.key, from.recno) <= 0; });
        return lastBefore(store, [&](const ItemView& item) { return compare(item, from.key, from.recno) < 0; });
    }
    Found& f = **at;
    auto stepped = stepAlong(store, f.path, forward);
    if (!stepped) return stepped.status();
    if (!*stepped) return std::optional<Found>();
    takeEntry(f);
    return at;
}

namespace {

// The key of a branch page beside the leaf entry `path` names, before it or
// after it: that of the nearest page up the path whose child slot taken has
// a key on that side. Nothing where the entry is not at that end of its leaf.
std::optional<Path> branchKeyBeside(const Path& path, bool before)
{
    const Level& leaf = path.back();
    if (before ? leaf.index != 0 : leaf.index + 1 != leaf.page->size()) return std::nullopt;
    for (std::size_t level = path.size() - 1; level-- > 0;) {
        const Level& up = path[level];
        if (before ? up.index > 0 : up.index < up.page->size()) {
            Path key(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(level) + 1);
            if (before) --key.back().index;
            return key;
        }
    }
    return std::nullopt;
}

}  // namespace

Result<std::optional<Found>> atFraction(PageStore& store, double fraction)
{
    fraction = std::clamp(fraction, 0.0, 1.0);
    double f = fraction;
    Path path;
    Descent descent(store);
    for (std::uint32_t offset = store.header().root; offset != 0;) {
        auto page = descent.enter(offset);
        if (!page) return page.status();
        const PageImage& p = **page;
        const std::size_t n = p.size();
        if (p.leaf()) {
            if (n == 0) {
                if (path.empty()) return std::optional<Found>();
                return store.corrupt("empty page " + std::to_string(offset));
            }
            const auto i = std::min(n - 1, static_cast<std::size_t>(f * static_cast<double>(n)));
            const std::size_t level = path.size();
            path.push_back({*page, i, offset});
            // A key of a branch page has no share of its own: its fraction
            // lies on the edge between its children and leads back to it.
            for (const bool before : {true, false}) {
                auto key = branchKeyBeside(path, before);
                if (key && (before ? fraction <= fractionOf(*key) : fraction >= fractionOf(*key))) {
                    const std::size_t at = key->size() - 1;
                    const std::size_t index = key->back().index;
                    return std::optional<Found>(foundAt(std::move(*key), at, index));
                }
            }
            return std::optional<Found>(foundAt(std::move(path), level, i));
        }
        const double x = f * static_cast<double>(n + 1);
        const auto slot = std::min(n, static_cast<std::size_t>(x));
        f = std::clamp(x - static_cast<double>(slot), 0.0, 1.0);
        path.push_back({*page, slot, offset});
        descent.take(*page, slot);
        offset = p.child(slot);
    }
    return std::optional<Found>();
}

double fractionOf(const Path& path)
{
    if (path.empty()) return 0;
    const Level& last = path.back();
    const auto n = static_cast<double>(last.page->size());
    // A leaf entry takes the middle of its share; a key of a branch page lies
    // between the children on either side of it.
    double f = last.page->leaf() ? (static_cast<double>(last.index) + 0.5) / std::max(1.0, n)
                                 : (static_cast<double>(last.index) + 1) / (n + 1);
    for (std::size_t level = path.size() - 1; level-- > 0;) {
        const Level& up = path[level];
        f = (static_cast<double>(up.index) + f) / static_cast<double>(up.page->size() + 1);
    }
    return std::clamp(f, 0.0, 1.0);
}

Result<bool> stepAlong(PageStore& store, Path& path, bool forward)
{
    if (path.empty()) return false;
    Level& top = path.back();
    const PageImage& p = *top.page;
    if (!p.leaf()) {
        // From a key of a branch page down the child beside it to the nearest key of a leaf.
        if (forward) ++top.index;
        std::uint32_t child = p.child(top.index);
        for (;;) {
            if (path.size() >= kMaxDepth)
                return store.corrupt("tree deeper than " + std::to_string(kMaxDepth) + " levels");
            auto page = store.page(child);
            if (!page) return page.status();
            const PageImage& c = **page;
            if (c.leaf()) {
                if (c.size() == 0) return store.corrupt("empty page " + std::to_string(child));
                path.push_back({*page, forward ? 0 : c.size() - 1, child});
                return true;
            }
            const std::size_t slot = forward ? 0 : c.size();
            path.push_back({*page, slot, child});
            child = c.child(slot);
        }
    }
    if (forward ? top.index + 1 < p.size() : top.index > 0) {
        top.index = forward ? top.index + 1 : top.index - 1;
        return true;
    }
    // The end of a leaf: up to the first page where the child slot taken has a key beside it.
    path.pop_back();
    for (; !path.empty(); path.pop_back()) {
        Level& up = path.back();
        if (forward && up.index < up.page->size()) return true;
        if (!forward && up.index > 0) {
            --up.index;
            return true;
        }
    }
    return false;
}

}  // namespace vldx::xbase::ntx
