#pragma once
// The lists of Pasquill and normal-mode data-set names that the case windows
// offer. Each name is taken once, as stored (12 characters, the NUL bytes
// some programs pad with made blanks), in the order of the table's index when
// its index file exists, else in file order. Names that begin with a blank
// are not taken until a first name has been taken.

#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/status.h"

namespace vldx::shell {

struct SetNames {
    std::vector<std::string> names;  // empty when status is not ok
    // Why the table could not be opened or read, or the status of its index
    // file that the open refused; a table the database lacks is no error.
    Status status;
};

// Reads `field` of every record of the table class `className`.
SetNames buildSetNameList(const char* className, const char* field);

// Rebuilds both set-name lists from PASQUILL and NORMAL; gives the first
// table that could not be read, its list left empty, and in `second` (when
// given) the other one if it could not be read either.
[[nodiscard]] Status rebuildCaseLists(Status* second = nullptr);

// Rebuilds the list of the table whose windows broadcast `symbol` ("NORMAL",
// "PASQUILL"; a leading '#' and the case do not matter), as the broadcast
// tells of a change; ok and nothing done for any other symbol. A table that
// could not be read leaves its list empty.
[[nodiscard]] Status rebuildCaseListOf(std::string_view symbol);

}  // namespace vldx::shell
