#pragma once
// The header page of an NTX file (page 0): what it holds and how it is laid out.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/status.h"

namespace vldx::xbase::ntx {

inline constexpr std::size_t kPageSize = 1024;
inline constexpr std::uint16_t kSignature = 6;
// Set in the signature of an index whose entries are only the records that
// meet its FOR condition.
inline constexpr std::uint16_t kForBit = 1;
inline constexpr std::size_t kMaxKeySize = 256;
inline constexpr std::size_t kExpressionBytes = 256;  // text and its ending 0x00
inline constexpr std::size_t kTagBytes = 12;

using PageBytes = std::array<unsigned char, kPageSize>;

inline constexpr std::size_t kPageParts = 16;
using PartChecks = std::array<std::uint16_t, kPageParts>;

struct Header {
    std::uint16_t signature = kSignature;
    std::uint16_t updateCounter = 0;
    std::uint32_t root = 0;
    std::uint32_t freeList = 0;
    std::uint16_t itemSize = 0;
    std::uint16_t keySize = 0;
    std::uint16_t keyDecimals = 0;
    std::uint16_t maxKeys = 0;
    std::uint16_t halfKeys = 0;
    std::string expression;
    std::string tag;
    // The kinds other programs of the family build besides ours: only the
    // first record of each key has an entry (UNIQUE), only the records that
    // meet `condition` have entries (FOR), or keys run from the highest.
    bool unique = false;
    bool filtered = false;
    bool descending = false;
    std::string condition;
    // Kept in bytes other programs leave zero and ignore: a count of this
    // engine's changes that, unlike the 16-bit counter, never comes round to an
    // old value, and the mark of a change in progress whose journal must be
    // played back before the pages can be trusted.
    std::uint64_t changeCount = 0;
    bool changing = false;
    // In bytes of the same kind: the record that this engine's last change of
    // the index was about (0: none) and the key it left for it (none: no key).
    // A record change writes its indexes before the table, so a process that
    // died between them leaves the next change, or open, this record to make
    // the index agree with the table again.
    std::uint32_t unitRecno = 0;
    bool unitHasKey = false;
    std::string unitKey;
    // Every header this engine writes keeps a copy of its counter, root and
    // free list in bytes of the same kind; another program's change rewrites
    // only the originals. When they differ, the journal and the record mark
    // were made for an index that is no longer there.
    bool changedElsewhere = false;
    // In bytes of the same kind, kept by this engine's changes: how many
    // entries the tree holds. Known only while no other program changed the
    // index since, and only in files this engine built or counted.
    bool entriesKnown = false;
    std::uint32_t entries = 0;
    // The page the last change wrote in place, after this header, with checks
    // of its bytes as written and as they were: a write that failed part way
    // leaves neither, which tells a page half written from a change that
    // never reached its page. 0: none (a journal covers every larger change).
    std::uint32_t lastPage = 0;
    std::uint32_t lastPageNew = 0;
    std::uint32_t lastPageOld = 0;
    // The same checks per part of the page: a write cut short leaves each part
    // new or old but for at most the one it was cut in, which tells it from
    // another program's change of the page once that program's counter has
    // come round to ours. Unknown in files written before they were kept.
    bool lastPartsKnown = false;
    PartChecks lastPartsNew{};
    PartChecks lastPartsOld{};

    // The record mark: record `recno` and the key the change leaves for it (none: no key).
    void setUnit(std::uint32_t recno, const std::optional<std::string>& key)
    {
        unitRecno = recno;
        unitHasKey = key.has_value();
        unitKey = key.value_or(std::string());
    }
    bool sameUnit(const Header& other) const
    {
        return unitRecno == other.unitRecno && unitHasKey == other.unitHasKey && unitKey == other.unitKey;
    }

    // A fresh header for keys of `keySize` bytes, sized as other xBase programs expect.
    static Header forKeySize(std::size_t keySize, std::string expression, std::string tag);
};

// The largest even key count whose offsets and items fit in one page.
std::uint16_t maxKeysFor(std::size_t itemSize);

// Checks every field a reader relies on; `reason` receives the first problem.
// An index of another kind (see otherKind()) decodes; its pages are sound.
bool decodeHeader(const PageBytes& page, Header& out, std::string& reason);
// What marks the index as one of a kind this engine does not keep, in words:
// "UNIQUE", "descending", "FOR <condition>", joined by ", "; "" for none.
std::string kindWords(const Header& header);
// Why this engine refuses an index of such a kind, naming it and what its
// entries hold; "" for an index it keeps. Such an index lacks entries by
// design, which every later check would take for damage.
std::string otherKind(const Header& header);
PageBytes encodeHeader(const Header& header);
// A check of a page's bytes, for telling a page written whole from one cut short.
std::uint32_t pageCheck(const PageBytes& page);
// The page's check and those of each of its kPageParts equal parts, all in
// about the time of pageCheck() alone.
struct PageChecks {
    std::uint32_t whole = 0;
    PartChecks parts{};
};
PageChecks pageChecks(const PageBytes& page);
// Two pages' checks, in about the time of one page's.
std::array<PageChecks, 2> pageChecks(const PageBytes& page, const PageBytes& other);
// The parts' checks alone.
PartChecks partChecks(const PageBytes& page);
// Whether `page` may be a page of ours as `written` or as it `was`, or its
// write cut short: every part as written or as it was, but for at most one.
bool mayBeCutShort(const PageBytes& page, const PartChecks& written, const PartChecks& was);
// The same for the page the header's last change wrote. REQUIRES: lastPartsKnown.
bool mayBeCutShort(const PageBytes& page, const Header& header);
// Writes the fields a change moves (counters, root, free list, change mark) into a header
// page read from disk, keeping every other byte another program may have put there.
void patchHeader(PageBytes& page, const Header& header);

// Little-endian access to page bytes; callers check the bounds.
inline std::uint16_t get16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint32_t get32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline void put16(unsigned char* p, std::uint16_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
inline void put32(unsigned char* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace vldx::xbase::ntx
