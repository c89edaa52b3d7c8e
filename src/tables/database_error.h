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
// `lead`, "<file>: <reason>", `tail`, then for a damaged index the advice to
// run Reindex: the text of a table failure told as one line of words. The
// status goes in as it is, its file in the file system's bytes and its reason
// in UTF-8; `lead` and `tail` are UTF-8.
std::string databaseErrorText(const Status& status, std::string_view lead = {}, std::string_view tail = {});
// For a damaged index the advice to run Reindex, on a line of its own; "" otherwise.
std::string reindexAdvice(const Status& status);

}  // namespace vldx::tables
