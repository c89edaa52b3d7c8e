/*
 * Turns the bytes of an NTX key page into items and back. A page starts with a 16-bit key count,
 * then a table of maxKeys + 1 16-bit slot offsets, then the slots, each a child, a record number
 * and a key; slot n, after the last key, is read only for its child. Reading checks the count and
 * every offset it will follow before reading a slot, and decodePage runs PageImage::check before
 * decode. Writing sets up the frame with layOutSlots and then fills the slots in key order.
 */
#include "xbase/ntx_page.h"

#include <cstring>

namespace vldx::xbase::ntx {

namespace {

// Past the count (2 bytes) and maxKeys + 1 offsets of 2 bytes each: maxKeys 10 gives 2 + 22 = 24.
std::size_t firstItemOffset(const Header& h) { return 2 + 2 * (std::size_t{h.maxKeys} + 1); }

// The offset of slot i, checked to lie within the page.
bool slotOffset(const unsigned char* bytes, const Header& h, std::size_t i, std::size_t& out, std::string& reason)
{
    const std::size_t offset = get16(&bytes[2 + 2 * i]);
    // Below 2 the slot would overlap the key count; a whole item must fit before the page's end.
    if (offset < 2 || offset + h.itemSize > kPageSize) {
        reason = "slot offset " + std::to_string(offset) + " outside the page";
        return false;
    }
    out = offset;
    return true;
}

}  // namespace

bool PageImage::check(const Header& h, std::string& reason) const
{
    const std::size_t n = get16(&bytes_[0]);
    if (n > h.maxKeys) {
        reason = "key count " + std::to_string(n) + " above the maximum " + std::to_string(h.maxKeys);
        return false;
    }
    std::size_t branches = 0;
    // Up to n inclusive, because slot n holds the last child.
    for (std::size_t i = 0; i <= n; ++i) {
        std::size_t offset = 0;
        if (!slotOffset(bytes_.data(), h, i, offset, reason)) return false;
        if (get32(&bytes_[offset]) != 0) ++branches;
    }
    // All children zero is a leaf and all nonzero is a branch: with n = 3, branches must be 0 or
    // 4.
    if (branches != 0 && branches != n + 1) {
        reason = "page mixes leaf and branch slots";
        return false;
    }
    return true;
}

Page PageImage::decode() const
{
    Page page;
    const std::size_t n = size();
    page.items.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const ItemView v = item(i);
        page.items[i] = Item{v.child, v.recno, std::string(v.key)};
    }
    page.lastChild = lastChild();
    return page;
}

bool decodePage(const PageBytes& bytes, const Header& h, Page& out, std::string& reason)
{
    const PageImage image(bytes, h);
    if (!image.check(h, reason)) return false;
    out = image.decode();
    return true;
}

bool appendLeafEntries(const unsigned char* bytes, const Header& h, std::string& keys,
                       std::vector<std::uint32_t>& recnos, std::string& reason)
{
    const std::size_t n = get16(&bytes[0]);
    if (n > h.maxKeys) {
        reason = "key count " + std::to_string(n) + " above the maximum " + std::to_string(h.maxKeys);
        return false;
    }
    if (n == 0) {
        reason = "empty leaf";
        return false;
    }
    for (std::size_t i = 0; i <= n; ++i) {
        std::size_t offset = 0;
        if (!slotOffset(bytes, h, i, offset, reason)) return false;
        const unsigned char* slot = &bytes[offset];
        // A nonzero child in any slot, slot n included, means a branch.
        if (get32(slot) != 0) {
            reason = "not a leaf";
            return false;
        }
        // Slot n carries no record or key, only the child just checked.
        if (i == n) break;
        recnos.push_back(get32(slot + 4));
        keys.append(reinterpret_cast<const char*>(slot + 8), h.keySize);
    }
    return true;
}

std::size_t layOutSlots(PageBytes& bytes, std::size_t count, const Header& h)
{
    put16(&bytes[0], static_cast<std::uint16_t>(count));
    const std::size_t base = firstItemOffset(h);
    // Every offset is set, unused ones too, so slot i always lies at base + i * itemSize.
    for (std::size_t i = 0; i <= h.maxKeys; ++i)
        put16(&bytes[2 + 2 * i], static_cast<std::uint16_t>(base + i * h.itemSize));
    return base;
}

namespace {

// One slot: child, record number, then the key, cut at the index's key size.
void putItem(unsigned char* slot, const ItemView& item, const Header& h)
{
    put32(slot, item.child);
    put32(slot + 4, item.recno);
    // A shorter key leaves the rest of its field as the zeros the caller's page began with.
    std::memcpy(slot + 8, item.key.data(), std::min<std::size_t>(item.key.size(), h.keySize));
}

}  // namespace

PageBytes encodePage(const Page& page, const Header& h)
{
    PageBytes bytes{};
    const std::size_t n = page.items.size();
    const std::size_t base = layOutSlots(bytes, n, h);
    for (std::size_t i = 0; i < n; ++i)
        putItem(&bytes[base + i * h.itemSize], {page.items[i].child, page.items[i].recno, page.items[i].key}, h);
    // Slot n, after the n items, takes only the last child.
    put32(&bytes[base + n * h.itemSize], page.lastChild);
    return bytes;
}

PageBytes encodeWithItem(const PageImage& page, std::size_t index, const ItemView& item, const Header& h)
{
    PageBytes bytes{};
    const std::size_t n = page.size() + 1;
    const std::size_t base = layOutSlots(bytes, n, h);
    // `from` moves only for old items, so those from `index` on shift one slot later: with index 1
    // of 3 old items, slots get old 0, the new item, old 1, old 2.
    for (std::size_t i = 0, from = 0; i < n; ++i)
        putItem(&bytes[base + i * h.itemSize], i == index ? item : page.item(from++), h);
    put32(&bytes[base + n * h.itemSize], page.lastChild());
    return bytes;
}

PageBytes encodeFreePage(std::uint32_t nextFree, const Header& h)
{
    Page empty;
    empty.lastChild = nextFree;  // slot 0 of an empty page is its last child slot
    return encodePage(empty, h);
}

bool decodeFreePage(const PageBytes& bytes, const Header& h, std::uint32_t& nextFree, std::string& reason)
{
    std::size_t offset = 0;
    if (!slotOffset(bytes.data(), h, 0, offset, reason)) return false;
    // The key count is not looked at here, only slot 0's child.
    nextFree = get32(&bytes[offset]);
    return true;
}

}  // namespace vldx::xbase::ntx
