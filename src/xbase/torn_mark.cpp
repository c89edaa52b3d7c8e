/*
 * Reads, writes and removes the torn-record mark, a file beside the table with a fixed 25-byte
 * little-endian layout. Its last 4 bytes hold a byte check over the first 21. Reading treats a
 * missing, short, wrongly tagged or badly checked file alike: as no mark.
 */
#include "xbase/torn_mark.h"

#include <array>
#include <cstring>

#include "platform/runtime/files.h"
#include "xbase/byte_check.h"
#include "xbase/dbf_header.h"

namespace vldx::xbase {
namespace {

constexpr std::array<char, 8> kMagic = {'V', 'L', 'D', 'X', 'T', 'O', 'R', 'N'};
// Magic, record, whether the check is known, the check, the count, then a check of all that.
constexpr std::size_t kBody = kMagic.size() + 4 + 1 + 4 + 4;
constexpr std::size_t kSize = kBody + 4;

}  // namespace

std::string tornMarkPath(const std::string& table)
{
    const std::string name = files::fileNameOf(table);
    // With fileNameOf giving "RIDUDE.DBF", "/data/RIDUDE.DBF" gives "/data/.RIDUDE.DBF.torn".
    return table.substr(0, table.size() - name.size()) + "." + name + ".torn";
}

std::uint32_t recordCheck(std::string_view record) { return byteCheck(record.data(), record.size()); }

std::optional<TornMark> readTornMark(FileAccess& files, const std::string& table)
{
    auto fd = openFile(tornMarkPath(table), false);
    if (!fd) return std::nullopt;
    char bytes[kSize];
    std::size_t got = 0;
    // A short read counts as no mark, as does a failed one.
    if (files.read(fd->get(), tornMarkPath(table), bytes, sizeof bytes, 0, &got) != 0 || got != kSize)
        return std::nullopt;
    if (std::memcmp(bytes, kMagic.data(), kMagic.size()) != 0 || getLittle32(bytes + kBody) != byteCheck(bytes, kBody))
        return std::nullopt;
    const char* at = bytes + kMagic.size();
    TornMark mark;
    mark.recno = getLittle32(at);
    // The stored check is taken only when the flag byte is set, so a zero check stays distinct
    // from no check.
    if (at[4] != 0) mark.check = getLittle32(at + 5);
    mark.count = getLittle32(at + 9);
    return mark;
}

Status writeTornMark(FileAccess& files, const std::string& table, const TornMark& mark)
{
    const std::string path = tornMarkPath(table);
    char bytes[kSize] = {};
    std::memcpy(bytes, kMagic.data(), kMagic.size());
    char* at = bytes + kMagic.size();
    putLittle32(at, mark.recno);
    // The flag byte carries whether the optional is set; an absent check is written as zero.
    at[4] = mark.check ? 1 : 0;
    putLittle32(at + 5, mark.check.value_or(0));
    putLittle32(at + 9, mark.count);
    putLittle32(bytes + kBody, byteCheck(bytes, kBody));
    UniqueFd fd;
    if (const int err = files.create(path, &fd)) return osError(StatusCode::IoError, path, "cannot write", err);
    return writeAt(files, fd.get(), bytes, sizeof bytes, 0, path);
}

// A failed remove, for example of a mark that is not there, is ignored.
void removeTornMark(FileAccess& files, const std::string& table) { (void)files.remove(tornMarkPath(table)); }

}  // namespace vldx::xbase
