#pragma once
// The fixed front of a table file: the 32-byte header and the field
// descriptors, checked against each other and against the file's size.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/status.h"
#include "xbase/field.h"

namespace vldx::xbase {

inline constexpr char kLiveFlag = ' ';
inline constexpr char kDeletedFlag = '*';
inline constexpr char kEndMark = 0x1A;
inline constexpr std::size_t kHeaderFixed = 32;
inline constexpr std::size_t kDescriptorSize = 32;
inline constexpr std::size_t kCountOffset = 4;  // the record count; the date is the 3 bytes before it

struct DbfHeader {
    std::uint32_t recordCount = 0;  // as the header states it
    std::uint16_t headerLength = 0;
    std::uint16_t recordLength = 0;
    std::vector<FieldInfo> fields;
    std::vector<std::uint32_t> offsets;  // of each field within a record, deletion flag counted

    // The header length stated by the first 32 bytes, so that a reader knows
    // how much to read for parse(). REQUIRES: front.size() >= 32.
    static std::uint16_t statedHeaderLength(std::string_view front);
    // `bytes` is the whole header as far as the file holds it.
    static Result<DbfHeader> parse(std::string_view bytes, std::uint64_t fileSize, const std::string& path);
    // Refuses a layout this engine cannot write (names, types, widths).
    static Status checkLayout(const std::vector<FieldInfo>& fields, const std::string& path);
    // Header bytes of a table with `fields` and `recordCount` records, dated today.
    static std::string serialize(const std::vector<FieldInfo>& fields, std::uint32_t recordCount);

    // Records that the file holds in full, whatever the header states.
    std::uint32_t wholeRecords(std::uint64_t fileSize) const;
    std::uint64_t recordOffset(std::uint32_t recno) const
    {
        return headerLength + static_cast<std::uint64_t>(recno - 1) * recordLength;
    }
};

// The last-update date as stored at bytes 1..3: year - 1900, month, day (local time).
std::string todayStamp();
void putLittle16(char* out, std::uint16_t value);
std::uint16_t getLittle16(const char* in);
void putLittle32(char* out, std::uint32_t value);
std::uint32_t getLittle32(const char* in);

}  // namespace vldx::xbase
