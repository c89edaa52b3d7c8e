#pragma once
// The pages of one NTX file as the B-tree code sees them: checked, decoded,
// cached in memory and written back whole. The cache is only trusted while the
// header's update counter, root and free list are those it was filled under;
// refresh() must run under the file lock before each use.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "xbase/ntx_file.h"
#include "xbase/ntx_header.h"
#include "xbase/ntx_page.h"
#include "xbase/status.h"

namespace vldx::xbase::ntx {

using PageRef = std::shared_ptr<const Page>;

class PageStore {
public:
    explicit PageStore(File& file) : file_(file) {}

    // Reads the header; drops cached pages when another writer changed the file.
    Status refresh();
    // Without the lock: true when the header on disk is the one the cache was
    // filled under. Pages are then served from the cache only (page() fails and
    // missed() turns true on a page not in it) until the next refresh(). A writer
    // elsewhere writes its pages before the header, so what the cache holds is
    // the state just before that writer's change: a consistent answer.
    bool cachedStateCurrent();
    // The same without looking at the file: for a caller that looked very recently.
    bool trustCache();
    bool missed() const { return missed_; }
    const Header& header() const { return header_; }
    // Raised by every refresh that dropped the cache and by every commit.
    std::uint64_t generation() const { return generation_; }

    Result<PageRef> page(std::uint32_t offset);
    Status write(std::uint32_t offset, Page page);

    // A page for new keys: the head of the free list, else a new page at the end.
    Result<std::uint32_t> allocate();
    // Puts a page no key points to any more at the head of the free list.
    Status release(std::uint32_t offset);
    void setRoot(std::uint32_t offset) { header_.root = offset; }
    // Raises the update counter and writes the header: the end of one change.
    Status commit();
    // After a failed change: forget everything read or written under it.
    void invalidate();

    Status corrupt(const std::string& reason) const;
    const std::string& fileName() const { return file_.name(); }

private:
    bool sameState(const Header& fresh) const;
    Status checkOffset(std::uint32_t offset, const char* what) const;

    File& file_;
    Header header_;
    PageBytes headerBytes_{};  // as read, so that a commit keeps what it does not change
    bool haveHeader_ = false;
    bool cacheOnly_ = false;
    bool missed_ = false;
    std::uint64_t generation_ = 0;
    std::unordered_map<std::uint32_t, PageRef> cache_;
};

}  // namespace vldx::xbase::ntx
