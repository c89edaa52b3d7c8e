#pragma once
// The 28 table descriptions and every field specification, found by class
// name without regard to case.

#include <string_view>
#include <vector>

#include "tables/field_spec.h"
#include "tables/table_description.h"

namespace vldx::tables {

// nullptr for an unknown class.
const TableDescription* findTable(std::string_view className);
// In the order of the server list of the table foundation.
const std::vector<const TableDescription*>& allTables();

// Any field-specification class by name ("MAIN_TITLE", "AERSOL_IDISP");
// nullptr when there is none.
const FieldSpec* findFieldSpec(std::string_view className);

// The aerosol table's own file name ("Aersol.dbf"). Other places name the
// table "RIDUDE.dbf"; the database-directory test and the backup list use
// this instead, matched without regard to case.
const std::string& aerosolFileName();

}  // namespace vldx::tables
