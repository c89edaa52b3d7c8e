#pragma once
// The family's windows on a table whose index is refused (an index file
// behind its table or damaged, found at the open or at a move since;
// TableServer::indexStatus()). Their servers ask for record order then. Such
// a window shows the table in record order and for reading only until
// Reindex All Files rebuilds the index: its caption says so, its edits take
// no typing, and OK, New, Copy Record and Delete are refused with the
// index's own status. The browser tells it in one box as it opens, or the
// move that met it does; the windows it opens say it in their captions.

#include <QString>

#include "platform/runtime/status.h"
#include "tables/table_server.h"
#include "windows/family/data_window_description.h"

class QWidget;

namespace vldx::windows {

// Whether the window on `server` is in that mode.
bool inRecordOrder(const tables::TableServer& server);

// `caption`, in that mode followed by what the mode is and why:
// "Edit accident rates (read only, in record order until Aratmz.ntx is rebuilt)".
QString captionFor(const QString& caption, const tables::TableServer& server);

// Selects the order a window works in: record order in that mode, even where
// another index file of the table is attached; otherwise order 1 when
// `indexOrder` asks for it and an index is attached; else the order as opened.
Status selectWindowOrder(tables::TableServer& server, bool indexOrder);

// The browser's box as it opens in that mode; nothing otherwise.
void tellRecordOrder(QWidget* owner, const DataWindowDescription& d, const tables::TableServer& server);

// True when the window may change the table; in that mode false, after a box
// that names the index and says to close the windows and run Reindex All Files.
bool changesAllowed(QWidget* owner, const DataWindowDescription& d, const tables::TableServer& server);

}  // namespace vldx::windows
