#pragma once
// A look at every page of an NTX tree: what a table's open compares with the
// table when the header keeps no count of the entries, and what tells the
// user which records an index that disagrees with its table lacks.
// REQUIRES: the caller holds the file's lock and refreshed the store.

#include <cstdint>
#include <functional>
#include <string_view>

#include "xbase/ntx_page_store.h"

namespace vldx::xbase::ntx {

// Gives `visit` the record number and key of every entry, in no set order,
// and says how many there were. A page met twice, or a tree deeper than
// kMaxDepth, is damage, not entries.
Result<std::uint32_t> visitEntries(PageStore& store,
                                   const std::function<void(std::uint32_t recno, std::string_view key)>& visit);

}  // namespace vldx::xbase::ntx
