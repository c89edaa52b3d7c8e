#include <algorithm>
#include <cstring>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/runtime/files.h"
#include "xbase/file_io.h"
#include "xbase/file_locks.h"
#include "xbase/ntx_builder.h"
#include "xbase/ntx_header.h"
#include "xbase/table.h"
#include "xbase/table_impl.h"

namespace vldx::xbase {
namespace {

bool hasExtension(const std::string& name) { return name.find('.') != std::string::npos; }

// A build's rows and sort buffers are large and gone once it ends; the
// allocator would otherwise keep their pages for the rest of the program.
void releaseFreedMemory()
{
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
}

}  // namespace

Status Table::attachIndex(const std::string& path)
{
    const ActionWaits waits;
    Impl& m = *impl_;
    if (m.closed()) return m.note(m.closedStatus());
    // An index belongs beside the table that was actually opened, not wherever
    // the search path would find a file of that name.
    std::string name = files::fileNameOf(path);
    if (!hasExtension(name)) name += ".ntx";
    const std::string dir = path.find('/') != std::string::npos ? files::directoryOf(path) : files::directoryOf(m.path);
    const auto found = files::findInDir(dir, name);
    if (!found) return m.note(Status::error(StatusCode::NotFound, files::join(dir, name), "no such index file"));
    for (const std::string& attached : m.orders)
        if (attached == *found) return m.note(Status::ok());
    // A record this instance appended has no keys until it is first written.
    if (Status s = m.unit().attachIndex(*found, m.options.readOnly, &m); !s) return m.note(s);
    m.orders.push_back(*found);
    return m.note(Status::ok());
}

Status Table::createIndex(const std::string& baseName, std::string_view keyExpression, Progress* progress)
{
    const ActionWaits waits;
    Impl& m = *impl_;
    if (Status s = m.checkWritable(); !s) return m.note(s);
    if (Status s = m.flush(); !s) return m.note(s);
    if (Status s = m.unit().writeHeld(); !s) return m.note(s);
    const auto& fields = m.header().fields;
    auto expression = KeyExpression::parse(keyExpression, fields);
    if (!expression) return m.note(expression.status());
    const std::string target = files::pathForCreate(files::directoryOf(m.path), files::fileNameOf(baseName) + ".ntx");

    // A program that has the table open may have this index open too; replacing
    // the file under it would leave it on a copy that no longer exists.
    if (Status s = m.file().excludeOtherProcesses(); !s) return m.note(s);
    struct Readmit {
        SharedFile& file;
        ~Readmit() { file.readmitOtherProcesses(); }
    } readmit{m.file()};
    // Nor may another program have the table or the index open: one of the
    // family would go on with the old file, or be rebuilding it itself.
    // Shared again once the new file is in place, or the old one stays.
    if (Status s = m.file().marks().makeExclusive(); !s) return m.note(s);
    SharedAgain tableShared(&m.file().marks());
    NtxIndex* openHere = m.unit().index(target);
    if (openHere) {
        if (Status s = openHere->marks().makeExclusive(); !s) return m.note(s);
    }
    SharedAgain indexShared(openHere ? &openHere->marks() : nullptr);
    UniqueFd oldIndex;  // the file replaced, where this process has not opened it
    ShareMarks oldMarks;
    if (!openHere) {
        if (auto old = openFile(target, true)) {
            oldIndex = std::move(*old);
            if (Status s = oldMarks.take(m.file().files(), oldIndex.get(), target, files::fileNameOf(target), true); !s)
                return m.note(s);
        }
    }

    // The records built from are every record the file holds, and the header
    // counts them all from now on, as after an append.
    if (Status s = m.file().countEveryRecord(); !s) return m.note(s);
    const Status built = [&] {
        const std::uint32_t count = m.file().recordCount();
        ntx::EntryRows rows(expression->keySize());
        rows.reserve(count);
        const std::size_t length = m.header().recordLength;
        const std::uint32_t perBlock = static_cast<std::uint32_t>(std::max<std::size_t>(1, (64 * 1024) / length));
        std::string block(std::size_t{perBlock} * length, ' ');
        std::string key;
        const std::uint64_t total = std::uint64_t{count} * 2;
        for (std::uint32_t first = 1; first <= count; first += perBlock) {
            const std::uint32_t n = std::min(perBlock, count - first + 1);
            if (Status s = m.file().readRecords(first, n, block.data()); !s) return s;
            for (std::uint32_t i = 0; i < n; ++i) {
                expression->evaluate(std::string_view(block.data() + std::size_t{i} * length, length), key);
                key.resize(rows.keySize(), ' ');  // a guard: the expression gives exactly that many
                std::memcpy(rows.add(first + i), key.data(), rows.keySize());
            }
            if (progress && !progress->advance(first + n - 1, total))
                return Status::error(StatusCode::Stopped, files::fileNameOf(target), "stopped before it was complete");
        }
        return ntx::writeIndexFile(target, *expression, rows, m.file().files(), progress, count);
    }();
    releaseFreedMemory();
    indexShared.now();
    tableShared.now();
    oldIndex.reset();
    if (!built) return m.note(built);
    auto rebuilt = NtxIndex::open(target, fields, false, m.file().files());
    if (!rebuilt) return m.note(rebuilt.status());

    bool attached = false;
    for (const std::string& p : m.orders) attached = attached || p == target;
    // Instances of this process that attached the file find the new one at their next move.
    m.unit().replaceIndex(target, std::move(*rebuilt));
    m.shared->indexRebuilt(target);
    if (!attached) {
        if (Status s = m.unit().attachIndex(target, false); !s) return m.note(s);
    }
    if (!attached) m.orders.push_back(target);
    if (!m.eof && m.order > 0) m.place.key = m.currentKey();
    return m.note(Status::ok());
}

std::string Table::orderKey(int order) const
{
    const NtxIndex* index = impl_->orderIndex(order);
    return index ? index->expression().text() : std::string();
}

bool Table::orderKeyIs(int order, std::string_view expression) const
{
    const NtxIndex* index = impl_->orderIndex(order);
    if (!index) return false;
    auto wanted = KeyExpression::parse(expression, impl_->header().fields);
    return wanted && wanted->sameKeyAs(index->expression());
}

std::string Table::otherIndexKind(const std::string& path)
{
    const auto found = files::find(path);
    if (!found) return {};
    auto fd = openFile(*found, false);
    ntx::PageBytes page;
    std::size_t got = 0;
    if (!fd || systemFiles().read(fd->get(), *found, page.data(), page.size(), 0, &got) != 0 || got != page.size())
        return {};
    ntx::Header header;
    std::string reason;
    if (!ntx::decodeHeader(page, header, reason)) return {};
    return ntx::kindWords(header);
}

}  // namespace vldx::xbase
