/*
 * Keeps a fixed-size note file beside an index, recording how many entries it held in one state of
 * the file. encode lays out the magic, the state's five 64-bit values, the count and a check of
 * all of it. notedEntries accepts a note only when re-encoding its count with the current state
 * gives the very same bytes.
 */
#include "xbase/ntx_count_note.h"

#include <array>
#include <cstring>

#include "platform/runtime/files.h"

namespace vldx::xbase::ntx {
namespace {

constexpr std::array<char, 8> kMagic = {'V', 'L', 'D', 'X', 'C', 'N', 'T', '2'};
// Magic; inode, size, modified, changed, header check (8 bytes each);
// entries; then a check of all that.
constexpr std::size_t kBody = kMagic.size() + 5 * 8 + 4;
constexpr std::size_t kSize = kBody + 4;

// 64-bit FNV-1a: each byte is xored in, then the sum is multiplied by the prime.
std::uint64_t fnv64(const unsigned char* bytes, std::size_t size)
{
    std::uint64_t h = 14695981039346656037ull;
    for (std::size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

void put64(unsigned char* p, std::uint64_t v)
{
    // Least significant byte first.
    for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

std::array<unsigned char, kSize> encode(const IndexState& state, std::uint32_t entries)
{
    std::array<unsigned char, kSize> bytes{};
    std::memcpy(bytes.data(), kMagic.data(), kMagic.size());
    unsigned char* at = bytes.data() + kMagic.size();
    for (const std::uint64_t v : {state.inode, state.stamp.size, static_cast<std::uint64_t>(state.stamp.modified),
                                  static_cast<std::uint64_t>(state.stamp.changed), state.headerCheck}) {
        put64(at, v);
        at += 8;
    }
    put32(at, entries);
    // The check covers the first kBody bytes and keeps the low 32 bits of the hash.
    put32(bytes.data() + kBody, static_cast<std::uint32_t>(fnv64(bytes.data(), kBody)));
    return bytes;
}

}  // namespace

std::uint64_t headerCheck(const PageBytes& header) { return fnv64(header.data(), header.size()); }

std::optional<IndexState> indexState(std::uint64_t inode, const FileStamp& stamp, const PageBytes& header)
{
    constexpr std::int64_t kSecond = 1'000'000'000;
    // Times are in nanoseconds. A stamp with both times at 5'000'000'000 gives no state, while one
    // with 5'000'000'123 gives one.
    if (stamp.modified % kSecond == 0 && stamp.changed % kSecond == 0) return std::nullopt;
    return IndexState{inode, stamp, headerCheck(header)};
}

std::string countNotePath(const std::string& index)
{
    const std::string name = files::fileNameOf(index);
    // For "dir/x.ntx" this gives "dir/.x.ntx.count".
    return index.substr(0, index.size() - name.size()) + "." + name + ".count";
}

std::optional<std::uint32_t> notedEntries(FileAccess& files, const std::string& index, const IndexState& now)
{
    const std::string path = countNotePath(index);
    auto fd = openFile(path, false);
    if (!fd) return std::nullopt;
    std::array<unsigned char, kSize> bytes{};
    std::size_t got = 0;
    // A missing, unreadable or short file counts as no note.
    if (files.read(fd->get(), path, bytes.data(), bytes.size(), 0, &got) != 0 || got != kSize) return std::nullopt;
    const std::uint32_t entries = get32(bytes.data() + kBody - 4);
    // Whole, and made for this state: a note of another state, or one cut
    // short, differs in its bytes.
    if (bytes != encode(now, entries)) return std::nullopt;
    return entries;
}

void noteEntries(FileAccess& files, const std::string& index, const IndexState& state, std::uint32_t entries)
{
    const std::string path = countNotePath(index);
    const auto bytes = encode(state, entries);
    UniqueFd fd;
    // A failed create or write is not reported; the caller hears nothing.
    if (files.create(path, &fd) != 0) return;
    (void)files.write(fd.get(), path, bytes.data(), bytes.size(), 0);
}

}  // namespace vldx::xbase::ntx
