#pragma once
// The pages of one NTX file as the B-tree code sees them: checked, kept as
// their bytes, in memory and written back whole. The cache is only trusted while the
// header on disk is byte for byte the one it was filled under and, after a
// pause, while the file's times say that no writer came round to that header;
// refresh() must run under the file lock before each use.
//
// A change collects its pages in memory and commit() writes them so that a
// process killed at any write leaves either the whole change or none of it:
// a change of one page is written after the header that announces it; a
// larger one first saves what it overwrites in an undo journal (see
// ntx_journal.h) and marks the header, which the next user of the file sees.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/status.h"
#include "xbase/file_io.h"
#include "xbase/ntx_count_note.h"
#include "xbase/ntx_file.h"
#include "xbase/ntx_header.h"
#include "xbase/ntx_page.h"

namespace vldx::xbase::ntx {

using PageRef = std::shared_ptr<const PageImage>;

// A monotonic clock in nanoseconds, coarse (a few milliseconds) and without a
// system call: the one the looks at an index's file go by.
std::int64_t coarseNow();

// Checked page images by offset, at most `capacity` of them; when full, the page
// that goes is one not used since the clock hand last passed it, so that the
// upper levels of a tree stay while leaves come and go.
class PageCache {
public:
    explicit PageCache(std::size_t capacity) : capacity_(capacity) {}
    const PageRef* find(std::uint32_t offset)
    {
        Entry* entry = at(offset / kPageSize);
        if (!entry || !entry->page) return nullptr;
        entry->used = true;
        return &entry->page;
    }
    void put(std::uint32_t offset, PageRef page);
    void erase(std::uint32_t offset);
    void clear();

private:
    // By page number (offset / page size), so that a lookup is two memory
    // accesses; in chunks made as a page of theirs first comes, so that the
    // first pages of a large file cost no table of all its pages.
    struct Entry {
        PageRef page;
        bool used = false;
    };
    static constexpr std::size_t kChunkPages = 1024;
    using Chunk = std::array<Entry, kChunkPages>;
    Entry* at(std::size_t n) const
    {
        const std::size_t chunk = n / kChunkPages;
        return chunk < chunks_.size() && chunks_[chunk] ? &(*chunks_[chunk])[n % kChunkPages] : nullptr;
    }
    Entry& make(std::size_t n);
    std::size_t capacity_;
    std::size_t count_ = 0;
    std::vector<std::unique_ptr<Chunk>> chunks_;
    std::vector<std::uint32_t> ring_;  // page numbers the clock hand passes over, some no longer cached
    std::size_t hand_ = 0;
};

// Pages by offset, in offset order: the few that one change writes or keeps.
// Unlike a map it keeps its room from one change to the next: a page is too
// large for malloc's quick reuse, and its general bins cost a search each.
class PageSet {
public:
    using Entry = std::pair<std::uint32_t, PageBytes>;
    using const_iterator = std::vector<Entry>::const_iterator;
    PageBytes& operator[](std::uint32_t offset);
    // Like a map's: leaves a page already there as it is.
    void emplace(std::uint32_t offset, const PageBytes& bytes);
    const_iterator find(std::uint32_t offset) const;
    std::size_t count(std::uint32_t offset) const { return find(offset) != end() ? 1 : 0; }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    void clear() { entries_.clear(); }

private:
    std::ptrdiff_t lowerBound(std::uint32_t offset) const;  // where `offset` is or would go
    std::vector<Entry> entries_;
};

class PageStore {
public:
    explicit PageStore(File& file);

    // Reads the header; drops cached pages when another writer changed the file.
    // A header marked by a change that never finished gives InUse with
    // interrupted() true: undoInterruptedChange() must run before the file is used.
    Status refresh();
    bool interrupted() const { return interrupted_; }
    // Without the lock and without looking at the file: the store works from
    // the state its cache was filled under until the next refresh(). page()
    // fails on a page not cached and missed() turns true: pages are read
    // from the file under the lock alone, since other programs write their
    // pages before the header. False when there is no such state (refresh()
    // must run first).
    bool beginUnlocked();
    // Reads the header: true when it is still the one the cache was filled
    // under, which proves every page used since beginUnlocked() the state of
    // that header: our writers change the header before their first page,
    // another program changes it after its last, and its header comes back to
    // an earlier state only after 65,536 changes, far more than fit between
    // two looks within kComeRound. The caller must otherwise drop its answer
    // and ask again under the lock, where refresh() asks the file's times.
    bool confirmUnchanged();
    bool missed() const { return missed_; }
    const Header& header() const { return header_; }
    // The header page as last read from the file (or written to it).
    const PageBytes& headerBytes() const { return headerBytes_; }
    // Raised by every refresh that dropped the cache and by every commit.
    std::uint64_t generation() const { return generation_; }

    Result<PageRef> page(std::uint32_t offset);
    // Joins the change in progress: on disk at commit().
    Status write(std::uint32_t offset, const Page& page);
    Status write(std::uint32_t offset, const PageBytes& bytes);

    // A page for new keys: the head of the free list, else a new page at the end.
    // A free-list head that holds keys or is the root is refused as damage.
    Result<std::uint32_t> allocate();
    // Puts a page no key points to any more at the head of the free list.
    Status release(std::uint32_t offset);
    void setRoot(std::uint32_t offset) { header_.root = offset; }
    // Notes in the header which record the change is about and the key it leaves for it.
    void setUnit(std::uint32_t recno, const std::optional<std::string>& key) { header_.setUnit(recno, key); }
    // An entry went into (+1) or out of (-1) the tree in the change in progress.
    void countEntries(int delta)
    {
        if (header_.entriesKnown) header_.entries += static_cast<std::uint32_t>(delta);
        entriesMoved_ += delta;
    }
    // The entries the change in progress put in, less those it took out.
    std::int64_t entriesMoved() const { return entriesMoved_; }
    // The change in progress writes pages.
    bool changesPages() const { return !pending_.empty(); }
    // The entries of the tree as counted by a walk of every page, kept in the header from this change on.
    void setEntries(std::uint32_t entries)
    {
        header_.entries = entries;
        header_.entriesKnown = true;
    }
    // Record `recno`'s entry was just taken out of the one page the change
    // wrote so far, changed in place, and its new entry is still to go in:
    // should that go into one other page in place, commit() writes the two
    // as two changes of one page each, this one first, marked as leaving no
    // key for the record. A kill between them leaves an index that is whole
    // and a mark that tells the next writer to give the record its key.
    void tookOut(std::uint32_t recno);
    // Writes the change in progress, if any, and raises the update counters.
    Status commit();
    // After a failed change: forget everything read or written under it.
    void invalidate();
    // Follows the whole free list: every page on it must be free, within the
    // file and met once.
    Status checkFreeList();

    Status corrupt(const std::string& reason) const;
    const std::string& fileName() const { return file_.name(); }
    const File& file() const { return file_; }
    // Whether this store keeps a journal file open, to be removed at the end.
    bool keepsJournal() const { return journal_.valid(); }

private:
    Status checkOffset(std::uint32_t offset, const char* what) const;
    // The page the header names as written in place by the last change must be
    // as written or as before: a write cut short leaves neither.
    Status checkLastPage(Header& header);
    // The free page `bytes` at `offset` checked to be free; gives the next one.
    Result<std::uint32_t> nextFree(std::uint32_t offset, const PageBytes& bytes) const;
    Result<std::uint64_t> baseSize();
    Status readRaw(std::uint32_t offset, PageBytes& out);
    Status writeHeader(const Header& header, PageBytes& bytes);
    // The change adds no page and keeps the root and the free list: its pages are written over as they lie.
    bool inPlace() const { return added_ == 0 && header_.root == disk_.root && header_.freeList == disk_.freeList; }
    // The page the new entry went into, where the change is what tookOut()
    // allows: that page and the one taken out of alone, both in place.
    const PageSet::Entry* movedBetweenTwoPages() const;
    // One page changed in place: `header`, naming the page with checks of
    // both its states, then the page.
    Status writeInPlace(Header& header, PageBytes& headerBytes, std::uint32_t offset, const PageBytes& page);
    // After a failed write of a change that no journal covers: the pages and
    // the header as they were before it, counters moved on. Should one of
    // those writes fail too, the header stays marked as changing with no
    // journal of it, and the next user names the index as one to rebuild.
    // Gives `failed`.
    Status putBack(Status failed);
    // Notes the page at `offset` as it is before the change first touches it.
    Status keepBefore(std::uint32_t offset);
    void forgetChange();
    // Whether the file may have changed since the cache last showed it, its
    // header back where it was: another program's 16-bit counter comes round
    // after 65,536 changes, and only the file's times tell those from none.
    // Under the lock; the look counts as the next one that shows the file.
    bool mayHaveComeRound();
    // The cache showed the file just now, in a state its times do not tell.
    void shownNow()
    {
        shownAt_ = coarseNow();
        shownState_.reset();
    }

    File& file_;
    Header header_;            // as the change in progress leaves it
    Header disk_;              // as on disk
    PageBytes headerBytes_{};  // as on disk, so that a commit keeps what it does not change
    bool haveHeader_ = false;
    bool interrupted_ = false;
    bool unlocked_ = false;
    bool missed_ = false;
    std::uint64_t generation_ = 0;
    PageCache cache_;
    // The change in progress: pages to write, and the file's size before it
    // once a page was added at the end.
    PageSet pending_;
    PageSet before_;  // pages of the file that pending_ overwrites
    std::optional<std::uint64_t> baseSize_;
    // The file's size after this store's last change, while the header on disk
    // is the one that change wrote: the file grows only by changes.
    std::optional<std::uint64_t> knownSize_;
    std::uint32_t added_ = 0;
    std::int64_t entriesMoved_ = 0;
    // See tookOut(): the page as the taking out left it, and the header
    // that goes with it.
    struct TakenOut {
        std::uint32_t offset = 0;
        PageBytes page{};
        Header header;
    };
    std::optional<TakenOut> takenOut_;
    // Kept open from one change to the next: making and removing a file for
    // every split would cost more than the rest of the change.
    UniqueFd journal_;
    // When the cache last showed the file (coarseNow()), and the file's state
    // then where a look at its times told it.
    std::int64_t shownAt_ = 0;
    std::optional<IndexState> shownState_;
};

}  // namespace vldx::xbase::ntx
