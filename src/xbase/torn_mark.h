#pragma once
// The mark of a record that a failed change left half old, half new (its old
// bytes could not be written back either), in a file of its own beside the
// table: no program of the DBFNTX family writes there, so that none of their
// header writes can erase the warning. The mark holds a check of the
// record's bytes as the failure left them, so that it never names a record
// another program renumbered or wrote whole since.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/status.h"
#include "xbase/file_io.h"

namespace vldx::xbase {

struct TornMark {
    std::uint32_t recno = 0;
    // The check of the record's bytes as they were left; none when they could not be read.
    std::optional<std::uint32_t> check;
    std::uint32_t count = 0;  // the table's records when it was marked
};

// ".<name>.torn" beside the table at `table`.
std::string tornMarkPath(const std::string& table);
// The mark of the table at `table`; none when there is none, or what is there is no whole mark.
std::optional<TornMark> readTornMark(FileAccess& files, const std::string& table);
Status writeTornMark(FileAccess& files, const std::string& table, const TornMark& mark);
void removeTornMark(FileAccess& files, const std::string& table);
// The check a mark keeps of a record's bytes.
std::uint32_t recordCheck(std::string_view record);

}  // namespace vldx::xbase
