/*
 * Reads, checks and writes the front of a dBASE III table: a 32-byte header, then 32-byte field
 * descriptors closed by an end mark. A reader takes the length from statedHeaderLength, reads that
 * many bytes and hands them to parse, which checks the version, the lengths and each descriptor
 * through fieldProblem and works out every field's offset. serialize checks nothing itself, so the
 * fields it gets are expected to have passed checkLayout. wholeRecords and recordOffset then place
 * records from headerLength and recordLength.
 */
#include "xbase/dbf_header.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace vldx::xbase {
namespace {

constexpr unsigned char kVersionPlain = 0x03;
constexpr unsigned char kVersionMemo = 0x83;  // a memo flag on a table whose fields we can still read
// The byte that closes the descriptor list.
constexpr char kDescriptorEnd = 0x0D;
constexpr int kMaxCharWidth = 254;
// With the decimals rule in fieldProblem, a width of 20 allows at most 18 decimals.
constexpr int kMaxNumWidth = 20;

Status corrupt(const std::string& path, const std::string& reason)
{
    return Status::error(StatusCode::Corrupt, path, reason);
}

bool validNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

std::string upper(std::string s)
{
    // Only ASCII letters change; the locale plays no part.
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Checks one field as read or as asked for; "" when it is fine.
std::string fieldProblem(const FieldInfo& f)
{
    // Any byte a descriptor holds can land here, so every type but C, N and L is refused.
    const char type = static_cast<char>(f.type);
    if (type != 'C' && type != 'N' && type != 'L')
        return "field " + f.name + " has type '" + std::string(1, type) + "', which this engine does not read";
    if (type == 'C' && (f.length < 1 || f.length > kMaxCharWidth))
        return "field " + f.name + " has width " + std::to_string(f.length);
    // Decimals need room for the point and a digit before it: N 8.2 passes (2 ≤ 6) and N 3.2 fails
    // (2 > 1); no decimals are fine at any width from 1.
    if (type == 'N' &&
        (f.length < 1 || f.length > kMaxNumWidth || f.decimals < 0 || (f.decimals > 0 && f.decimals > f.length - 2)))
        return "field " + f.name + " has width " + std::to_string(f.length) + " with " + std::to_string(f.decimals) +
               " decimals";
    if (type == 'L' && f.length != 1) return "logical field " + f.name + " has width " + std::to_string(f.length);
    return {};
}

}  // namespace

void putLittle32(char* out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void putLittle16(char* out, std::uint16_t value)
{
    out[0] = static_cast<char>(value & 0xFF);
    out[1] = static_cast<char>(value >> 8);
}

std::uint16_t getLittle16(const char* in)
{
    // Bytes 0x34, 0x12 give 0x1234.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(in[0]) | static_cast<unsigned char>(in[1]) << 8);
}

std::uint32_t getLittle32(const char* in)
{
    std::uint32_t v = 0;
    // Built from the highest byte down, so bytes 01 00 00 00 give 1.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(in[i]);
    return v;
}

std::string todayStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::string out(3, '\0');
    // tm_year counts from 1900 and the byte holds 0 to 255, so a tm_year of 300 is stored as 255.
    out[0] = static_cast<char>(std::clamp(local.tm_year, 0, 255));
    out[1] = static_cast<char>(local.tm_mon + 1);
    out[2] = static_cast<char>(local.tm_mday);
    return out;
}

std::uint16_t DbfHeader::statedHeaderLength(std::string_view front)
{
    assert(front.size() >= kHeaderFixed);
    // Bytes 8 and 9 hold the header length, the same bytes parse reads.
    return getLittle16(front.data() + 8);
}

Result<DbfHeader> DbfHeader::parse(std::string_view bytes, std::uint64_t fileSize, const std::string& path)
{
    if (bytes.size() < kHeaderFixed)
        return corrupt(path, "shorter than a table header (" + std::to_string(fileSize) + " bytes)");
    const auto version = static_cast<unsigned char>(bytes[0]);
    // Only the plain and memo-flagged version bytes are read; any other is named in hex in the
    // message.
    if (version != kVersionPlain && version != kVersionMemo) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", version);
        return corrupt(path, std::string("not a dBASE III table (version byte ") + hex + ")");
    }
    DbfHeader h;
    h.recordCount = getLittle32(bytes.data() + kCountOffset);
    h.headerLength = getLittle16(bytes.data() + 8);
    h.recordLength = getLittle16(bytes.data() + 10);
    // The smallest header is 32 + 32 + 1 = 65 bytes: the fixed part, one descriptor and the end
    // mark.
    if (h.headerLength < kHeaderFixed + kDescriptorSize + 1)
        return corrupt(path, "header length " + std::to_string(h.headerLength) + " leaves no room for a field");
    if (h.headerLength > fileSize || h.headerLength > bytes.size())
        return corrupt(path, "header length " + std::to_string(h.headerLength) + " is beyond the end of the file (" +
                                 std::to_string(fileSize) + " bytes)");

    // Offsets start at 1 because byte 0 of each record is the deletion flag.
    std::uint32_t offset = 1;
    // The record's length were each character field's decimals byte 256 more
    // characters of it, and the first field so widened, in words.
    std::uint32_t widened = 1;
    std::string wide;
    // A widened field whose low byte is 0 (256, 512 wide) is told by its
    // width only where the record's length does not count it widened.
    std::string zeroLow;
    std::size_t at = kHeaderFixed;
    bool ended = false;
    // Descriptors are read 32 bytes at a time from byte 32 until the end mark; ended separates a
    // header that reached the mark from one filled with descriptors and no mark.
    while (at < h.headerLength) {
        if (bytes[at] == kDescriptorEnd) {
            ended = true;
            break;
        }
        if (at + kDescriptorSize > h.headerLength)
            return corrupt(path, "field descriptors run past the header length " + std::to_string(h.headerLength));
        const char* d = bytes.data() + at;
        // The name is the bytes before the first NUL among the first 11, upper-cased once each of
        // them passes validNameChar.
        const std::size_t nameLen = ::strnlen(d, 11);
        FieldInfo f;
        f.name.assign(d, nameLen);
        if (f.name.empty() || !std::all_of(f.name.begin(), f.name.end(), validNameChar))
            return corrupt(path, "field descriptor " + std::to_string(h.fields.size() + 1) + " has no valid name");
        f.name = upper(f.name);
        f.type = static_cast<FieldType>(d[11]);
        f.length = static_cast<unsigned char>(d[16]);
        // A character field's decimals byte is not a count of decimals (some writers
        // use it to widen the field); this engine reads such fields at their low width
        // where the record's length counts them so.
        f.decimals = f.type == FieldType::Numeric ? static_cast<unsigned char>(d[17]) : 0;
        // A character field with width byte 44 and decimals byte 1 is 300 wide if widened: offset
        // grows by 44 and widened by 300, so a record length of 45 reads it at width 44, while 301
        // is refused with the 300-wide message.
        if (f.type == FieldType::Character && d[17] != 0) {
            const std::uint32_t more = 256U * static_cast<unsigned char>(d[17]);
            if (wide.empty())
                wide = "field " + f.name + " is " + std::to_string(static_cast<std::uint32_t>(f.length) + more) +
                       " characters wide";
            widened += more;
        }
        if (std::string problem = fieldProblem(f); !problem.empty()) {
            // Only a character field with a nonzero decimals byte and a width byte of 0 gets past
            // here with a problem; its message waits in zeroLow, since the record length may show
            // a widened field instead.
            if (f.type != FieldType::Character || d[17] == 0 || f.length != 0) return corrupt(path, problem);
            if (zeroLow.empty()) zeroLow = std::move(problem);
        }
        h.offsets.push_back(offset);
        offset += static_cast<std::uint32_t>(f.length);
        widened += static_cast<std::uint32_t>(f.length);
        h.fields.push_back(std::move(f));
        at += kDescriptorSize;
    }
    if (!ended) return corrupt(path, "the field descriptors have no end mark within the header");
    if (h.fields.empty()) return corrupt(path, "the table has no fields");
    // The widened reading wins only where the low widths miss the record length and the widened
    // ones match it exactly.
    if (offset != h.recordLength && !wide.empty() && widened == h.recordLength)
        return corrupt(path, wide + ", which this engine does not read");
    // For a table of one field with width byte 0 and decimals byte 1, a record length of 257 gives
    // the 256-wide message above and any other length gives this width-0 message.
    if (!zeroLow.empty()) return corrupt(path, zeroLow);
    if (offset != h.recordLength)
        return corrupt(path, "record length " + std::to_string(h.recordLength) + " does not match the fields (" +
                                 std::to_string(offset) + ")");
    return h;
}

Status DbfHeader::checkLayout(const std::vector<FieldInfo>& fields, const std::string& path)
{
    if (fields.empty()) return Status::error(StatusCode::InvalidArgument, path, "a table needs at least one field");
    // The header must fit 32 + 32 per field + 2 bytes in 16 bits: 2046 fields give 65506 and pass,
    // 2047 give 65538 and are refused.
    if (kHeaderFixed + kDescriptorSize * fields.size() + 2 > 0xFFFF)
        return Status::error(StatusCode::InvalidArgument, path, "too many fields");
    std::size_t length = 1;
    std::vector<std::string> seen;
    for (const FieldInfo& f : fields) {
        if (f.name.empty() || f.name.size() > 10 || !std::all_of(f.name.begin(), f.name.end(), validNameChar))
            return Status::error(StatusCode::InvalidArgument, path, "bad field name '" + f.name + "'");
        // Names are compared upper-cased, so abc and ABC count as the same field.
        const std::string name = upper(f.name);
        if (std::find(seen.begin(), seen.end(), name) != seen.end())
            return Status::error(StatusCode::InvalidArgument, path, "field " + name + " appears twice");
        seen.push_back(name);
        FieldInfo checked = f;
        checked.name = name;
        // Checked here because fieldProblem looks at decimals only for numeric fields.
        if (checked.type != FieldType::Numeric && checked.decimals != 0)
            return Status::error(StatusCode::InvalidArgument, path, "field " + name + " cannot have decimals");
        if (std::string problem = fieldProblem(checked); !problem.empty())
            return Status::error(StatusCode::InvalidArgument, path, problem);
        // length starts at 1 for the deletion flag, as in serialize.
        length += static_cast<std::size_t>(f.length);
    }
    if (length > 0xFFFF) return Status::error(StatusCode::InvalidArgument, path, "records would be too long");
    return Status::ok();
}

std::string DbfHeader::serialize(const std::vector<FieldInfo>& fields, std::uint32_t recordCount)
{
    // The two bytes past the descriptors are the end mark and one zero byte left by the zero fill.
    const std::size_t headerLength = kHeaderFixed + kDescriptorSize * fields.size() + 2;
    std::size_t recordLength = 1;
    for (const FieldInfo& f : fields) recordLength += static_cast<std::size_t>(f.length);

    std::string out(headerLength, '\0');
    // Always written as plain, even for fields taken from a memo-flagged table.
    out[0] = static_cast<char>(kVersionPlain);
    const std::string stamp = todayStamp();
    std::memcpy(out.data() + 1, stamp.data(), 3);
    putLittle32(out.data() + kCountOffset, recordCount);
    out[8] = static_cast<char>(headerLength & 0xFF);
    out[9] = static_cast<char>(headerLength >> 8);
    out[10] = static_cast<char>(recordLength & 0xFF);
    out[11] = static_cast<char>(recordLength >> 8);
    std::size_t at = kHeaderFixed;
    for (const FieldInfo& f : fields) {
        const std::string name = upper(f.name);
        // Names longer than 10 characters are cut, and the zero fill leaves a NUL in the 11-byte
        // name slot.
        std::memcpy(out.data() + at, name.data(), std::min<std::size_t>(name.size(), 10));
        out[at + 11] = static_cast<char>(f.type);
        // Width and decimals are stored as single bytes, so only widths up to 255 keep their
        // value.
        out[at + 16] = static_cast<char>(f.length);
        out[at + 17] = static_cast<char>(f.decimals);
        at += kDescriptorSize;
    }
    out[at] = kDescriptorEnd;
    return out;
}

std::uint32_t DbfHeader::wholeRecords(std::uint64_t fileSize) const
{
    // A header of 65, records of 11 and a file of 100 bytes give (100 − 65) / 11 = 3 whole
    // records; the 2 bytes left over are not counted.
    if (fileSize <= headerLength || recordLength == 0) return 0;
    const std::uint64_t whole = (fileSize - headerLength) / recordLength;
    // Capped because a large file of short records can hold more than 32 bits count.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(whole, UINT32_MAX));
}

}  // namespace vldx::xbase
