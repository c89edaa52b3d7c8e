#pragma once
// Every call of NtxIndex over one file, as a damaged or hostile file meets them:
// shared by the fuzzer and the regression test of the inputs it found.

#include <string>
#include <vector>

#include "xbase/field.h"
#include "xbase/ntx_index.h"

namespace vldx::xbase::testing {

// A table layout that every reference index's key expression parses against.
inline const std::vector<FieldInfo>& exerciseFields()
{
    static const std::vector<FieldInfo> fields = {
        {"LINKNAME", FieldType::Character, 12, 0}, {"PASQNAME", FieldType::Character, 12, 0},
        {"PASQKAT", FieldType::Character, 1, 0},   {"ACCNAME", FieldType::Character, 12, 0},
        {"NM", FieldType::Character, 2, 0},        {"NPOP", FieldType::Character, 1, 0},
        {"NSEV", FieldType::Numeric, 2, 0},        {"IDISP", FieldType::Numeric, 2, 0},
        {"NORAD", FieldType::Numeric, 2, 0},       {"AMOUNT", FieldType::Numeric, 8, 3},
    };
    return fields;
}

// Opens `path`, walks it both ways, seeks, and (when `write`) changes it. Returns
// the first refusal, ok when every call succeeded. Must end, whatever the file holds.
inline Status exerciseIndex(const std::string& path, bool write)
{
    auto opened = NtxIndex::open(path, exerciseFields(), !write);
    if (!opened) return opened.status();
    NtxIndex& index = **opened;
    const std::string record(200, '7');
    const std::string key = index.expression().evaluate(record);
    if (key.size() != index.keySize())
        return Status::error(StatusCode::Corrupt, path, "evaluated key has the wrong size");

    std::vector<NtxEntry> seen;
    for (auto at = index.first();; at = index.next(seen.back())) {
        if (!at) return at.status();
        if (!*at) break;
        seen.push_back(**at);
    }
    NtxEntry back;
    for (auto at = index.last();; at = index.prev(back)) {
        if (!at) return at.status();
        if (!*at) break;
        back = **at;
    }
    for (std::string_view prefix :
         {std::string_view{}, std::string_view{"A"}, std::string_view{key}, std::string_view{"\xff"}}) {
        auto at = index.lowerBound(prefix);
        if (!at) return at.status();
    }
    if (!write) return Status::ok();
    for (std::uint32_t r = 1; r <= 3; ++r)
        if (Status s = index.insert({key, r}); !s) return s;
    if (!seen.empty())
        if (Status s = index.remove(seen.front()); !s) return s;
    if (Status s = index.remove({key, 2}); !s) return s;
    auto at = index.first();
    return at ? Status::ok() : at.status();
}

}  // namespace vldx::xbase::testing
