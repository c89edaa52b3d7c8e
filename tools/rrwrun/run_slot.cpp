/*
 * Reads one numbered record of a dBASE run-table opened shared and read-only, giving the report,
 * master table and index paths with surrounding blanks trimmed. parseSlot turns a command-line
 * argument into the record number that readRunSlot expects.
 */
#include "run_slot.h"

#include <memory>

#include "platform/runtime/text.h"
#include "xbase/table.h"

namespace vldx::rrwrun {

using vldx::Status;
using vldx::StatusCode;

int parseSlot(const std::string& argument)
{
    // Six digits at most keep the value within 999999, so the int never overflows.
    if (argument.empty() || argument.size() > 6) return 0;
    int value = 0;
    for (char c : argument) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

Result<RunSlot> readRunSlot(const std::string& runTable, int slot)
{
    auto opened = xbase::Table::open(runTable, {.shared = true, .readOnly = true, .hideDeleted = true});
    if (!opened) return opened.status();
    xbase::Table& t = *opened.value();
    const std::string& path = t.path();

    const std::uint32_t count = t.recCount();
    // Record numbers run from 1 to recCount, so 0, which parseSlot returns for a bad argument, is
    // also rejected here.
    if (slot < 1 || static_cast<std::uint32_t>(slot) > count)
        return Status::error(StatusCode::NotFound, path,
                             "report slot " + std::to_string(slot) + " is not in the run-table, which holds " +
                                 std::to_string(count) + " slot" + (count == 1 ? "" : "s"));
    if (Status st = t.goTo(static_cast<std::uint32_t>(slot)); !st) return st;

    RunSlot result;
    struct Wanted {
        const char* field;
        std::string* into;
    };
    for (const Wanted& w : {Wanted{"RI_REPORT", &result.report}, Wanted{"RI_MASTER", &result.master},
                            Wanted{"RI_MINDEX", &result.index}}) {
        const int pos = t.fieldPos(w.field);
        // A fieldPos of 0 means the field is absent, and the table is then rejected as the wrong
        // kind.
        if (pos == 0)
            return Status::error(StatusCode::Corrupt, path, std::string("not a run-table: it has no field ") + w.field);
        *w.into = text::trim(t.getString(pos));
    }
    // A blank report or index is allowed, but a blank master leaves nothing to list.
    if (result.master.empty())
        return Status::error(StatusCode::NotFound, path,
                             "report slot " + std::to_string(slot) + " names no table to list");
    return result;
}

}  // namespace vldx::rrwrun
