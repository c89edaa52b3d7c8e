#include "xbase/ntx_journal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/runtime/files.h"
#include "xbase/file_io.h"
#include "xbase/ntx_file.h"

namespace vldx::xbase::ntx {

namespace {

constexpr char kMagic[8] = {'N', 'T', 'X', 'U', 'N', 'D', 'O', '3'};
// Without what the change leaves, as journals were before it was kept.
constexpr char kMagicBefore[8] = {'N', 'T', 'X', 'U', 'N', 'D', 'O', '2'};
constexpr std::size_t kWrittenItem = 4 + 2 * kPageParts;

// Tells a whole journal from one cut short or overwritten in part; eight
// bytes a step, as a journal never leaves the machine that wrote it.
std::uint64_t checksum(std::string_view bytes)
{
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ bytes.size();
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + i, 8);
        h = (h ^ word) * 0x100000001B3ull;
        h ^= h >> 29;
    }
    for (; i < bytes.size(); ++i) h = (h ^ static_cast<unsigned char>(bytes[i])) * 0x100000001B3ull;
    return h;
}

void append32(std::string& out, std::uint32_t v)
{
    unsigned char b[4];
    put32(b, v);
    out.append(reinterpret_cast<const char*>(b), 4);
}

void append64(std::string& out, std::uint64_t v)
{
    append32(out, static_cast<std::uint32_t>(v));
    append32(out, static_cast<std::uint32_t>(v >> 32));
}

std::uint64_t get64(const unsigned char* p) { return std::uint64_t{get32(p)} | (std::uint64_t{get32(p + 4)} << 32); }

const unsigned char* bytesAt(const std::string& s, std::size_t at)
{
    return reinterpret_cast<const unsigned char*>(s.data() + at);
}

// A prefix of one and the rest of the other: what a write of `a` over `b`
// cut anywhere leaves, or of `b` over `a`.
bool eitherCut(const unsigned char* now, const unsigned char* a, const unsigned char* b, std::size_t size)
{
    const auto cutOf = [&](const unsigned char* first, const unsigned char* rest) {
        std::size_t i = 0;
        while (i < size && now[i] == first[i]) ++i;
        return std::equal(now + i, now + size, rest + i);
    };
    return cutOf(a, b) || cutOf(b, a);
}

// Whether every page of the journal's change, and the header's root and free
// list, is as before the change, as the change leaves it, or as a write of
// ours cut short leaves it. Anything else is another program's change made
// since, which a 16-bit counter come round to ours hides from the header.
Result<bool> isOursAlone(File& file, const PageBytes& header, const Journal& journal, std::uint64_t size)
{
    unsigned char after[8];
    put32(after, journal.root);
    put32(after + 4, journal.freeList);
    // Bytes 4-11: the root and the free list, as the marked header keeps them from before.
    if (!eitherCut(&header[4], after, &journal.header[4], sizeof after)) return false;
    const PageBytes none{};
    for (const auto& [offset, written] : journal.written) {
        if (offset >= size) continue;  // an added page never reached
        const auto was = std::find_if(journal.pages.begin(), journal.pages.end(),
                                      [offset = offset](const auto& p) { return p.first == offset; });
        // What lies past the end of a file is read as zeros, as is an added page's "before".
        PageBytes page{};
        std::size_t got = 0;
        if (Status s = file.read(offset, page.data(), page.size(), got); !s) return s;
        if (!mayBeCutShort(page, written, partChecks(was != journal.pages.end() ? was->second : none))) return false;
    }
    return true;
}

}  // namespace

std::string journalPath(const std::string& indexPath)
{
    const std::string name = files::fileNameOf(indexPath);
    return indexPath.substr(0, indexPath.size() - name.size()) + "." + name + ".undo";
}

Status writeJournal(FileAccess& files, UniqueFd& fd, const std::string& path, const Journal& journal)
{
    std::string out(journal.afterKnown ? kMagic : kMagicBefore, sizeof kMagic);
    append64(out, journal.fileSize);
    append64(out, journal.endSize);
    append32(out, static_cast<std::uint32_t>(journal.pages.size()));
    out.append(reinterpret_cast<const char*>(journal.header.data()), kPageSize);
    for (const auto& [offset, bytes] : journal.pages) {
        append32(out, offset);
        out.append(reinterpret_cast<const char*>(bytes.data()), kPageSize);
    }
    if (journal.afterKnown) {
        append32(out, journal.root);
        append32(out, journal.freeList);
        append32(out, static_cast<std::uint32_t>(journal.written.size()));
        for (const auto& [offset, checks] : journal.written) {
            append32(out, offset);
            for (const std::uint16_t check : checks) {
                unsigned char b[2];
                put16(b, check);
                out.append(reinterpret_cast<const char*>(b), 2);
            }
        }
    }
    append64(out, checksum(out));

    const std::string name = files::fileNameOf(path);
    struct stat st {};
    if (fd.valid() && (::fstat(fd.get(), &st) != 0 || st.st_nlink == 0)) fd.reset();
    if (!fd.valid()) {
        int err = files.create(path, &fd);
        // Another user's journal may be theirs alone to write. It holds no
        // change now, under the index's lock: it goes, and the user that kept
        // it open makes it anew, as after any removal.
        if ((err == EACCES || err == EPERM) && files.remove(path) == 0) err = files.create(path, &fd);
        if (err) return osError(StatusCode::IoError, name, "cannot write the journal of an index change", err);
    }
    return writeAt(files, fd.get(), out.data(), out.size(), 0, name);
}

Result<Journal> readJournal(FileAccess& files, const std::string& path)
{
    const std::string name = files::fileNameOf(path);
    auto fd = openFile(path, false);
    if (!fd) {
        const Status& s = fd.status();
        return s.code() == StatusCode::NotFound
                   ? Status::error(StatusCode::NotFound, name, "no journal")
                   : Status::error(s.code(), name, "cannot read the journal: " + s.reason());
    }
    auto size = fileSize(files, fd->get(), name);
    if (!size) return size.status();
    const auto damaged = [&] { return Status::error(StatusCode::Corrupt, name, "journal cut short or damaged"); };
    constexpr std::size_t kLead = sizeof kMagic + 8 + 8 + 4;
    if (*size < kLead + kPageSize + 8) return damaged();
    // Small enough to read whole: one change's pages.
    std::string in(*size, '\0');
    if (Status s = readAt(files, fd->get(), in.data(), in.size(), 0, name); !s) return s;
    const bool afterKnown = std::memcmp(in.data(), kMagic, sizeof kMagic) == 0;
    if (!afterKnown && std::memcmp(in.data(), kMagicBefore, sizeof kMagicBefore) != 0) return damaged();
    const std::uint32_t count = get32(bytesAt(in, sizeof kMagic + 16));
    std::uint64_t length = kLead + kPageSize + std::uint64_t{count} * (4 + kPageSize);
    std::uint32_t written = 0;
    if (afterKnown) {
        if (in.size() < length + 12) return damaged();
        written = get32(bytesAt(in, length + 8));
        length += 12 + std::uint64_t{written} * kWrittenItem;
    }
    length += 8;
    if (in.size() < length) return damaged();
    if (get64(bytesAt(in, length - 8)) != checksum(std::string_view(in).substr(0, length - 8))) return damaged();
    Journal j;
    j.fileSize = get64(bytesAt(in, sizeof kMagic));
    j.endSize = get64(bytesAt(in, sizeof kMagic + 8));
    std::memcpy(j.header.data(), in.data() + kLead, kPageSize);
    std::size_t at = kLead + kPageSize;
    for (std::size_t i = 0; i < count; ++i, at += 4 + kPageSize) {
        PageBytes page;
        std::memcpy(page.data(), in.data() + at + 4, kPageSize);
        j.pages.emplace_back(get32(bytesAt(in, at)), page);
    }
    if (afterKnown) {
        j.afterKnown = true;
        j.root = get32(bytesAt(in, at));
        j.freeList = get32(bytesAt(in, at + 4));
        at += 12;
        for (std::size_t i = 0; i < written; ++i, at += kWrittenItem) {
            PartChecks checks{};
            for (std::size_t p = 0; p < kPageParts; ++p) checks[p] = get16(bytesAt(in, at + 4 + 2 * p));
            j.written.emplace_back(get32(bytesAt(in, at)), checks);
        }
    }
    return j;
}

void removeJournal(FileAccess& files, const std::string& path) { (void)files.remove(path); }

Status undoInterruptedChange(FileAccess& files, const std::string& indexPath)
{
    File file;
    if (Status s = file.open(indexPath, false, files); !s)
        return Status::error(s.code(), s.file(),
                             "a change to this index was interrupted and cannot be undone: " + s.reason());
    FileLock lock(file, true);
    if (!lock.status()) return lock.status();
    PageBytes bytes;
    if (Status s = file.readPage(0, bytes); !s) return s;
    Header now;
    std::string reason;
    if (!decodeHeader(bytes, now, reason)) return Status::error(StatusCode::Corrupt, file.name(), reason);
    if (!now.changing) return Status::ok();  // undone by another user meanwhile

    const auto rebuild = [&](const std::string& why) {
        return Status::error(StatusCode::Corrupt, file.name(),
                             "a change to this index failed or was cut short, and " + why +
                                 "; the index must be rebuilt");
    };
    // Its bytes 0-11 over our mark: that program read the header while our
    // change was under way, or after one was cut short; which, none can tell.
    const auto changedElsewhere = [&] {
        return Status::error(StatusCode::Corrupt, file.name(),
                             "another program changed this index while it bore the mark of a change made here; the "
                             "index must be rebuilt");
    };
    if (now.changedElsewhere) return changedElsewhere();
    const std::string path = journalPath(file.path());
    auto journal = readJournal(files, path);
    Header before;
    // The mark raises the change count by one from the state the journal keeps;
    // a mark with no such journal is that of a change that failed and could
    // not be put back.
    if (!journal || !decodeHeader(journal->header, before, reason) || before.changeCount + 1 != now.changeCount)
        return rebuild("no whole journal of it is left");
    std::uint64_t size = 0;
    if (Status s = file.size(size); !s) return s;
    if (size > journal->endSize) return rebuild("the file grew past that change's pages since");
    if (journal->afterKnown) {
        auto ours = isOursAlone(file, bytes, *journal, size);
        if (!ours) return ours.status();
        if (!*ours) return changedElsewhere();
    }
    for (const auto& [offset, page] : journal->pages) {
        if (offset == 0 || offset % kPageSize != 0 || offset >= journal->fileSize)
            return Status::error(StatusCode::Corrupt, files::fileNameOf(path),
                                 "journal names page " + std::to_string(offset));
        if (Status s = file.writePage(offset, page); !s) return s;
    }
    if (size > journal->fileSize)
        if (Status s = file.truncate(journal->fileSize); !s) return s;
    // Counters move on from the marked header, so that every cache of the
    // pages the change touched is dropped.
    before.updateCounter = static_cast<std::uint16_t>(now.updateCounter + 1);
    before.changeCount = now.changeCount + 1;
    before.changing = false;
    patchHeader(journal->header, before);
    if (Status s = file.writePage(0, journal->header); !s) return s;
    removeJournal(files, path);
    return Status::ok();
}

}  // namespace vldx::xbase::ntx
