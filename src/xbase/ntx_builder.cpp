#include "xbase/ntx_builder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/runtime/files.h"
#include "xbase/ntx_btree.h"
#include "xbase/ntx_header.h"
#include "xbase/ntx_page.h"

namespace vldx::xbase::ntx {

namespace {

class TreeWriter {
public:
    TreeWriter(const Header& header, const std::vector<NtxEntry>& entries)
        : header_(header), entries_(entries), image_(kPageSize, '\0')
    {
    }

    // Items a tree of `height` levels can hold, saturated well above any real count.
    std::size_t capacity(std::size_t height) const
    {
        std::size_t cap = 1;
        for (std::size_t i = 0; i < height && cap <= entries_.size(); ++i) cap *= std::size_t{header_.maxKeys} + 1;
        return cap - 1;
    }

    std::uint32_t writeTree()
    {
        std::size_t height = 1;
        while (capacity(height) < entries_.size()) ++height;
        return subtree(0, entries_.size(), height);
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

    Item item(std::size_t i, std::uint32_t child) const { return Item{child, entries_[i].recno, entries_[i].key}; }

    std::uint32_t emit(const Page& page)
    {
        const auto offset = static_cast<std::uint32_t>(image_.size());
        const PageBytes bytes = encodePage(page, header_);
        image_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return offset;
    }

    const Header& header_;
    const std::vector<NtxEntry>& entries_;
    std::string image_;
};

Status ioError(const std::string& name, const std::string& what)
{
    return Status::error(StatusCode::IoError, name, what + ": " + std::strerror(errno));
}

bool writeAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

std::string tagOf(const std::string& fileName)
{
    std::string tag = fileName.substr(0, fileName.rfind('.'));
    if (tag.size() > kTagBytes - 2) tag.resize(kTagBytes - 2);
    for (char& c : tag) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return tag;
}

}  // namespace

std::string buildIndexImage(const KeyExpression& expression, const std::string& tag, std::vector<NtxEntry> entries)
{
    std::sort(entries.begin(), entries.end(), [](const NtxEntry& a, const NtxEntry& b) {
        const int c = compare(Item{0, a.recno, a.key}, b.key, b.recno);
        return c < 0;
    });
    Header header = Header::forKeySize(expression.keySize(), expression.text(), tag);
    TreeWriter writer(header, entries);
    header.root = writer.writeTree();
    header.updateCounter = 1;
    std::string image = writer.take();
    const PageBytes head = encodeHeader(header);
    std::memcpy(image.data(), head.data(), head.size());
    return image;
}

Status writeIndexFile(const std::string& path, const KeyExpression& expression, std::vector<NtxEntry> entries)
{
    const std::string dir = files::directoryOf(path);
    const std::string name = files::fileNameOf(path);
    if (expression.text().size() >= kExpressionBytes)
        return Status::error(StatusCode::InvalidArgument, name, "key expression longer than an index header holds");
    for (const NtxEntry& e : entries)
        if (e.key.size() != expression.keySize())
            return Status::error(StatusCode::InvalidArgument, name,
                                 "key of " + std::to_string(e.key.size()) + " bytes for record " +
                                     std::to_string(e.recno) + ", the expression gives " +
                                     std::to_string(expression.keySize()));
    const std::string target = files::pathForCreate(dir, name);
    const std::string image = buildIndexImage(expression, tagOf(files::fileNameOf(target)), std::move(entries));

    std::string temp = files::join(dir, "." + name + ".XXXXXX");
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return ioError(name, "cannot create a temporary file");
    // mkstemp makes the file private; an index is as readable as the table beside it.
    struct stat st {};
    (void)::fchmod(fd, ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
    const bool written = writeAll(fd, image) && ::fsync(fd) == 0;
    const int writeErrno = errno;
    if (::close(fd) != 0 || !written) {
        errno = written ? errno : writeErrno;
        Status s = ioError(name, "cannot write");
        ::unlink(temp.c_str());
        return s;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        Status s = ioError(name, "cannot replace the index file");
        ::unlink(temp.c_str());
        return s;
    }
    return Status::ok();
}

}  // namespace vldx::xbase::ntx
