#include "xbase/ntx_page_store.h"

#include <algorithm>
#include <cstddef>
#include <ctime>
#include <functional>
#include <mutex>

#include <sys/mman.h>

#include "xbase/ntx_journal.h"

namespace vldx::xbase::ntx {

namespace {

// Pages kept per open index: the upper levels of a tree of millions of keys
// and the leaves in use, in about 17 MB.
constexpr std::size_t kCachePages = 16384;

// New pages start at a page boundary, whatever lies past the last whole page.
std::uint64_t roundUp(std::uint64_t size) { return (size + kPageSize - 1) / kPageSize * kPageSize; }

// Looks at a header this close together need no look at the file's times:
// 65,536 changes, each a lock and at least two writes, take many times as long.
constexpr std::int64_t kComeRound = 10'000'000;  // ns

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VLDX_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(VLDX_ASAN)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Page images are made and dropped at every change and every page read, and
// at about 1 KB each they are past malloc's per-thread cache: the blocks of
// their one size are kept for the next ones instead. A cache that grows
// would touch fresh memory for each new image, a page fault every four
// (among the dearest calls on a virtual machine): blocks come in slabs
// whose pages the system fills in one call.
class BlockPool {
public:
    void* take(std::size_t size)
    {
        if (kSanitized) return ::operator new(size);
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (size_ == 0) size_ = size;
            if (size == size_ && (!free_.empty() || carve())) {
                // Blocks given back in great numbers (a cache dropped) go out
                // again in the order of their addresses, as fresh ones would:
                // in the order the cache let them go, the images of a walk
                // lay scattered, and it ran a tenth slower.
                if (free_.size() > kSortFrom && givenSinceSort_ > kSortFrom) {
                    std::sort(free_.begin(), free_.end(), std::greater<>());
                    givenSinceSort_ = 0;
                }
                void* block = free_.back();
                free_.pop_back();
                return block;
            }
        }
        return ::operator new(size);
    }
    void give(void* block, std::size_t size)
    {
        // The sanitizer's quarantine must see every block freed.
        if (!kSanitized) {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (size == size_) {
                ++givenSinceSort_;
                free_.push_back(block);
                return;
            }
        }
        ::operator delete(block);
    }

private:
    static constexpr std::size_t kSlabBlocks = 64;
    static constexpr std::size_t kSortFrom = 1024;
    bool carve()
    {
        const std::size_t stride =
            (size_ + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
        void* slab = ::mmap(nullptr, stride * kSlabBlocks, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (slab == MAP_FAILED) return false;
        // Taken last to first, so that images made together lie together.
        for (std::size_t i = kSlabBlocks; i-- > 0;) free_.push_back(static_cast<char*>(slab) + i * stride);
        return true;
    }
    std::mutex mutex_;
    std::size_t size_ = 0;
    std::vector<void*> free_;
    std::size_t givenSinceSort_ = 0;
};

// Never destroyed: a page image may outlive every other static.
BlockPool& blockPool()
{
    static BlockPool& pool = *new BlockPool;
    return pool;
}

template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    explicit PoolAllocator(const PoolAllocator<U>&)
    {}
    T* allocate(std::size_t n) { return static_cast<T*>(blockPool().take(n * sizeof(T))); }
    void deallocate(T* block, std::size_t n) { blockPool().give(block, n * sizeof(T)); }
    friend bool operator==(const PoolAllocator&, const PoolAllocator&) { return true; }
};

template <class... Args>
std::shared_ptr<PageImage> makeImage(Args&&... args)
{
    return std::allocate_shared<PageImage>(PoolAllocator<PageImage>(), std::forward<Args>(args)...);
}

}  // namespace

std::ptrdiff_t PageSet::lowerBound(std::uint32_t offset) const
{
    return std::lower_bound(entries_.begin(), entries_.end(), offset,
                            [](const Entry& entry, std::uint32_t o) { return entry.first < o; }) -
           entries_.begin();
}

PageBytes& PageSet::operator[](std::uint32_t offset)
{
    const auto at = entries_.begin() + lowerBound(offset);
    if (at != entries_.end() && at->first == offset) return at->second;
    return entries_.insert(at, Entry{offset, PageBytes{}})->second;
}

void PageSet::emplace(std::uint32_t offset, const PageBytes& bytes)
{
    if (!count(offset)) (*this)[offset] = bytes;
}

PageSet::const_iterator PageSet::find(std::uint32_t offset) const
{
    const auto at = entries_.begin() + lowerBound(offset);
    return at != entries_.end() && at->first == offset ? at : entries_.end();
}

std::int64_t coarseNow()
{
    // Unlike a precise clock it does not wait for the memory reads in flight,
    // which would undo a scan's prefetching.
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return std::int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

PageCache::Entry& PageCache::make(std::size_t n)
{
    const std::size_t chunk = n / kChunkPages;
    if (chunk >= chunks_.size()) chunks_.resize(chunk + 1);
    if (!chunks_[chunk]) chunks_[chunk] = std::make_unique<Chunk>();
    return (*chunks_[chunk])[n % kChunkPages];
}

void PageCache::put(std::uint32_t offset, PageRef page)
{
    const std::size_t n = offset / kPageSize;
    Entry& entry = make(n);
    if (!entry.page) {
        if (count_ >= capacity_) {
            // A page just put in starts unused: one that is not used again soon
            // goes at the hand's next turn, and a scan cannot push out the pages
            // every search passes through.
            for (;;) {
                if (hand_ >= ring_.size()) hand_ = 0;
                Entry& e = *at(ring_[hand_]);
                if (!e.page) {  // erased meanwhile
                    ring_[hand_] = ring_.back();
                    ring_.pop_back();
                    continue;
                }
                if (!e.used) break;
                e.used = false;
                ++hand_;
            }
            *at(ring_[hand_]) = Entry{};
            ring_[hand_] = static_cast<std::uint32_t>(n);
            ++hand_;
        } else {
            ++count_;
            if (ring_.size() > 2 * count_ + 64) {
                // Erased pages leave their numbers behind: start the ring afresh.
                ring_.clear();
                hand_ = 0;
                for (std::size_t i = 0; i < chunks_.size() * kChunkPages; ++i)
                    if (const Entry* entry = at(i); entry && entry->page)
                        ring_.push_back(static_cast<std::uint32_t>(i));
            }
            ring_.push_back(static_cast<std::uint32_t>(n));
        }
        entry.used = false;
    } else {
        entry.used = true;
    }
    entry.page = std::move(page);
}

void PageCache::erase(std::uint32_t offset)
{
    Entry* entry = at(offset / kPageSize);
    if (!entry || !entry->page) return;
    *entry = Entry{};
    --count_;
}

void PageCache::clear()
{
    // Only the entries in the ring can hold pages: the chunks stay, so that
    // refilling them after another writer's change makes nothing anew.
    for (const std::uint32_t n : ring_) *at(n) = Entry{};
    ring_.clear();
    count_ = 0;
    hand_ = 0;
}

PageStore::PageStore(File& file) : file_(file), cache_(kCachePages) {}

Status PageStore::corrupt(const std::string& reason) const
{
    return Status::error(StatusCode::Corrupt, file_.name(), reason);
}

Status PageStore::checkOffset(std::uint32_t offset, const char* what) const
{
    if (offset == 0 || offset % kPageSize != 0)
        return corrupt(std::string("bad ") + what + " page offset " + std::to_string(offset));
    return Status::ok();
}

void PageStore::forgetChange()
{
    pending_.clear();
    before_.clear();
    baseSize_.reset();
    added_ = 0;
    entriesMoved_ = 0;
    takenOut_.reset();
}

void PageStore::invalidate()
{
    cache_.clear();
    knownSize_.reset();
    file_.forgetSize();
    forgetChange();
    haveHeader_ = false;
    ++generation_;
}

bool PageStore::beginUnlocked()
{
    if (!haveHeader_) return false;
    unlocked_ = true;
    missed_ = false;
    return true;
}

bool PageStore::confirmUnchanged()
{
    const std::int64_t at = coarseNow();
    if (at - shownAt_ >= kComeRound) return false;
    PageBytes now;
    std::size_t got = 0;
    if (!file_.read(0, now.data(), now.size(), got) || got != now.size() || now != headerBytes_) return false;
    shownAt_ = at;
    return true;
}

bool PageStore::mayHaveComeRound()
{
    const std::int64_t at = coarseNow();
    if (at - shownAt_ < kComeRound) {
        shownAt_ = at;
        return false;
    }
    FileStamp stamp;
    std::optional<IndexState> now;
    if (file_.stamp(stamp)) now = indexState(file_.identity().second, stamp, headerBytes_);
    const bool same = now && shownState_ && *now == *shownState_;
    // Either way the cache shows the file as it is now: as it was, or read afresh.
    shownAt_ = at;
    shownState_ = now;
    return !same;
}

Status PageStore::refresh()
{
    unlocked_ = false;
    missed_ = false;
    interrupted_ = false;
    forgetChange();
    PageBytes bytes;
    if (Status s = file_.readPage(0, bytes); !s) return s;
    bool cameRound = false;
    if (haveHeader_ && bytes == headerBytes_ && !(cameRound = mayHaveComeRound())) {
        // Only these move in a change; the rest is copied when the header differs.
        header_.root = disk_.root;
        header_.freeList = disk_.freeList;
        header_.updateCounter = disk_.updateCounter;
        header_.changeCount = disk_.changeCount;
        header_.changedElsewhere = disk_.changedElsewhere;
        header_.unitRecno = disk_.unitRecno;
        header_.unitHasKey = disk_.unitHasKey;
        header_.unitKey = disk_.unitKey;
        header_.entriesKnown = disk_.entriesKnown;
        header_.entries = disk_.entries;
        header_.lastPage = disk_.lastPage;
        header_.lastPageNew = disk_.lastPageNew;
        header_.lastPageOld = disk_.lastPageOld;
        header_.lastPartsKnown = disk_.lastPartsKnown;
        header_.lastPartsNew = disk_.lastPartsNew;
        header_.lastPartsOld = disk_.lastPartsOld;
        return Status::ok();
    }
    Header fresh;
    std::string reason;
    if (haveHeader_) file_.changedElsewhere();
    invalidate();
    if (!decodeHeader(bytes, fresh, reason)) return corrupt(reason);
    // Such an index lacks entries by design: refused here, before anything
    // counts them and takes the lack for damage.
    if (std::string kind = otherKind(fresh); !kind.empty())
        return Status::error(StatusCode::Unsupported, file_.name(), std::move(kind));
    if (fresh.changing) {
        interrupted_ = true;
        return Status::error(StatusCode::InUse, file_.name(), "a change to the index was interrupted");
    }
    if (Status s = checkLastPage(fresh); !s) return s;
    header_ = fresh;
    disk_ = std::move(fresh);
    headerBytes_ = bytes;
    haveHeader_ = true;
    if (!cameRound) shownNow();
    return Status::ok();
}

Status PageStore::checkLastPage(Header& header)
{
    if (header.lastPage == 0) return Status::ok();
    if (Status s = checkOffset(header.lastPage, "changed"); !s) return s;
    PageBytes bytes;
    if (Status s = file_.readPage(header.lastPage, bytes); !s) return s;
    const std::uint32_t check = pageCheck(bytes);
    if (check == header.lastPageNew) return Status::ok();
    // The change never reached its page: the entries it counted are not there.
    if (check == header.lastPageOld) {
        header.entriesKnown = false;
        return Status::ok();
    }
    // Another program changed the page, and its 16-bit counter came round to
    // the one we wrote: none of our marks hold, as after any change of its.
    if (header.lastPartsKnown && !mayBeCutShort(bytes, header)) {
        header.changedElsewhere = true;
        header.entriesKnown = false;
        header.lastPage = 0;
        return Status::ok();
    }
    return corrupt("page " + std::to_string(header.lastPage) +
                   " was left half written by a change that failed; the index must be rebuilt");
}

Status PageStore::readRaw(std::uint32_t offset, PageBytes& out)
{
    if (const auto it = pending_.find(offset); it != pending_.end()) {
        out = it->second;
        return Status::ok();
    }
    if (offset >= kPageSize && baseSize_ && offset >= *baseSize_)
        return corrupt("page " + std::to_string(offset) + " lies beyond the end of the file");
    return file_.readPage(offset, out);
}

Result<PageRef> PageStore::page(std::uint32_t offset)
{
    if (const PageRef* cached = cache_.find(offset)) {
        // A search probes a page at places that depend on one another: asking
        // for all of it at once waits for memory once rather than at each probe.
        const unsigned char* bytes = (*cached)->bytes().data();
        for (std::size_t at = 0; at < kPageSize; at += 64) __builtin_prefetch(bytes + at);
        return *cached;
    }
    if (unlocked_) {
        missed_ = true;
        return Status::error(StatusCode::InUse, file_.name(), "page not cached");
    }
    if (Status s = checkOffset(offset, "key"); !s) return s;
    auto image = makeImage(header_);
    if (Status s = readRaw(offset, image->bytes()); !s) return s;
    std::string reason;
    if (!image->check(header_, reason)) return corrupt("page " + std::to_string(offset) + ": " + reason);
    PageRef ref(std::move(image));
    cache_.put(offset, ref);
    return ref;
}

Status PageStore::write(std::uint32_t offset, const Page& page)
{
    if (page.items.size() > header_.maxKeys) return corrupt("internal error: page overfilled");
    return write(offset, encodePage(page, header_));
}

Status PageStore::write(std::uint32_t offset, const PageBytes& bytes)
{
    if (Status s = keepBefore(offset); !s) return s;
    cache_.put(offset, makeImage(pending_[offset] = bytes, header_));
    return Status::ok();
}

Status PageStore::keepBefore(std::uint32_t offset)
{
    if (pending_.count(offset) || before_.count(offset)) return Status::ok();
    // The cached page is the one on disk, written out again without a read.
    if (const PageRef* cached = cache_.find(offset)) {
        before_.emplace(offset, (*cached)->bytes());
        return Status::ok();
    }
    PageBytes bytes;
    if (Status s = file_.readPage(offset, bytes); !s) return s;
    before_.emplace(offset, bytes);
    return Status::ok();
}

Result<std::uint64_t> PageStore::baseSize()
{
    if (!baseSize_ && knownSize_) baseSize_ = knownSize_;
    if (!baseSize_) {
        std::uint64_t size = 0;
        if (Status s = file_.size(size); !s) return s;
        baseSize_ = size;
    }
    return *baseSize_;
}

Result<std::uint32_t> PageStore::nextFree(std::uint32_t offset, const PageBytes& bytes) const
{
    std::uint32_t next = 0;
    std::string reason;
    if (!decodeFreePage(bytes, header_, next, reason))
        return corrupt("free page " + std::to_string(offset) + ": " + reason);
    // A page in use is never taken, whatever the free list says.
    if (get16(bytes.data()) != 0 || offset == header_.root)
        return corrupt("the free list names page " + std::to_string(offset) + ", which is in use");
    if (next == offset || next % kPageSize != 0) return corrupt("free list broken at page " + std::to_string(offset));
    return next;
}

Result<std::uint32_t> PageStore::allocate()
{
    if (header_.freeList != 0) {
        const std::uint32_t offset = header_.freeList;
        if (Status s = checkOffset(offset, "free"); !s) return s;
        PageBytes bytes;
        if (Status s = readRaw(offset, bytes); !s) return s;
        auto next = nextFree(offset, bytes);
        if (!next) return next.status();
        header_.freeList = *next;
        if (!pending_.count(offset)) before_.emplace(offset, bytes);
        cache_.erase(offset);
        return offset;
    }
    auto size = baseSize();
    if (!size) return size.status();
    const std::uint64_t end = roundUp(*size) + std::uint64_t{added_} * kPageSize;
    if (end + kPageSize > 0xFFFFFFFFull) return corrupt("index file has reached its largest size");
    ++added_;
    // Held as a free page until the change writes keys into it.
    pending_[static_cast<std::uint32_t>(end)] = encodeFreePage(0, header_);
    return static_cast<std::uint32_t>(end);
}

Status PageStore::release(std::uint32_t offset)
{
    if (Status s = keepBefore(offset); !s) return s;
    pending_[offset] = encodeFreePage(header_.freeList, header_);
    cache_.erase(offset);
    header_.freeList = offset;
    return Status::ok();
}

Status PageStore::writeHeader(const Header& header, PageBytes& bytes)
{
    patchHeader(bytes, header);
    return file_.writePage(0, bytes);
}

void PageStore::tookOut(std::uint32_t recno)
{
    if (pending_.size() != 1 || !inPlace()) return;
    TakenOut taken{pending_.begin()->first, pending_.begin()->second, header_};
    taken.header.setUnit(recno, std::nullopt);
    takenOut_ = std::move(taken);
}

const PageSet::Entry* PageStore::movedBetweenTwoPages() const
{
    if (!takenOut_ || pending_.size() != 2 || !inPlace()) return nullptr;
    const auto taken = pending_.find(takenOut_->offset);
    // The new entry went into the page taken out of, or changed it since.
    if (taken == pending_.end() || taken->second != takenOut_->page) return nullptr;
    return &*(taken == pending_.begin() ? std::next(pending_.begin()) : pending_.begin());
}

Status PageStore::writeInPlace(Header& header, PageBytes& headerBytes, std::uint32_t offset, const PageBytes& page)
{
    const auto before = before_.find(offset);
    const auto [now, was] = pageChecks(page, before != before_.end() ? before->second : page);
    header.lastPage = offset;
    header.lastPageNew = now.whole;
    header.lastPageOld = was.whole;
    header.lastPartsKnown = true;
    header.lastPartsNew = now.parts;
    header.lastPartsOld = was.parts;
    if (Status s = writeHeader(header, headerBytes); !s) return s;
    return file_.writePage(offset, page);
}

Status PageStore::commit()
{
    if (pending_.empty() && header_.root == disk_.root && header_.freeList == disk_.freeList &&
        header_.sameUnit(disk_) && header_.entriesKnown == disk_.entriesKnown && header_.entries == disk_.entries)
        return Status::ok();
    ++generation_;
    header_.updateCounter = static_cast<std::uint16_t>(disk_.updateCounter + 1);
    header_.changeCount = disk_.changeCount + 1;
    header_.changing = false;
    header_.lastPage = 0;
    header_.lastPartsKnown = false;
    PageBytes bytes = headerBytes_;

    if (pending_.empty() && header_.root == disk_.root && header_.freeList == disk_.freeList) {
        if (Status s = writeHeader(header_, bytes); !s) return putBack(s);
    } else if (pending_.size() == 1 && inPlace()) {
        // One page in place: the header first, so that no cache elsewhere
        // outlives the page, which a kill between the two leaves unchanged.
        // The header names the page with checks of both its states, so that
        // a write of it cut short is found by the next user.
        const auto& [offset, page] = *pending_.begin();
        if (Status s = writeInPlace(header_, bytes, offset, page); !s) return putBack(s);
    } else if (const auto moved = movedBetweenTwoPages()) {
        // A key moved from one page to another, both in place: two such
        // changes cost less than a journal, and each leaves the tree whole.
        Header first = takenOut_->header;
        first.updateCounter = header_.updateCounter;
        first.changeCount = header_.changeCount;
        first.changing = false;
        header_.updateCounter = static_cast<std::uint16_t>(header_.updateCounter + 1);
        header_.changeCount = header_.changeCount + 1;
        if (Status s = writeInPlace(first, bytes, takenOut_->offset, takenOut_->page); !s) return putBack(s);
        if (Status s = writeInPlace(header_, bytes, moved->first, moved->second); !s) return putBack(s);
    } else {
        auto size = baseSize();
        if (!size) return size.status();
        Journal journal;
        journal.header = headerBytes_;
        journal.fileSize = *size;
        journal.endSize = added_ ? roundUp(*size) + std::uint64_t{added_} * kPageSize : *size;
        journal.pages.assign(before_.begin(), before_.end());
        journal.afterKnown = true;
        journal.root = header_.root;
        journal.freeList = header_.freeList;
        for (const auto& [offset, page] : pending_) journal.written.emplace_back(offset, partChecks(page));
        for (const auto& [offset, page] : before_)
            if (!pending_.count(offset)) journal.written.emplace_back(offset, partChecks(page));
        if (Status s = writeJournal(file_.files(), journal_, journalPath(file_.path()), journal); !s) return s;
        Header marked = disk_;
        marked.updateCounter = header_.updateCounter;
        marked.changeCount = header_.changeCount;
        marked.changing = true;
        PageBytes markedBytes = headerBytes_;
        if (Status s = writeHeader(marked, markedBytes); !s) return putBack(s);
        // From here on a failure leaves the mark, and the next user plays the journal.
        for (const auto& [offset, page] : pending_)
            if (Status s = file_.writePage(offset, page); !s) return s;
        // The journal stays: without the mark in the header it is never played.
        if (Status s = writeHeader(header_, bytes); !s) return s;
    }
    headerBytes_ = bytes;
    header_.changedElsewhere = false;
    disk_ = header_;
    shownNow();
    if (baseSize_) knownSize_ = added_ ? roundUp(*baseSize_) + std::uint64_t{added_} * kPageSize : *baseSize_;
    forgetChange();
    return Status::ok();
}

Status PageStore::putBack(Status failed)
{
    // The header first says that the index is not to be trusted, so that
    // whichever of these writes fails too, the header never claims a record
    // mark the pages do not bear out.
    Header doubt = disk_;
    doubt.updateCounter = static_cast<std::uint16_t>(header_.updateCounter + 1);
    // The change count the change's own journal, when it wrote one, was made for.
    doubt.changeCount = header_.changeCount;
    doubt.changing = true;
    PageBytes doubtBytes = headerBytes_;
    (void)writeHeader(doubt, doubtBytes);
    for (const auto& [offset, page] : before_)
        if (!file_.writePage(offset, page)) return failed;
    Header back = disk_;
    back.updateCounter = static_cast<std::uint16_t>(doubt.updateCounter + 1);
    back.changeCount = doubt.changeCount + 1;
    back.changing = false;
    PageBytes backBytes = headerBytes_;
    (void)writeHeader(back, backBytes);
    return failed;
}

Status PageStore::checkFreeList()
{
    std::uint64_t size = 0;
    if (Status s = file_.size(size); !s) return s;
    std::uint64_t steps = 0;
    for (std::uint32_t offset = header_.freeList; offset != 0;) {
        if (++steps > size / kPageSize) return corrupt("the free list runs in a circle");
        if (Status s = checkOffset(offset, "free"); !s) return s;
        PageBytes bytes;
        if (Status s = file_.readPage(offset, bytes); !s) return s;
        auto next = nextFree(offset, bytes);
        if (!next) return next.status();
        offset = *next;
    }
    return Status::ok();
}

}  // namespace vldx::xbase::ntx
