#pragma once
// One NTX index file, shared by every table instance of this process that
// attached it. Positions are (key, record number) pairs, not cursors, so that
// an instance's position stays meaningful while other instances change the tree.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/field.h"
#include "xbase/key_expression.h"
#include "xbase/status.h"

namespace vldx::xbase {

struct NtxEntry {
    std::string key;  // exactly keySize() bytes
    std::uint32_t recno = 0;
};

class NtxIndex {
public:
    // Reads and checks the header; the key expression must parse against the
    // table's fields and give the header's key size.
    static Result<std::shared_ptr<NtxIndex>> open(const std::string& path, const std::vector<FieldInfo>& fields,
                                                  bool readOnly);
    // Writes a complete index of `entries` (any order) to `path`, through a
    // temporary file renamed into place, so that no reader sees half a file.
    static Status build(const std::string& path, std::string_view keyExpression, const std::vector<FieldInfo>& fields,
                        std::vector<NtxEntry> entries);

    ~NtxIndex();

    const std::string& path() const;
    const KeyExpression& expression() const;
    std::size_t keySize() const;

    Status insert(const NtxEntry& entry);
    Status remove(const NtxEntry& entry);

    // Navigation: nothing (std::nullopt) past either end.
    Result<std::optional<NtxEntry>> first();
    Result<std::optional<NtxEntry>> last();
    Result<std::optional<NtxEntry>> next(const NtxEntry& after);
    Result<std::optional<NtxEntry>> prev(const NtxEntry& before);
    // The first entry whose key, compared over prefix.size() bytes, is not less than `prefix`.
    Result<std::optional<NtxEntry>> lowerBound(std::string_view prefix);

private:
    struct Impl;
    explicit NtxIndex(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace vldx::xbase
