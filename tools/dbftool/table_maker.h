#pragma once
// Writes one table of the registry's layout, filled from its text form, and
// builds its index files with the keys the reindex command uses.

#include <string>

#include "data_file.h"
#include "platform/runtime/status.h"
#include "tables/table_description.h"

namespace vldx::dbftool {

// Creates `path` with the table's exact layout and appends one record per row
// of `data` (nullptr: an empty table). Every value must fit its field: a text
// longer than its field or a number the field cannot hold is an error, never
// cut, so that a mistake in a data file stops the build.
Status writeTable(const tables::TableDescription& table, const DataFile* data, const std::string& path);

// Builds, beside the table at `path`, every index file that the reindex
// command builds for it, named as the table's class names the file
// ("Aratmz.ntx", "Main.ntx").
Status buildIndexes(const tables::TableDescription& table, const std::string& path);

// The file name without its extension: "Sevfrc2.ntx" -> "Sevfrc2".
std::string baseNameOf(const std::string& fileName);

}  // namespace vldx::dbftool
