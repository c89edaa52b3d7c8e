/*
 * Inserts entries into and removes them from an NTX B-tree through a PageStore, whose change in
 * progress collects every page written here until the caller commits. insertItem descends from the
 * root, recording each page and the child slot taken from it, and insertAt puts the entry into the
 * leaf it reaches; a full leaf is split, and each split can push a median key up into the parent
 * and split that too. removeItem finds the entry and takes it out of its leaf, or swaps a branch
 * key for its predecessor, then rebalance borrows or merges up the recorded path. Each function
 * counts the entry with countEntries before it writes pages.
 */
#include "xbase/ntx_update.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "xbase/ntx_btree.h"

namespace vldx::xbase::ntx {

namespace {

// One step of a descent: the page and the child slot taken from it.
struct Step {
    std::uint32_t offset = 0;
    std::size_t child = 0;
};

// The slot where (key, recno) would go: the number of items in the page that compare below it.
std::size_t countBelow(const PageImage& page, std::string_view key, std::uint32_t recno)
{
    return countBefore(page, [&](const ItemView& item) { return compare(item, key, recno) < 0; });
}

// A decoded, editable copy; the cached image behind the PageRef stays const.
Result<Page> copyOf(PageStore& store, std::uint32_t offset)
{
    auto page = store.page(offset);
    if (!page) return page.status();
    return (*page)->decode();
}

// Writes `page` at `offset`, splitting it up the path while it holds too many keys.
Status storeWithSplits(PageStore& store, std::vector<Step>& path, std::uint32_t offset, Page page)
{
    const std::size_t max = store.header().maxKeys;
    while (page.size() > max) {
        // With maxKeys 4 and five items, mid is 2: items 0 and 1 stay, item 2 goes up as the
        // median and items 3 and 4 go to the new right page, which keeps the old lastChild while
        // the left takes the median's child.
        const std::size_t mid = page.size() / 2;
        Item median = page.items[mid];
        Page right;
        right.items.assign(page.items.begin() + static_cast<std::ptrdiff_t>(mid) + 1, page.items.end());
        right.lastChild = page.lastChild;
        page.lastChild = median.child;
        page.items.resize(mid);
        auto rightOffset = store.allocate();
        if (!rightOffset) return rightOffset.status();
        if (Status s = store.write(*rightOffset, right); !s) return s;
        if (Status s = store.write(offset, page); !s) return s;

        // The left half keeps its offset and is reached through the median; the right half takes
        // the slot after it.
        median.child = offset;
        // The page that split was the root, so a new root holding the median alone is made over
        // the two halves.
        if (path.empty()) {
            Page root;
            root.items.push_back(std::move(median));
            root.lastChild = *rightOffset;
            auto rootOffset = store.allocate();
            if (!rootOffset) return rootOffset.status();
            store.setRoot(*rootOffset);
            return store.write(*rootOffset, root);
        }
        const Step up = path.back();
        path.pop_back();
        auto parent = copyOf(store, up.offset);
        if (!parent) return parent.status();
        page = std::move(*parent);
        offset = up.offset;
        // up.child may equal the parent's size, which is the lastChild slot; anything beyond it
        // means the parent no longer matches the descent.
        if (up.child > page.size()) return store.corrupt("page " + std::to_string(offset) + " changed under a split");
        page.items.insert(page.items.begin() + static_cast<std::ptrdiff_t>(up.child), std::move(median));
        // The item pushed one slot on by the insert used to point at the page that split; it now
        // points at the right half instead.
        page.setChild(up.child + 1, *rightOffset);
    }
    return store.write(offset, page);
}

// Restores at least half-full pages from `offset` upwards after a key left it:
// borrows one key from a sibling that has spare, else merges with a sibling.
Status rebalance(PageStore& store, std::vector<Step>& path, std::uint32_t offset, Page page)
{
    const std::size_t max = store.header().maxKeys;
    const std::size_t half = max / 2;
    // The root, where path is empty, may hold fewer than half; with maxKeys 4 any other page must
    // keep at least 2 keys.
    while (!path.empty() && page.size() < half) {
        const Step up = path.back();
        path.pop_back();
        auto parentCopy = copyOf(store, up.offset);
        if (!parentCopy) return parentCopy.status();
        Page parent = std::move(*parentCopy);
        if (parent.size() == 0 || up.child > parent.size())
            return store.corrupt("page " + std::to_string(up.offset) + " changed under a removal");
        // The separator sits between the left page (slot sep) and the right page (slot sep + 1).
        const bool withLeft = up.child > 0;
        // The left sibling is used when there is one: child slot 3 gives separator 2 and sibling
        // child(2), while slot 0 gives separator 0 and sibling child(1).
        const std::size_t sep = withLeft ? up.child - 1 : up.child;
        const std::uint32_t siblingOffset = parent.child(withLeft ? sep : sep + 1);
        if (siblingOffset == offset) return store.corrupt("page " + std::to_string(offset) + " is its own sibling");
        auto siblingCopy = copyOf(store, siblingOffset);
        if (!siblingCopy) return siblingCopy.status();
        Page sibling = std::move(*siblingCopy);
        if (sibling.leaf() != page.leaf())
            return store.corrupt("leaves at different depths below page " + std::to_string(up.offset));
        Page& left = withLeft ? sibling : page;
        Page& right = withLeft ? page : sibling;
        const std::uint32_t leftOffset = withLeft ? siblingOffset : offset;
        const std::uint32_t rightOffset = withLeft ? offset : siblingOffset;
        Item& separator = parent.items[sep];

        // Borrows when the sibling has a key to spare, or when the two pages and the separator
        // would not fit in one page; the parent keeps its key count, so after the three writes
        // nothing above needs a check.
        if (sibling.size() > half || left.size() + right.size() + 1 > max) {
            if (withLeft) {  // the left page's last key moves up, the separator down
                Item moved = std::move(left.items.back());
                left.items.pop_back();
                right.items.insert(right.items.begin(), Item{left.lastChild, separator.recno, separator.key});
                left.lastChild = moved.child;
                separator.recno = moved.recno;
                separator.key = std::move(moved.key);
            } else {
                Item moved = std::move(right.items.front());
                right.items.erase(right.items.begin());
                left.items.push_back(Item{left.lastChild, separator.recno, separator.key});
                left.lastChild = moved.child;
                separator.recno = moved.recno;
                separator.key = std::move(moved.key);
            }
            if (Status s = store.write(leftOffset, left); !s) return s;
            if (Status s = store.write(rightOffset, right); !s) return s;
            return store.write(up.offset, parent);
        }

        // Merges into the left page: the separator comes down over the left page's lastChild, the
        // right page's items follow, and the right page's lastChild becomes the left page's.
        left.items.push_back(Item{left.lastChild, separator.recno, separator.key});
        left.items.insert(left.items.end(), std::make_move_iterator(right.items.begin()),
                          std::make_move_iterator(right.items.end()));
        left.lastChild = right.lastChild;
        parent.items.erase(parent.items.begin() + static_cast<std::ptrdiff_t>(sep));
        // The item now at slot sep pointed at the right page, which is released, so it is pointed
        // at the merged page instead.
        parent.setChild(sep, leftOffset);
        if (Status s = store.write(leftOffset, left); !s) return s;
        if (Status s = store.release(rightOffset); !s) return s;
        // The parent lost a key, so the loop goes on with it; it is written by the next round or
        // by the final write.
        offset = up.offset;
        page = std::move(parent);
    }
    // An empty root leaf stays as written, but an empty root branch is replaced by its only child.
    if (path.empty() && page.size() == 0 && !page.leaf()) {
        // The root lost its last key: its only child becomes the root.
        store.setRoot(page.lastChild);
        return store.release(offset);
    }
    return store.write(offset, page);
}

// The pages above the last one of `path`, with the child slot taken from each.
std::vector<Step> stepsDownTo(const Path& path)
{
    std::vector<Step> steps;
    // The path always ends in the leaf, so it is never empty here.
    steps.reserve(path.size() - 1);
    for (std::size_t level = 0; level + 1 < path.size(); ++level)
        steps.push_back({path[level].offset, path[level].index});
    return steps;
}

// Puts the entry into the leaf `path` ends in, at the index it names there.
Status insertAt(PageStore& store, const NtxEntry& entry, const Path& path)
{
    const Level& leaf = path.back();
    store.countEntries(+1);
    // With room in the leaf, the new item goes straight into the page bytes with no decoding; a
    // child of 0 marks a leaf item.
    if (leaf.page->size() < store.header().maxKeys)
        return store.write(leaf.offset,
                           encodeWithItem(*leaf.page, leaf.index, {0, entry.recno, entry.key}, store.header()));
    std::vector<Step> steps = stepsDownTo(path);
    Page changed = leaf.page->decode();
    changed.items.insert(changed.items.begin() + static_cast<std::ptrdiff_t>(leaf.index),
                         Item{0, entry.recno, entry.key});
    return storeWithSplits(store, steps, leaf.offset, std::move(changed));
}

}  // namespace

Status insertItem(PageStore& store, const NtxEntry& entry, InRun place)
{
    // Placed as a record numbered past every other, it goes after its run.
    const std::uint32_t placeAs = place == InRun::End ? std::numeric_limits<std::uint32_t>::max() : entry.recno;
    Path path;
    Descent descent(store);
    for (std::uint32_t offset = store.header().root;;) {
        auto page = descent.enter(offset);
        if (!page) return page.status();
        const PageImage& p = **page;
        // Slot i comes from the placement record number, but the match test below uses the entry's
        // own; an entry found there ends the call with nothing written.
        const std::size_t i = countBelow(p, entry.key, placeAs);
        if (i < p.size() && compare(p.item(i), entry.key, entry.recno) == 0) return Status::ok();
        path.push_back({*page, i, offset});
        if (p.leaf()) return insertAt(store, entry, path);
        descent.take(*page, i);
        offset = p.child(i);
    }
}

Status insertUnlessPresent(PageStore& store, const NtxEntry& entry)
{
    // The search for the entry ends where it goes, unless its key has a run.
    Path where;
    auto found = find(store, entry.key, entry.recno, &where);
    if (!found) return found.status();
    if (*found) return Status::ok();
    // A non-empty path from the search is reused, sparing a second descent.
    return where.empty() ? insertItem(store, entry) : insertAt(store, entry, where);
}

Status removeItem(PageStore& store, const NtxEntry& entry)
{
    auto found = find(store, entry.key, entry.recno);
    if (!found) return found.status();
    if (!*found)
        return Status::error(StatusCode::NotFound, store.fileName(),
                             "no entry of record " + std::to_string(entry.recno) + " under its key");
    // Counted before the pages change; a failure after this leaves the count moved in the change
    // in progress.
    store.countEntries(-1);
    const Path& at = (*found)->path;
    std::vector<Step> path = stepsDownTo(at);
    const Level& here = at.back();
    const std::size_t i = here.index;
    if (here.page->leaf()) {
        Page changed = here.page->decode();
        changed.items.erase(changed.items.begin() + static_cast<std::ptrdiff_t>(i));
        return rebalance(store, path, here.offset, std::move(changed));
    }
    // A key in a branch page gives way to its predecessor, the last key of its left subtree.
    path.push_back({here.offset, i});
    std::uint32_t down = here.page->child(i);
    PageRef leaf;
    // Every step right takes the lastChild slot, numbered size(); the depth limit stops a cycle of
    // pages from looping forever.
    for (;;) {
        if (path.size() >= kMaxDepth)
            return store.corrupt("tree deeper than " + std::to_string(kMaxDepth) + " levels (a cycle of pages?)");
        auto next = store.page(down);
        if (!next) return next.status();
        if ((*next)->leaf()) {
            leaf = *next;
            break;
        }
        path.push_back({down, (*next)->size()});
        down = (*next)->lastChild();
    }
    if (leaf->size() == 0) return store.corrupt("empty leaf page " + std::to_string(down));
    Page changedLeaf = leaf->decode();
    Item pred = std::move(changedLeaf.items.back());
    changedLeaf.items.pop_back();
    Page branch = here.page->decode();
    branch.items[i].recno = pred.recno;
    branch.items[i].key = std::move(pred.key);
    // The branch gets the predecessor's key and record number but keeps its child, and the leaf
    // that gave it up is rebalanced from the bottom of the path.
    if (Status s = store.write(here.offset, branch); !s) return s;
    return rebalance(store, path, down, std::move(changedLeaf));
}

}  // namespace vldx::xbase::ntx
