#include "platform/runtime/files.h"
#include "xbase/file_locks.h"
#include "xbase/table.h"
#include "xbase/table_impl.h"

namespace vldx::xbase {
namespace {

constexpr std::size_t kChunk = 1 << 16;

}  // namespace

// Each line becomes one record whose first field holds the line's bytes as they
// are, cut at the field's width. LF and CR LF end a line; a last line without an
// end counts. The instance stands on the last record added.
Status Table::importLines(const std::string& path)
{
    const ActionWaits waits;
    Impl& m = *impl_;
    if (Status s = m.checkChange(); !s) return m.note(s);
    if (Status s = m.flush(); !s) return m.note(s);
    if (!m.fileLocked && heldByOther(m.fd.get(), LockByte::File, LockMode::Write))
        return m.note(Status::error(StatusCode::InUse, m.path, "the file is locked by another user"));
    // The file as the user spelled it where there is one: another spelling
    // beside it is another file. Only a name found nowhere is matched
    // without regard to case.
    std::string source = path;
    auto in = openFile(source, false);
    if (!in && in.status().code() == StatusCode::NotFound) {
        const auto found = files::find(path);
        if (!found) return m.note(Status::error(StatusCode::NotFound, path, "no such text file"));
        source = *found;
        in = openFile(source, false);
    }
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
        auto recno = m.unit().append(record, m.hold());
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
        if (Status s = readSomeAt(m.file().files(), in->get(), chunk.data(), chunk.size(), at, &got, source); !s)
            return m.note(s);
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
