#pragma once
// The content of a table listing: one column per field, one row per record in
// index order. Text stays in the tables' Windows-1252 bytes; the layout
// converts it where it is drawn.

#include <string>
#include <vector>

#include "platform/runtime/status.h"
#include "run_slot.h"

namespace vldx::rrwrun {

struct ListingColumn {
    std::string heading;      // the field name
    bool alignRight = false;  // numbers line up on their last digit
};

struct Listing {
    std::string title;   // the file name of the report
    std::string source;  // the path of the table that was listed
    std::vector<ListingColumn> columns;
    std::vector<std::vector<std::string>> rows;  // values with surrounding blanks removed
};

// Opens the slot's master table read-only (its name matched without regard to
// case), selects the named index and reads every record the engine shows:
// deleted ones are left out while the engine's deleted-hiding setting is on.
// A missing table or index is an error that names the file.
Result<Listing> readListing(const RunSlot& slot);

}  // namespace vldx::rrwrun
