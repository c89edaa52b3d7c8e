#pragma once
// Opening the data tables and seeking them by key, the same way for every
// look-up of the generator.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "cases/generator/data_source.h"
#include "cases/generator/deck_result.h"
#include "tables/table_server.h"

namespace vldx::cases::generator {

using Server = std::unique_ptr<tables::TableServer>;

// "Database Error!" for a table failure: `lead`, the status, `tail` and, for a
// damaged index, the advice to reindex. `lead` and `tail` are in the tables'
// encoding; the status is not table text (its file is named in the file
// system's bytes, its reason in UTF-8), so it is put in as it is.
Notice databaseErrorNotice(std::string_view lead, const Status& status, std::string_view tail = {},
                           bool whileWriting = false);

// Stops the run when the table cannot be opened, or when an index file of
// it is there and its open refused it (TableServer::indexStatus()).
Server openTable(const DataSource& source, std::string_view className);

// Stops the run with "Database Error!", the file and the reason, when a
// table or index could not be read: the deck is never built on what was not
// read, and nothing of it reaches CASETEMP.
void checked(const Status& status);
// The server's checked walk; stops the run when a move fails.
void walkChecked(tables::TableServer& server, const std::function<bool()>& visit,
                 tables::TableServer::WalkFrom from = tables::TableServer::WalkFrom::Top);

// Selects the order of `indexFile` ("Sevfrc2.ntx"); stops the run, asking for
// a reindex, when that index file is missing.
void selectIndex(tables::TableServer& server, std::string_view indexFile);

// Seeks `name` blank-padded to `width`, followed by `rest`, on the selected
// order, and then padded with NUL bytes; padding of either kind in `name` is
// no part of it. A name that is empty or wider than its field is not found: a shorter
// key would match the first name that merely begins with it. Stops the run,
// asking for a reindex, when no order is selected because the table's index
// file is missing, and when the index cannot be read.
bool seekName(tables::TableServer& server, std::string_view name, int width, std::string_view rest = {});
// Seeks a key already built to full width.
bool seekKey(tables::TableServer& server, std::string_view key);
// The stops for a set of the case that its table does not hold: checked
// before the deck is written, and met again only where another user's
// program took the set out since.
std::string missingLink(std::string_view name);
std::string missingDispersalSet(int category, std::string_view severities, std::string_view table);
std::string missingReleaseSet(std::string_view group, std::string_view severities);
std::string missingEconomicSet(std::string_view set, std::string_view severities);

// A field as stored, at its width, the NUL bytes that some other xBase
// programs pad with taken for the blanks they stand for, as the windows take
// them: otherwise they would go into the deck, or make a key or a value that
// the same text padded with blanks is not.
std::string stored(const tables::TableServer& server, std::string_view symbol);
// A field with its trailing blanks removed.
std::string value(const tables::TableServer& server, std::string_view symbol);
// True when the field holds anything but blanks.
bool filled(const tables::TableServer& server, std::string_view symbol);
// A numeric field as a whole number, blank as 0; refuses the deck, naming
// the record and field, when the field holds anything else.
int number(const tables::TableServer& server, std::string_view symbol);

}  // namespace vldx::cases::generator
