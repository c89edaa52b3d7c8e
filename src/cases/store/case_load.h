#pragma once
// Loading a case into a case window: the values of the stored MAIN record
// and the window's own lists from the case's child rows. The window keeps
// the result; only its own lists change.

#include <cstdint>

#include "cases/case_state.h"
#include "platform/runtime/status.h"
#include "tables/table_server.h"

namespace vldx::cases::store {

// The case of MAIN record `recno`, for the edit window, with the list of its
// case type and its packages; the other type's lists are empty. Leaves
// `main` on that record. NotFound when the record is not there or is marked
// deleted (a case deleted in a browser after the window was asked for, which
// the status names); the status of an index of MAIN or of a child table read
// that its open refused (TableServer::indexStatus()), since the rows would
// come in record order.
Result<CaseState> loadCase(tables::TableServer& main, std::uint32_t recno);

// A new case: link data, incident free only, default Pasquill data, no
// options ticked and empty lists.
CaseState newCase();

}  // namespace vldx::cases::store
