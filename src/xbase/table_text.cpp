#include <cerrno>
#include <fcntl.h>

#include "platform/runtime/files.h"
#include "xbase/file_locks.h"
#include "xbase/settings.h"
#include "xbase/table.h"
#include "xbase/table_impl.h"

namespace vldx::xbase {
namespace {

constexpr std::size_t kChunk = 1 << 16;

}  // namespace

// Every record in record order, each field at full width, CR LF after each
// record and no end mark. The instance's position does not move.
Status Table::exportSdf(const std::string& path)
{
    Impl& m = *impl_;
    if (m.closed()) return m.note(m.closedStatus());
    if (Status s = m.flush(); !s) return m.note(s);
    if (Status s = m.file->refresh(); !s) return m.note(s);

    const std::string target = files::pathForCreate(files::directoryOf(path), files::fileNameOf(path));
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return m.note(osError(StatusCode::IoError, target, "cannot create", errno));
    UniqueFd out(fd);

    const bool hideDeleted = deletedHidden();
    std::string bytes(m.header().recordLength, ' ');
    std::string pending;
    std::uint64_t written = 0;
    const std::uint32_t count = m.file->recordCount();
    for (std::uint32_t recno = 1; recno <= count; ++recno) {
        if (Status s = m.file->read(recno, bytes.data()); !s) return m.note(s);
        if (hideDeleted && bytes[0] == kDeletedFlag) continue;
        pending.append(bytes, 1, std::string::npos);
        pending += "\r\n";
        if (pending.size() >= kChunk) {
            if (Status s = writeAt(fd, pending.data(), pending.size(), written, target); !s) return m.note(s);
            written += pending.size();
            pending.clear();
        }
    }
    if (Status s = writeAt(fd, pending.data(), pending.size(), written, target); !s) return m.note(s);
    return m.note(Status::ok());
}

// Each line becomes one record whose first field holds the line's bytes as they
// are, cut at the field's width. LF and CR LF end a line; a last line without an
// end counts. The instance stands on the last record added.
Status Table::importLines(const std::string& path)
{
    Impl& m = *impl_;
    if (Status s = m.checkWritable(); !s) return m.note(s);
    if (Status s = m.flush(); !s) return m.note(s);
    if (!m.fileLocked && heldByOther(m.fd.get(), LockByte::File, LockMode::Write))
        return m.note(Status::error(StatusCode::InUse, m.path, "the file is locked by another user"));
    const auto source = files::find(path);
    if (!source) return m.note(Status::error(StatusCode::NotFound, path, "no such text file"));
    auto in = openFile(*source, false);
    if (!in) return m.note(in.status());

    const std::size_t width = static_cast<std::size_t>(m.header().fields[0].length);
    const std::size_t offset = m.header().offsets[0];
    const std::string blank(m.header().recordLength, ' ');
    std::string record = blank;
    std::string line;
    bool open = false;  // a line has started that no end has closed yet
    std::uint32_t last = 0;

    auto addLine = [&]() -> Status {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        record = blank;
        record.replace(offset, std::min(width, line.size()), line, 0, std::min(width, line.size()));
        auto recno = m.file->append(record, !m.options.shared);
        if (!recno) return recno.status();
        last = *recno;
        line.clear();
        open = false;
        return Status::ok();
    };

    std::string chunk(kChunk, '\0');
    std::uint64_t at = 0;
    for (;;) {
        std::size_t got = 0;
        if (Status s = readSomeAt(in->get(), chunk.data(), chunk.size(), at, &got, *source); !s) return m.note(s);
        if (got == 0) break;
        at += got;
        for (std::size_t i = 0; i < got; ++i) {
            if (chunk[i] == '\n') {
                if (Status s = addLine(); !s) return m.note(s);
                continue;
            }
            open = true;
            // Only the field's width (and a CR that may end the line) is worth keeping.
            if (line.size() <= width) line.push_back(chunk[i]);
        }
    }
    if (open) {
        if (Status s = addLine(); !s) return m.note(s);
    }
    if (last == 0) return m.note(Status::ok());
    return m.note(goTo(last));
}

}  // namespace vldx::xbase
