#pragma once
// One report slot of the run-table: record n of RRWRUNIN.DBF names the report,
// the table it lists and that table's index.

#include <string>

#include "platform/runtime/status.h"

namespace vldx::rrwrun {

// Paths as the run-table holds them, trailing blanks removed.
struct RunSlot {
    std::string report;  // the report definition; its file name is the title
    std::string master;  // the table to list
    std::string index;   // its index; empty lists in record order
};

// Reads record `slot` of the run-table at `runTable` (last component matched
// without regard to case). A slot outside the table, or one whose master is
// blank, is an error that says so.
Result<RunSlot> readRunSlot(const std::string& runTable, int slot);

// The slot number of a command-line argument: decimal digits only, 1 or more;
// 0 when it is not one.
int parseSlot(const std::string& argument);

}  // namespace vldx::rrwrun
