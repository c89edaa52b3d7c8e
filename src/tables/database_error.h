#pragma once
// What the user is told of a table or index that cannot be read: the file and
// the reason, and for a damaged index the way out, under one title everywhere.

#include <string>
#include <string_view>

#include "platform/runtime/status.h"

namespace vldx::tables {

inline constexpr std::string_view kDatabaseErrorTitle = "Database Error!";

// A damaged index file, which Reindex rebuilds from its table.
bool isDamagedIndex(const Status& status);
// For a damaged index the advice to run Reindex, on a line of its own; "" otherwise.
std::string reindexAdvice(const Status& status);

}  // namespace vldx::tables
