/*
 * Reads and writes an NTX header page. decodeHeader takes every field from fixed offsets, trusting
 * the engine's own blocks only behind their signs, and rejects a page whose signature, sizes, key
 * counts or page offsets cannot hold. encodeHeader builds a fresh page, while patchHeader rewrites
 * only the fields a change moves and copies counter, root and free list into the written block so
 * a later decode can tell another program's change. pageChecks and mayBeCutShort sum a page whole
 * and in kPageParts parts, so that a page write cut short can be told from another program's
 * change.
 */
#include "xbase/ntx_header.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "xbase/byte_check.h"

namespace vldx::xbase::ntx {

namespace {

// Byte offsets of the header's fields within the page.
constexpr std::size_t kOffSignature = 0;
constexpr std::size_t kOffCounter = 2;
constexpr std::size_t kOffRoot = 4;
constexpr std::size_t kOffFree = 8;
constexpr std::size_t kOffItemSize = 12;
constexpr std::size_t kOffKeySize = 14;
constexpr std::size_t kOffKeyDecimals = 16;
constexpr std::size_t kOffMaxKeys = 18;
constexpr std::size_t kOffHalfKeys = 20;
constexpr std::size_t kOffExpression = 22;
constexpr std::size_t kOffUnique = 278;
constexpr std::size_t kOffDescending = 280;
constexpr std::size_t kOffCondition = 282;
constexpr std::size_t kOffTag = 538;
constexpr std::size_t kOffChangeCount = 1008;
constexpr std::size_t kOffChangeMark = 1016;
// Eight bytes no builder writes by chance: anything else there is no mark.
constexpr std::array<unsigned char, 8> kChangeMark = {'N', 'T', 'X', 'U', 'N', 'D', 'O', 1};
// The record of the last change: seven bytes of sign, one telling whether a
// key follows, the record number and the key.
constexpr std::size_t kOffUnit = 552;
constexpr std::array<unsigned char, 7> kUnitSign = {'N', 'T', 'X', 'U', 'N', 'I', 'T'};
// The sign takes 7 bytes and the key-follows flag the eighth, so the record number sits at +8 and
// the key at +12, with kMaxKeySize bytes kept for it.
constexpr std::size_t kOffUnitRecno = kOffUnit + 8;
constexpr std::size_t kOffUnitKey = kOffUnit + 12;
// After a sign, bytes 2-11 (counter, root, free list) as this engine last wrote them.
constexpr std::size_t kOffWritten = kOffUnitKey + kMaxKeySize;
constexpr std::array<unsigned char, 4> kWrittenSign = {'N', 'T', 'X', 'W'};
// The copied span runs from the counter up to the item size: 2 + 4 + 4 = 10 bytes.
constexpr std::size_t kWrittenFirst = kOffCounter;
constexpr std::size_t kWrittenSize = kOffItemSize - kOffCounter;
// After a sign, the page the last change wrote in place and the checks of its new and old bytes.
constexpr std::size_t kOffLastPage = kOffWritten + kWrittenSign.size() + kWrittenSize;
constexpr std::array<unsigned char, 4> kLastPageSign = {'N', 'T', 'X', 'P'};
// The sign plus three 32-bit values: the page offset, its new check and its old check.
constexpr std::size_t kLastPageEnd = kOffLastPage + kLastPageSign.size() + 12;
// After a sign, the number of entries in the tree.
constexpr std::size_t kOffEntries = kLastPageEnd;
constexpr std::array<unsigned char, 4> kEntriesSign = {'N', 'T', 'X', 'E'};
// After a sign, the checks of the last change's page per part, as written and as they were.
constexpr std::size_t kOffParts = kOffEntries + kEntriesSign.size() + 4;
constexpr std::array<unsigned char, 4> kPartsSign = {'N', 'T', 'X', 'C'};
// Two 16-bit checks per part, new and old.
constexpr std::size_t kPartsEnd = kOffParts + kPartsSign.size() + 2 * 2 * kPageParts;
// Every signed block must end before the change count, and the parts must split the page evenly.
static_assert(kPartsEnd <= kOffChangeCount);
static_assert(kPageSize % kPageParts == 0);

std::string textAt(const PageBytes& page, std::size_t offset, std::size_t size)
{
    const auto* begin = page.data() + offset;
    // Text ends at the first zero byte or after size bytes, whichever comes first.
    const auto* end = std::find(begin, begin + size, 0);
    return std::string(begin, end);
}

}  // namespace

std::uint16_t maxKeysFor(std::size_t itemSize)
{
    // Takes 2 bytes off the page and 2 per item for its offset, keeps one slot spare for a full
    // page, and rounds down to even. With a 1024-byte page and itemSize 26: 1022 / 28 = 36, less
    // one is 35, rounded to even is 34.
    std::size_t max = (kPageSize - 2) / (itemSize + 2);
    max = max > 0 ? max - 1 : 0;
    return static_cast<std::uint16_t>(max & ~std::size_t{1});
}

Header Header::forKeySize(std::size_t keySize, std::string expression, std::string tag)
{
    Header h;
    h.keySize = static_cast<std::uint16_t>(keySize);
    // Eight bytes beyond the key, the same relation decodeHeader requires.
    h.itemSize = static_cast<std::uint16_t>(keySize + 8);
    h.maxKeys = maxKeysFor(h.itemSize);
    h.halfKeys = static_cast<std::uint16_t>(h.maxKeys / 2);
    h.expression = std::move(expression);
    h.tag = std::move(tag);
    return h;
}

bool decodeHeader(const PageBytes& page, Header& out, std::string& reason)
{
    Header h;
    // Every field is read before any check, and out is assigned only when all checks pass, so a
    // rejected page leaves it untouched.
    h.signature = get16(&page[kOffSignature]);
    h.updateCounter = get16(&page[kOffCounter]);
    h.root = get32(&page[kOffRoot]);
    h.freeList = get32(&page[kOffFree]);
    h.itemSize = get16(&page[kOffItemSize]);
    h.keySize = get16(&page[kOffKeySize]);
    h.keyDecimals = get16(&page[kOffKeyDecimals]);
    h.maxKeys = get16(&page[kOffMaxKeys]);
    h.halfKeys = get16(&page[kOffHalfKeys]);
    h.expression = textAt(page, kOffExpression, kExpressionBytes);
    h.tag = textAt(page, kOffTag, kTagBytes);
    h.unique = page[kOffUnique] != 0;
    h.filtered = (h.signature & kForBit) != 0;
    h.descending = page[kOffDescending] != 0;
    if (h.filtered) h.condition = textAt(page, kOffCondition, kExpressionBytes);
    h.changeCount =
        std::uint64_t{get32(&page[kOffChangeCount])} | (std::uint64_t{get32(&page[kOffChangeCount + 4])} << 32);
    h.changing = std::equal(kChangeMark.begin(), kChangeMark.end(), &page[kOffChangeMark]);
    // The key is copied only when keySize fits the kMaxKeySize bytes kept for it.
    if (std::equal(kUnitSign.begin(), kUnitSign.end(), &page[kOffUnit]) && h.keySize <= kMaxKeySize) {
        h.unitRecno = get32(&page[kOffUnitRecno]);
        h.unitHasKey = page[kOffUnit + kUnitSign.size()] == 'K';
        if (h.unitHasKey) h.unitKey.assign(reinterpret_cast<const char*>(&page[kOffUnitKey]), h.keySize);
    }
    if (std::equal(kWrittenSign.begin(), kWrittenSign.end(), &page[kOffWritten])) {
        // Another program always raises the counter. Under a change mark, a root
        // or free list of its own with our counter is our last header write cut
        // short, which the journal undoes.
        const unsigned char* copy = &page[kOffWritten + kWrittenSign.size()];
        // kOffRoot - kWrittenFirst is 2, so under a change mark only the counter is compared;
        // otherwise all 10 bytes are. Example: this engine wrote counter 7 and another program's
        // write left 8, so the copy no longer matches and changedElsewhere is set.
        const std::size_t compared = h.changing ? kOffRoot - kWrittenFirst : kWrittenSize;
        h.changedElsewhere = !std::equal(&page[kWrittenFirst], &page[kWrittenFirst + compared], copy);
    }
    // Both say what the pages were when this engine last wrote the header;
    // nothing once another program changed them since.
    if (!h.changedElsewhere && std::equal(kEntriesSign.begin(), kEntriesSign.end(), &page[kOffEntries])) {
        h.entriesKnown = true;
        h.entries = get32(&page[kOffEntries + kEntriesSign.size()]);
    }
    if (!h.changedElsewhere && std::equal(kLastPageSign.begin(), kLastPageSign.end(), &page[kOffLastPage])) {
        const unsigned char* at = &page[kOffLastPage + kLastPageSign.size()];
        h.lastPage = get32(at);
        h.lastPageNew = get32(at + 4);
        h.lastPageOld = get32(at + 8);
        if (std::equal(kPartsSign.begin(), kPartsSign.end(), &page[kOffParts])) {
            const unsigned char* parts = &page[kOffParts + kPartsSign.size()];
            h.lastPartsKnown = true;
            for (std::size_t i = 0; i < kPageParts; ++i) {
                h.lastPartsNew[i] = get16(parts + 2 * i);
                h.lastPartsOld[i] = get16(parts + 2 * (kPageParts + i));
            }
        }
    }

    // kForBit only marks a FOR condition, so it is masked off before comparing with kSignature.
    if ((h.signature & ~kForBit) != kSignature) {
        reason = "not an NTX index (signature " + std::to_string(h.signature) + ")";
        return false;
    }
    if (h.keySize == 0 || h.keySize > kMaxKeySize) {
        reason = "bad key size " + std::to_string(h.keySize);
        return false;
    }
    if (h.itemSize != h.keySize + 8) {
        reason = "item size " + std::to_string(h.itemSize) + " does not match key size " + std::to_string(h.keySize);
        return false;
    }
    // The offsets table and the items of a full page (max keys + 1 slots) must fit in one page.
    const std::size_t slots = std::size_t{h.maxKeys} + 1;
    // Example: itemSize 26 and maxKeys 34 give 35 slots, and 2 + 70 + 910 = 982 bytes, which fits
    // a 1024-byte page.
    if (h.maxKeys < 2 || 2 + slots * 2 + slots * h.itemSize > kPageSize) {
        reason = "bad maximum key count " + std::to_string(h.maxKeys);
        return false;
    }
    // The root can never be the header page at 0, and it must start on a page boundary.
    if (h.root == 0 || h.root % kPageSize != 0) {
        reason = "bad root page offset " + std::to_string(h.root);
        return false;
    }
    // A free list of 0 passes; only alignment is required.
    if (h.freeList % kPageSize != 0) {
        reason = "bad free page offset " + std::to_string(h.freeList);
        return false;
    }
    out = std::move(h);
    return true;
}

std::string kindWords(const Header& h)
{
    std::string words;
    // Joins the words with ", ", for example "UNIQUE, descending".
    const auto add = [&](const std::string& word) { words += (words.empty() ? "" : ", ") + word; };
    if (h.unique) add("UNIQUE");
    if (h.descending) add("descending");
    if (h.filtered) add("FOR " + h.condition);
    return words;
}

std::string otherKind(const Header& h)
{
    // Empty for an ascending index with an entry for every record, the kind this program keeps.
    if (!h.unique && !h.filtered && !h.descending) return {};
    std::vector<std::string> holds;
    if (h.unique) holds.emplace_back("only the first record of each key has an entry");
    if (h.filtered) holds.emplace_back("only the records that meet the condition have entries");
    if (h.descending) holds.emplace_back("the keys run from the highest down");
    std::string text = h.unique && h.descending ? "a UNIQUE, descending index"
                       : h.unique               ? "a UNIQUE index"
                       : h.descending           ? "a descending index"
                                                : "an index";
    text += " made by another program";
    if (h.filtered) text += " with the condition FOR " + (h.condition.empty() ? "(no text)" : h.condition);
    text += ", in which ";
    // Example: with unique and descending, this gives "...in which only the first record of each
    // key has an entry and the keys run from the highest down".
    for (std::size_t i = 0; i < holds.size(); ++i)
        text += (i == 0 ? "" : i + 1 == holds.size() ? " and " : ", ") + holds[i];
    return text + "; this program keeps its own indexes, ascending with an entry for every record, and does not use it";
}

void patchHeader(PageBytes& page, const Header& h)
{
    // Only the fields a change moves are written here; the rest of the page keeps its bytes.
    put16(&page[kOffCounter], h.updateCounter);
    put32(&page[kOffRoot], h.root);
    put32(&page[kOffFree], h.freeList);
    std::copy(kWrittenSign.begin(), kWrittenSign.end(), &page[kOffWritten]);
    // This copy must follow the three writes above so that it matches the page, which decodeHeader
    // later compares against.
    std::copy_n(&page[kWrittenFirst], kWrittenSize, &page[kOffWritten + kWrittenSign.size()]);
    if (h.entriesKnown) {
        std::copy(kEntriesSign.begin(), kEntriesSign.end(), &page[kOffEntries]);
        put32(&page[kOffEntries + kEntriesSign.size()], h.entries);
    } else {
        // Zeroed when unknown, so an older count cannot be read back.
        std::fill_n(&page[kOffEntries], kEntriesSign.size() + 4, 0);
    }
    if (h.lastPage != 0) {
        unsigned char* at = &page[kOffLastPage];
        std::copy(kLastPageSign.begin(), kLastPageSign.end(), at);
        put32(at + 4, h.lastPage);
        put32(at + 8, h.lastPageNew);
        put32(at + 12, h.lastPageOld);
    } else {
        std::fill_n(&page[kOffLastPage], kLastPageEnd - kOffLastPage, 0);
    }
    // Part checks are written only together with a last page; without one, the block is zeroed.
    if (h.lastPage != 0 && h.lastPartsKnown) {
        std::copy(kPartsSign.begin(), kPartsSign.end(), &page[kOffParts]);
        unsigned char* parts = &page[kOffParts + kPartsSign.size()];
        for (std::size_t i = 0; i < kPageParts; ++i) {
            put16(parts + 2 * i, h.lastPartsNew[i]);
            put16(parts + 2 * (kPageParts + i), h.lastPartsOld[i]);
        }
    } else {
        std::fill_n(&page[kOffParts], kPartsEnd - kOffParts, 0);
    }
    put32(&page[kOffChangeCount], static_cast<std::uint32_t>(h.changeCount));
    put32(&page[kOffChangeCount + 4], static_cast<std::uint32_t>(h.changeCount >> 32));
    if (h.changing)
        std::copy(kChangeMark.begin(), kChangeMark.end(), &page[kOffChangeMark]);
    else
        std::fill_n(&page[kOffChangeMark], kChangeMark.size(), 0);
    if (h.unitRecno != 0) {
        std::copy(kUnitSign.begin(), kUnitSign.end(), &page[kOffUnit]);
        page[kOffUnit + kUnitSign.size()] = h.unitHasKey ? 'K' : 'N';
        put32(&page[kOffUnitRecno], h.unitRecno);
        // A key longer than kMaxKeySize is cut to it, and the rest of the key area is zeroed.
        const std::size_t n = std::min(h.unitKey.size(), kMaxKeySize);
        std::memcpy(&page[kOffUnitKey], h.unitKey.data(), n);
        std::fill_n(&page[kOffUnitKey + n], kMaxKeySize - n, 0);
    } else if (std::equal(kUnitSign.begin(), kUnitSign.end(), &page[kOffUnit])) {
        std::fill_n(&page[kOffUnit], kOffUnitKey + kMaxKeySize - kOffUnit, 0);
    }
}

std::uint32_t pageCheck(const PageBytes& page) { return byteCheck(page.data(), page.size()); }

namespace {

// The checks of N pages at once. Each page's whole sum is one chain of
// multiplies, each waiting for the last; the parts' steps, and the other
// pages' chains, fill that wait.
template <std::size_t N>
std::array<PageChecks, N> checksOf(const std::array<const PageBytes*, N>& pages)
{
    // Both sums run over each page's bytes in order. As k and part advance, k * kPageParts + part
    // counts 0, 1, 2 and so on through the page, while part * partSize + k walks each part from
    // its start.
    constexpr std::size_t partSize = kPageSize / kPageParts;
    std::array<std::uint32_t, N> whole;
    whole.fill(kByteCheckStart);
    std::array<std::array<std::uint32_t, kPageParts>, N> sums;
    for (auto& s : sums) s.fill(kByteCheckStart);
    for (std::size_t k = 0; k < partSize; ++k)
        for (std::size_t part = 0; part < kPageParts; ++part)
            for (std::size_t p = 0; p < N; ++p) {
                const PageBytes& page = *pages[p];
                whole[p] = byteCheckStep(whole[p], page[k * kPageParts + part]);
                sums[p][part] = byteCheckStep(sums[p][part], page[part * partSize + k]);
            }
    std::array<PageChecks, N> checks;
    for (std::size_t p = 0; p < N; ++p) {
        checks[p].whole = whole[p];
        for (std::size_t i = 0; i < kPageParts; ++i)
            checks[p].parts[i] = static_cast<std::uint16_t>(sums[p][i] ^ (sums[p][i] >> 16));
    }
    return checks;
}

}  // namespace

PageChecks pageChecks(const PageBytes& page) { return checksOf<1>({&page})[0]; }

std::array<PageChecks, 2> pageChecks(const PageBytes& page, const PageBytes& other)
{
    return checksOf<2>({&page, &other});
}

PartChecks partChecks(const PageBytes& page) { return pageChecks(page).parts; }

bool mayBeCutShort(const PageBytes& page, const PartChecks& written, const PartChecks& was)
{
    // A part's bytes as written or as they were always give its check, so a
    // write cut anywhere, or one whose sectors reached the disk in any order,
    // is never taken for another program's change.
    const PartChecks now = partChecks(page);
    // Counts the parts whose check matches neither the written nor the old bytes. At most one such
    // part, the one being written when the write stopped, still allows a cut-short write; two such
    // parts give false.
    std::size_t neither = 0;
    for (std::size_t i = 0; i < kPageParts; ++i)
        if (now[i] != written[i] && now[i] != was[i]) ++neither;
    return neither <= 1;
}

bool mayBeCutShort(const PageBytes& page, const Header& header)
{
    return mayBeCutShort(page, header.lastPartsNew, header.lastPartsOld);
}

PageBytes encodeHeader(const Header& h)
{
    // Starts from zeros, so every byte not set below, including the text ends, stays 0.
    PageBytes page{};
    put16(&page[kOffSignature], h.signature);
    patchHeader(page, h);
    put16(&page[kOffItemSize], h.itemSize);
    put16(&page[kOffKeySize], h.keySize);
    put16(&page[kOffKeyDecimals], h.keyDecimals);
    put16(&page[kOffMaxKeys], h.maxKeys);
    put16(&page[kOffHalfKeys], h.halfKeys);
    // At most size - 1 bytes of text are copied, leaving at least one zero to end it.
    std::memcpy(&page[kOffExpression], h.expression.data(), std::min(h.expression.size(), kExpressionBytes - 1));
    std::memcpy(&page[kOffTag], h.tag.data(), std::min(h.tag.size(), kTagBytes - 1));
    return page;
}

}  // namespace vldx::xbase::ntx
