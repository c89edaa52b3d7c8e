#include "xbase/ntx_builder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/runtime/files.h"
#include "platform/runtime/replacement.h"
#include "xbase/ntx_btree.h"
#include "xbase/ntx_header.h"
#include "xbase/ntx_page.h"

namespace vldx::xbase::ntx {

namespace {

// `rows` in tree order. Rows are sorted by their first eight bytes as one
// integer, and only rows that agree there by the rest: for most keys a
// comparison is then one integer comparison, not a byte compare. The rows are
// then gathered in that order, so that the pages are written from one
// sequential read.
EntryRows sorted(const EntryRows& rows)
{
    struct Sortable {
        std::uint64_t head;
        std::uint32_t row;
    };
    const std::size_t width = rows.width();
    const std::size_t headBytes = std::min<std::size_t>(width, 8);
    std::vector<Sortable> items(rows.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(rows.row(i));
        std::uint64_t head = 0;
        for (std::size_t b = 0; b < 8; ++b) head = (head << 8) | (b < headBytes ? bytes[b] : 0);
        items[i] = {head, static_cast<std::uint32_t>(i)};
    }
    std::sort(items.begin(), items.end(), [&](const Sortable& a, const Sortable& b) {
        if (a.head != b.head) return a.head < b.head;
        return std::memcmp(rows.row(a.row) + headBytes, rows.row(b.row) + headBytes, width - headBytes) < 0;
    });
    EntryRows out(rows.keySize());
    out.reserve(items.size());
    for (const Sortable& item : items) std::memcpy(out.add(0), rows.row(item.row), width);
    return out;
}

class TreeWriter {
public:
    // REQUIRES: `rows` in tree order.
    TreeWriter(const Header& header, const EntryRows& rows) : header_(header), rows_(rows), image_(kPageSize, '\0')
    {
        // Every page but the root holds at least about half the maximum keys.
        image_.reserve(kPageSize * (2 + 2 * rows_.size() / std::max<std::size_t>(1, header_.maxKeys)));
    }

    // Items a tree of `height` levels can hold, saturated well above any real count.
    std::size_t capacity(std::size_t height) const
    {
        std::size_t cap = 1;
        for (std::size_t i = 0; i < height && cap <= rows_.size(); ++i) cap *= std::size_t{header_.maxKeys} + 1;
        return cap - 1;
    }

    std::uint32_t writeTree()
    {
        std::size_t height = 1;
        while (capacity(height) < rows_.size()) ++height;
        return subtree(0, rows_.size(), height);
    }

    std::string take() { return std::move(image_); }

private:
    // Entries [lo, hi) as a subtree whose leaves are all `height` levels down,
    // with as few children per page as fit, so that pages are well filled.
    std::uint32_t subtree(std::size_t lo, std::size_t hi, std::size_t height)
    {
        Page page;
        if (height == 1) {
            for (std::size_t i = lo; i < hi; ++i) page.items.push_back(item(i, 0));
            return emit(page);
        }
        const std::size_t n = hi - lo;
        const std::size_t childSlots = capacity(height - 1) + 1;
        std::size_t k = std::max<std::size_t>(2, (n + 1 + childSlots - 1) / childSlots);
        k = std::min(k, n + 1);
        const std::size_t inChildren = n - (k - 1);
        std::size_t at = lo;
        for (std::size_t c = 0; c < k; ++c) {
            const std::size_t size = inChildren / k + (c < inChildren % k ? 1 : 0);
            const std::uint32_t child = subtree(at, at + size, height - 1);
            at += size;
            if (c + 1 < k) {
                page.items.push_back(item(at, child));
                ++at;
            } else {
                page.lastChild = child;
            }
        }
        return emit(page);
    }

    Item item(std::size_t i, std::uint32_t child) const
    {
        return Item{child, rows_.recno(i), std::string(rows_.key(i))};
    }

    std::uint32_t emit(const Page& page)
    {
        const auto offset = static_cast<std::uint32_t>(image_.size());
        const PageBytes bytes = encodePage(page, header_);
        image_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return offset;
    }

    const Header& header_;
    const EntryRows& rows_;
    std::string image_;
};

Status ioError(const std::string& name, const std::string& what)
{
    return Status::error(StatusCode::IoError, name, what + ": " + std::strerror(errno));
}

std::string tagOf(const std::string& fileName)
{
    std::string tag = fileName.substr(0, fileName.rfind('.'));
    if (tag.size() > kTagBytes - 2) tag.resize(kTagBytes - 2);
    for (char& c : tag) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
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

std::string buildIndexImage(const KeyExpression& expression, const std::string& tag, const EntryRows& rows)
{
    Header header = Header::forKeySize(expression.keySize(), expression.text(), tag);
    const EntryRows ordered = sorted(rows);
    TreeWriter writer(header, ordered);
    header.root = writer.writeTree();
    header.updateCounter = 1;
    std::string image = writer.take();
    const PageBytes head = encodeHeader(header);
    std::memcpy(image.data(), head.data(), head.size());
    return image;
}

Status writeIndexFile(const std::string& path, const KeyExpression& expression, const std::vector<NtxEntry>& entries)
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
    return writeIndexFile(path, expression, rows);
}

Status writeIndexFile(const std::string& path, const KeyExpression& expression, const EntryRows& rows)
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
    const std::string image = buildIndexImage(expression, tagOf(files::fileNameOf(target)), rows);

    // A rebuild killed half-way leaves its temporary file behind.
    files::removeStaleReplacements(target);
    files::Replacement out(target);
    if (!out.write(image) || !out.commit()) {
        errno = out.error();
        return ioError(name, "cannot write");
    }
    return Status::ok();
}

}  // namespace vldx::xbase::ntx
