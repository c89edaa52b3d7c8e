#include "xbase/ntx_page_store.h"

#include <algorithm>

namespace vldx::xbase::ntx {

namespace {

// Enough for indexes far larger than the system's tables; beyond it the cache
// starts again rather than grow without bound.
constexpr std::size_t kCachePages = 16384;

}  // namespace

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

void PageStore::invalidate()
{
    cache_.clear();
    haveHeader_ = false;
    ++generation_;
}

bool PageStore::sameState(const Header& fresh) const
{
    return haveHeader_ && fresh.updateCounter == header_.updateCounter && fresh.root == header_.root &&
           fresh.freeList == header_.freeList && fresh.keySize == header_.keySize && fresh.maxKeys == header_.maxKeys;
}

bool PageStore::cachedStateCurrent()
{
    // Signature, update counter, root and free list lead the header.
    std::array<unsigned char, 12> lead{};
    std::size_t got = 0;
    if (!haveHeader_ || !file_.read(0, lead.data(), lead.size(), got) || got != lead.size() ||
        !std::equal(lead.begin(), lead.end(), headerBytes_.begin()))
        return false;
    cacheOnly_ = true;
    missed_ = false;
    return true;
}

bool PageStore::trustCache()
{
    if (!haveHeader_) return false;
    cacheOnly_ = true;
    missed_ = false;
    return true;
}

Status PageStore::refresh()
{
    cacheOnly_ = false;
    missed_ = false;
    PageBytes bytes;
    if (Status s = file_.readPage(0, bytes); !s) return s;
    Header fresh;
    std::string reason;
    if (!decodeHeader(bytes, fresh, reason)) {
        invalidate();
        return corrupt(reason);
    }
    if (!sameState(fresh)) {
        cache_.clear();
        ++generation_;
    }
    header_ = std::move(fresh);
    headerBytes_ = bytes;
    haveHeader_ = true;
    return Status::ok();
}

Result<PageRef> PageStore::page(std::uint32_t offset)
{
    if (auto it = cache_.find(offset); it != cache_.end()) return it->second;
    if (cacheOnly_) {
        missed_ = true;
        return Status::error(StatusCode::InUse, file_.name(), "page not cached");
    }
    if (Status s = checkOffset(offset, "key"); !s) return s;
    PageBytes bytes;
    if (Status s = file_.readPage(offset, bytes); !s) return s;
    auto decoded = std::make_shared<Page>();
    std::string reason;
    if (!decodePage(bytes, header_, *decoded, reason))
        return corrupt("page " + std::to_string(offset) + ": " + reason);
    if (cache_.size() >= kCachePages) cache_.clear();
    cache_.emplace(offset, decoded);
    return PageRef(decoded);
}

Status PageStore::write(std::uint32_t offset, Page page)
{
    if (page.items.size() > header_.maxKeys) return corrupt("internal error: page overfilled");
    if (Status s = file_.writePage(offset, encodePage(page, header_)); !s) return s;
    cache_[offset] = std::make_shared<const Page>(std::move(page));
    return Status::ok();
}

Result<std::uint32_t> PageStore::allocate()
{
    if (header_.freeList != 0) {
        const std::uint32_t offset = header_.freeList;
        if (Status s = checkOffset(offset, "free"); !s) return s;
        PageBytes bytes;
        if (Status s = file_.readPage(offset, bytes); !s) return s;
        std::uint32_t next = 0;
        std::string reason;
        if (!decodeFreePage(bytes, header_, next, reason))
            return corrupt("free page " + std::to_string(offset) + ": " + reason);
        if (next == offset || next % kPageSize != 0) return corrupt("free list broken at page " + std::to_string(offset));
        header_.freeList = next;
        cache_.erase(offset);
        return offset;
    }
    std::uint64_t size = 0;
    if (Status s = file_.size(size); !s) return s;
    const std::uint64_t end = (size + kPageSize - 1) / kPageSize * kPageSize;
    if (end + kPageSize > 0xFFFFFFFFull) return corrupt("index file has reached its largest size");
    // Reserve the page now, so that a second allocation in the same change gets another one.
    if (Status s = file_.writePage(static_cast<std::uint32_t>(end), encodeFreePage(0, header_)); !s) return s;
    return static_cast<std::uint32_t>(end);
}

Status PageStore::release(std::uint32_t offset)
{
    if (Status s = file_.writePage(offset, encodeFreePage(header_.freeList, header_)); !s) return s;
    cache_.erase(offset);
    header_.freeList = offset;
    return Status::ok();
}

Status PageStore::commit()
{
    header_.updateCounter = static_cast<std::uint16_t>(header_.updateCounter + 1);
    ++generation_;
    patchHeader(headerBytes_, header_);
    return file_.writePage(0, headerBytes_);
}

}  // namespace vldx::xbase::ntx
