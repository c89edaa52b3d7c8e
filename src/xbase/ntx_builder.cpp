#include "xbase/ntx_builder.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <functional>

#include "platform/runtime/files.h"
#include "platform/runtime/replacement.h"
#include "platform/runtime/text.h"
#include "xbase/file_io.h"
#include "xbase/ntx_btree.h"
#include "xbase/ntx_header.h"
#include "xbase/ntx_page.h"

namespace vldx::xbase::ntx {

namespace {

// The rows in tree order, as positions in `rows`. Rows are put in order of
// their first eight bytes as one integer by a radix sort (a pass per byte,
// skipping bytes that all rows share), and rows that agree there are then
// ordered by the rest of their bytes: for most keys no bytes are compared at all.
std::vector<std::uint32_t> treeOrder(const EntryRows& rows)
{
    struct Sortable {
        std::uint64_t head;
        std::uint32_t row;
    };
    const std::size_t n = rows.size();
    const std::size_t width = rows.width();
    const std::size_t headBytes = std::min<std::size_t>(width, 8);
    std::vector<Sortable> items(n);
    std::array<std::array<std::uint32_t, 256>, 8> counts{};
    for (std::size_t i = 0; i < n; ++i) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(rows.row(i));
        std::uint64_t head = 0;
        for (std::size_t b = 0; b < 8; ++b) head = (head << 8) | (b < headBytes ? bytes[b] : 0);
        items[i] = {head, static_cast<std::uint32_t>(i)};
        for (std::size_t d = 0; d < 8; ++d) ++counts[d][(head >> (8 * d)) & 0xFF];
    }
    {
        std::vector<Sortable> spare(n);
        for (std::size_t d = 0; d < 8 && n > 1; ++d) {
            std::array<std::uint32_t, 256>& count = counts[d];
            if (count[(items[0].head >> (8 * d)) & 0xFF] == n) continue;
            std::uint32_t at = 0;
            for (std::uint32_t& c : count) {
                const std::uint32_t here = c;
                c = at;
                at += here;
            }
            for (const Sortable& item : items) spare[count[(item.head >> (8 * d)) & 0xFF]++] = item;
            items.swap(spare);
        }
    }
    if (width > headBytes) {
        for (std::size_t lo = 0; lo < n;) {
            std::size_t hi = lo + 1;
            while (hi < n && items[hi].head == items[lo].head) ++hi;
            if (hi - lo > 1) {
                std::sort(items.begin() + static_cast<std::ptrdiff_t>(lo),
                          items.begin() + static_cast<std::ptrdiff_t>(hi), [&](const Sortable& a, const Sortable& b) {
                              return std::memcmp(rows.row(a.row) + headBytes, rows.row(b.row) + headBytes,
                                                 width - headBytes) < 0;
                          });
            }
            lo = hi;
        }
    }
    std::vector<std::uint32_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = items[i].row;
    return order;
}

[[maybe_unused]] bool inTreeOrder(const EntryRows& rows, const std::vector<std::uint32_t>& order)
{
    if (order.size() != rows.size()) return false;
    for (std::size_t i = 1; i < order.size(); ++i)
        if (std::memcmp(rows.row(order[i - 1]), rows.row(order[i]), rows.width()) > 0) return false;
    return true;
}

// Writes the tree bottom-up into pages handed to `out` in the order of their
// offsets, the first one at offset kPageSize (the header's page is left to the caller).
class TreeWriter {
public:
    using Sink = std::function<bool(const char* bytes, std::size_t size)>;

    // REQUIRES: `order` puts `rows` in tree order. `progress` hears `before`
    // plus the entries placed at each buffer's write.
    TreeWriter(const Header& header, const EntryRows& rows, const std::vector<std::uint32_t>& order, Sink out,
               Progress* progress, std::uint64_t before)
        : header_(header), rows_(rows), order_(order), out_(std::move(out)), progress_(progress), before_(before)
    {
        assert(inTreeOrder(rows, order));
        buffer_.reserve(kBufferBytes + kPageSize);
    }

    // Items a tree of `height` levels can hold, saturated well above any real count.
    std::size_t capacity(std::size_t height) const
    {
        if (height == 1) return header_.maxKeys;  // a lone leaf, the root, is filled up
        std::size_t cap = leafKeys();
        for (std::size_t i = 1; i < height && cap <= order_.size(); ++i)
            cap = (cap + 1) * (std::size_t{header_.maxKeys} + 1) - 1;
        return cap;
    }

    bool stopped() const { return stopped_; }

    // The root's offset; false when the sink refused bytes or the progress asked to stop.
    bool writeTree(std::uint32_t* root)
    {
        std::size_t height = 1;
        while (capacity(height) < order_.size()) ++height;
        *root = subtree(0, order_.size(), height);
        return flush() && ok_;
    }

private:
    static constexpr std::size_t kBufferBytes = 256 * 1024;

    // Keys a leaf below the root is built with: a few slots stay free, so that
    // the keys added after a build do not split nearly every leaf they reach,
    // each split being a change of several pages. Leaves of no more than
    // half the maximum would leave too few keys to give every page of the
    // levels above one: pages of two keys are built full.
    std::size_t leafKeys() const
    {
        const std::size_t spare = std::max<std::size_t>(1, header_.maxKeys / 16);
        return std::max<std::size_t>(header_.maxKeys - spare, header_.maxKeys / 2 + 1);
    }

    // Entries [lo, hi) as a subtree whose leaves are all `height` levels down,
    // with as few children per page as fit, so that pages are well filled.
    std::uint32_t subtree(std::size_t lo, std::size_t hi, std::size_t height)
    {
        if (height == 1) {
            PageBytes bytes{};
            const std::size_t base = layOutSlots(bytes, hi - lo, header_);
            for (std::size_t i = lo; i < hi; ++i) putItem(bytes, base + (i - lo) * header_.itemSize, i, 0);
            return emit(bytes);  // a leaf's last child is 0, as the page starts
        }
        const std::size_t n = hi - lo;
        const std::size_t childSlots = (height == 2 ? leafKeys() : capacity(height - 1)) + 1;
        std::size_t k = std::max<std::size_t>(2, (n + 1 + childSlots - 1) / childSlots);
        k = std::min(k, n + 1);
        const std::size_t inChildren = n - (k - 1);
        std::vector<std::uint32_t> children;
        std::vector<std::size_t> separators;
        children.reserve(k);
        separators.reserve(k - 1);
        std::size_t at = lo;
        for (std::size_t c = 0; c < k; ++c) {
            const std::size_t size = inChildren / k + (c < inChildren % k ? 1 : 0);
            children.push_back(subtree(at, at + size, height - 1));
            at += size;
            if (c + 1 < k) separators.push_back(at++);
        }
        PageBytes bytes{};
        const std::size_t base = layOutSlots(bytes, separators.size(), header_);
        for (std::size_t i = 0; i < separators.size(); ++i)
            putItem(bytes, base + i * header_.itemSize, separators[i], children[i]);
        put32(&bytes[base + separators.size() * header_.itemSize], children.back());
        return emit(bytes);
    }

    void putItem(PageBytes& bytes, std::size_t slot, std::size_t i, std::uint32_t child)
    {
        const std::uint32_t row = order_[i];
        put32(&bytes[slot], child);
        put32(&bytes[slot + 4], rows_.recno(row));
        std::memcpy(&bytes[slot + 8], rows_.row(row), rows_.keySize());
        ++placed_;
    }

    std::uint32_t emit(const PageBytes& bytes)
    {
        const auto offset = static_cast<std::uint32_t>(kPageSize + written_ + buffer_.size());
        buffer_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (buffer_.size() >= kBufferBytes) ok_ = flush() && ok_;
        return offset;
    }

    bool flush()
    {
        if (buffer_.empty()) return true;
        if (progress_ && !stopped_ && !progress_->advance(before_ + placed_, before_ + order_.size())) stopped_ = true;
        if (stopped_) return false;
        const bool done = out_(buffer_.data(), buffer_.size());
        written_ += buffer_.size();
        buffer_.clear();
        return done;
    }

    const Header& header_;
    const EntryRows& rows_;
    const std::vector<std::uint32_t>& order_;
    Sink out_;
    Progress* progress_;
    std::uint64_t before_;
    std::string buffer_;
    std::uint64_t written_ = 0;
    std::size_t placed_ = 0;
    bool ok_ = true;
    bool stopped_ = false;
};

// Writes the pages of `rows` to `out` after a placeholder for the header page,
// and gives the header, its root set. `stopped` tells a stop from a failed write.
Header writeTree(const KeyExpression& expression, const std::string& tag, const EntryRows& rows,
                 const TreeWriter::Sink& out, bool* ok, Progress* progress, std::uint64_t before, bool* stopped)
{
    Header header = Header::forKeySize(expression.keySize(), expression.text(), tag);
    header.updateCounter = 1;
    const std::string placeholder(kPageSize, '\0');
    *ok = out(placeholder.data(), placeholder.size());
    if (!*ok) return header;
    const std::vector<std::uint32_t> order = treeOrder(rows);
    TreeWriter writer(header, rows, order, out, progress, before);
    *ok = writer.writeTree(&header.root);
    *stopped = writer.stopped();
    header.entriesKnown = true;
    header.entries = static_cast<std::uint32_t>(rows.size());
    return header;
}

Status ioError(const std::string& name, const std::string& what)
{
    return Status::error(StatusCode::IoError, name, what + ": " + errorText(errno));
}

std::string tagOf(const std::string& fileName)
{
    std::string tag = fileName.substr(0, fileName.rfind('.'));
    if (tag.size() > kTagBytes - 2) tag.resize(kTagBytes - 2);
    for (char& c : tag) c = text::upperAscii(c);
    return tag;
}

}  // namespace

char* EntryRows::add(std::uint32_t recno)
{
    const std::size_t at = bytes_.size();
    bytes_.resize(at + width());
    char* row = bytes_.data() + at;
    for (int i = 0; i < 4; ++i) row[keySize_ + static_cast<std::size_t>(i)] = static_cast<char>(recno >> (24 - 8 * i));
    return row;
}

std::uint32_t EntryRows::recno(std::size_t i) const
{
    const auto* p = reinterpret_cast<const unsigned char*>(row(i) + keySize_);
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

Status writeIndexFile(const std::string& path, const KeyExpression& expression, const std::vector<NtxEntry>& entries,
                      FileAccess& files)
{
    EntryRows rows(expression.keySize());
    rows.reserve(entries.size());
    for (const NtxEntry& e : entries) {
        if (e.key.size() != expression.keySize())
            return Status::error(StatusCode::InvalidArgument, files::fileNameOf(path),
                                 "key of " + std::to_string(e.key.size()) + " bytes for record " +
                                     std::to_string(e.recno) + ", the expression gives " +
                                     std::to_string(expression.keySize()));
        std::memcpy(rows.add(e.recno), e.key.data(), e.key.size());
    }
    return writeIndexFile(path, expression, rows, files);
}

Status writeIndexFile(const std::string& path, const KeyExpression& expression, const EntryRows& rows,
                      FileAccess& files, Progress* progress, std::uint64_t before)
{
    const std::string dir = files::directoryOf(path);
    const std::string name = files::fileNameOf(path);
    if (expression.text().size() >= kExpressionBytes)
        return Status::error(StatusCode::InvalidArgument, name, "key expression longer than an index header holds");
    if (rows.keySize() != expression.keySize())
        return Status::error(StatusCode::InvalidArgument, name,
                             "keys of " + std::to_string(rows.keySize()) + " bytes, the expression gives " +
                                 std::to_string(expression.keySize()));
    const std::string target = files::pathForCreate(dir, name);

    files::Replacement out(target);
    // The pages go out as they are made; the header, which names the root, last.
    bool ok = false;
    bool stopped = false;
    const Header header = writeTree(
        expression, tagOf(files::fileNameOf(target)), rows,
        [&](const char* bytes, std::size_t size) {
            return out.write({bytes, size});
        },
        &ok, progress, before, &stopped);
    if (stopped) return Status::error(StatusCode::Stopped, name, "stopped before it was complete");
    if (ok) {
        const PageBytes head = encodeHeader(header);
        if (Status s = writeAt(files, out.fd(), head.data(), head.size(), 0, target); !s) return s;
        if (const int err = files.sync(out.fd(), target))
            return osError(StatusCode::IoError, name, "cannot write", err);
    }
    if (!ok || !out.commit()) {
        errno = out.error();
        return ioError(name, "cannot write");
    }
    return Status::ok();
}

}  // namespace vldx::xbase::ntx
