#pragma once
// Printing a table through the report run-table: the browser's print command
// writes three fields of its report slot in RRWRUNIN.DBF and starts the
// report program on that slot.

#include <string_view>
#include <vector>

#include "platform/runtime/process.h"
#include "platform/runtime/status.h"

namespace vldx::tables {

struct ReportSlot {
    int slot;
    std::string_view browser;     // the browser class that prints through it
    std::string_view className;   // the table class it lists
    std::string_view reportName;  // after the program directory, no extension
    std::string_view masterFile;  // after the database directory
    std::string_view indexFile;   // after the database directory
};

// The fifteen print commands; slot 1 serves two browsers, slot 3 none.
const std::vector<ReportSlot>& reportSlots();
// By browser class ("AERSOLBROWSER") or table class ("RIDUDE"), case-blind;
// nullptr when none prints.
const ReportSlot* findReportSlot(std::string_view className);

// The print contract:
//  1. opens the run-table (found through the table search path) shared;
//  2. goes to record `slot`;
//  3. writes RI_REPORT = program directory + report name, RI_MASTER and
//     RI_MINDEX = database directory + file names (spelt as the files are
//     when they exist);
//  4. commits and closes;
//  5. starts ProgramDirectory + "rrwrun" with the run-table's absolute path,
//     the slot number, "/R" and "/WY", in the program directory, not waiting.
// A run-table that cannot be opened, a slot it lacks, one of the three fields
// missing or not text in the file, or a path longer than the file's field is
// reported and nothing is written or started; a failed start is
// reported after the slot was written.
Status printRecords(int slot, std::string_view reportName, std::string_view masterFile, std::string_view indexFile,
                    process::ProcessLauncher& launcher);
Status printRecords(const ReportSlot& slot, process::ProcessLauncher& launcher);

}  // namespace vldx::tables
