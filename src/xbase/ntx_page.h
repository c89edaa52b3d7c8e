#pragma once
// One key page of an NTX file, decoded: its keys in order with their record
// numbers and child pages. Pages are rewritten whole, with their slots in key
// order; readers follow the offsets table, so any slot order is valid.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/ntx_header.h"

namespace vldx::xbase::ntx {

struct Item {
    std::uint32_t child = 0;  // page of the keys before this one; 0 in a leaf
    std::uint32_t recno = 0;
    std::string key;
};

struct Page {
    std::vector<Item> items;
    std::uint32_t lastChild = 0;  // page of the keys after the last one; 0 in a leaf

    bool leaf() const { return lastChild == 0; }
    std::size_t size() const { return items.size(); }
    // Child i for i in [0, size()]: the subtree before key i, or after the last key.
    std::uint32_t child(std::size_t i) const { return i < items.size() ? items[i].child : lastChild; }
    void setChild(std::size_t i, std::uint32_t page)
    {
        if (i < items.size())
            items[i].child = page;
        else
            lastChild = page;
    }
};

// One item of a page where it lies, its key unchanged from the page's bytes.
struct ItemView {
    std::uint32_t child = 0;
    std::uint32_t recno = 0;
    std::string_view key;
};

// A page kept as its bytes, checked once as decodePage checks, so that a
// search reads its keys in place: less memory than decoded items, and no
// copying of keys for pages that are only read.
class PageImage {
public:
    explicit PageImage(const Header& header) : keySize_(header.keySize) {}
    PageImage(const PageBytes& bytes, const Header& header) : bytes_(bytes), keySize_(header.keySize) {}

    // False with a reason where decodePage would refuse the bytes.
    bool check(const Header& header, std::string& reason) const;
    PageBytes& bytes() { return bytes_; }
    const PageBytes& bytes() const { return bytes_; }

    std::size_t size() const { return get16(&bytes_[0]); }
    bool leaf() const { return lastChild() == 0; }
    std::uint32_t child(std::size_t i) const { return get32(slot(i)); }
    std::uint32_t lastChild() const { return child(size()); }
    std::uint32_t recno(std::size_t i) const { return get32(slot(i) + 4); }
    std::string_view key(std::size_t i) const { return {reinterpret_cast<const char*>(slot(i) + 8), keySize_}; }
    ItemView item(std::size_t i) const
    {
        const unsigned char* s = slot(i);
        return {get32(s), get32(s + 4), {reinterpret_cast<const char*>(s + 8), keySize_}};
    }
    // For a change: the page as items.
    Page decode() const;

private:
    const unsigned char* slot(std::size_t i) const { return &bytes_[get16(&bytes_[2 + 2 * i])]; }
    PageBytes bytes_{};
    std::uint16_t keySize_;
};

// How many items of the page lie before a boundary: `before` holds for the
// items in front of it, in key order, and for none behind it.
template <class IsBefore>
std::size_t countBefore(const PageImage& page, const IsBefore& before)
{
    std::size_t lo = 0, hi = page.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (before(page.item(mid)))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// Checks the key count and slot offsets against the header and that the page
// is wholly a leaf or wholly a branch; child offsets are checked when followed.
bool decodePage(const PageBytes& bytes, const Header& header, Page& out, std::string& reason);
PageBytes encodePage(const Page& page, const Header& header);
// The bytes encodePage gives for `page` decoded with `item` put in at `index`
// (the page must have room for it), without the copies of every key that
// decoding makes.
PageBytes encodeWithItem(const PageImage& page, std::size_t index, const ItemView& item, const Header& header);
// The entries of the leaf page at `bytes` (kPageSize of them) added to `keys`
// (keySize bytes each) and `recnos`, with the checks of decodePage; false with
// a reason when the page is not a sound leaf with at least one key.
bool appendLeafEntries(const unsigned char* bytes, const Header& header, std::string& keys,
                       std::vector<std::uint32_t>& recnos, std::string& reason);
// The frame of a page of `count` items held in key order: the count and the
// slot offsets; gives the offset of slot 0, slot i lying itemSize * i after it.
// The caller fills the slots: child, record number, key; then the last child.
std::size_t layOutSlots(PageBytes& bytes, std::size_t count, const Header& header);

// A page on the free list: no keys, item 0's child pointer naming the next free page.
PageBytes encodeFreePage(std::uint32_t nextFree, const Header& header);
bool decodeFreePage(const PageBytes& bytes, const Header& header, std::uint32_t& nextFree, std::string& reason);

}  // namespace vldx::xbase::ntx
