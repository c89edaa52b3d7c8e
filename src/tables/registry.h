#pragma once
// The 28 table descriptions and every field specification, found by class
// name without regard to case.

#include <string>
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

// A data table of the database directory, as backup, restore and reindex
// name it.
struct DatabaseTable {
    const TableDescription* description = nullptr;
    std::string name;      // as the commands' texts spell it: "PARAM.DBF", "RIDUDE.DBF"
    std::string fileName;  // its own file name in upper case: "PARAM.DBF", "AERSOL.DBF"
};
// The 19 data tables, in the order of the backup list.
const std::vector<DatabaseTable>& databaseTables();
// The data table of a server class ("DBPARAM"); nullptr for any other class.
const DatabaseTable* findDatabaseTable(std::string_view className);

}  // namespace vldx::tables
