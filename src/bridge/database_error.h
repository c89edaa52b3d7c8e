#pragma once
// What the user is told of a table or index that cannot be read: the file and
// the reason, and for a damaged index the way out, under one title everywhere.
// No Qt here, so that the deck generator's stops tell it as the boxes do.

#include <string>
#include <string_view>

#include "platform/runtime/message.h"
#include "platform/runtime/status.h"

namespace vldx::bridge {

inline constexpr std::string_view kDatabaseErrorTitle = "Database Error!";

// Where the words around a table failure stand.
enum class ErrorLayout {
    // `lead` and `tail` enclose the status in one sentence: "The File: X can
    // NOT be opened! (<status>)"; the advice to run Reindex follows.
    Line,
    // `lead`, the status, the advice to run Reindex and `tail` each on a line
    // of their own, those without text left out: a question in `tail` stays
    // last.
    Box,
};

// A failure met while putting the first one right (a record added that could
// not be taken back), told on a line after it as "<lead><status>"; none while
// its status is ok. `lead` is UTF-8.
struct SecondFailure {
    Status status;
    std::string_view lead;
};

// The one text of a table failure, every box and line of one is made here:
// the status as "<file>: <reason>", and for a damaged index, or one of a kind
// another program keeps, the advice to run Reindex on a line of its own (for
// a file in use by another user, to try again), with `lead` and `tail` laid
// out by `layout`.
// A second failure follows the first on a line of its own (in a box before
// `tail`); the advice comes once, after the first of the two that calls for
// it, as one rebuild mends both.
// The status goes in as it is, its file in the file system's bytes and its
// reason in UTF-8; `lead` and `tail` are UTF-8. "" for an ok status with no
// words around it.
std::string databaseErrorText(const Status& status, std::string_view lead = {}, std::string_view tail = {},
                              ErrorLayout layout = ErrorLayout::Line, const SecondFailure& second = {});
// That text under the "Database Error!" title.
Message databaseErrorMessage(const Status& status, std::string_view lead = {}, std::string_view tail = {},
                             ErrorLayout layout = ErrorLayout::Line, BoxKind kind = BoxKind::Error,
                             const SecondFailure& second = {});

}  // namespace vldx::bridge
