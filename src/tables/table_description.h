#pragma once
// The data that makes one table server: file, fields in file order, index
// files, open mode, order and label. All 28 tables are values of this type
// over the one server type (table_server.h).

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tables/field_spec.h"
#include "xbase/field.h"

namespace vldx::tables {

struct FieldDescription {
    std::string symbol;   // what the field is read and written by ("REFTEXT")
    std::string dbfName;  // its name in the file ("TEXT")
    const FieldSpec* spec = nullptr;
    xbase::FieldType type = xbase::FieldType::Character;
    int length = 1;
    int decimals = 0;

    xbase::FieldInfo fieldInfo() const { return {dbfName, type, length, decimals}; }
};

struct IndexEntry {
    std::string fileName;  // as the class holds it: "Aratmz.ntx"
    // The directory the class declares for the file, as it declares it
    // ("C:\VLDX\" for ISOTOPES, else ""). It takes effect only after the file
    // argument named the declared file or an index attached; the server maps
    // it to the program directory (table_server.cpp).
    std::string declaredDirectory;
    std::string tag;
    std::string keyText;  // as the class holds it, padding included; informative
    // What the reindex command builds: base name without extension and key.
    // Empty for the one index the command does not build (ISOTOPES).
    std::string reindexBaseName;
    std::string reindexKey;
};

struct TableLabel {
    std::string name;  // the class symbol
    std::string caption;
    std::string description;
    std::string helpContext;
};

// Older form: a file argument's directory is always taken with its drive;
// newer form: a network path ("//server/...") is taken as it is. Without
// drive letters both come to the same on this system.
enum class InitForm { Older, Newer };

struct TableDescription {
    std::string className;                 // "ARATMZ"
    std::string fileName;                  // as the class holds it: "Aratmz.dbf"
    std::string dbfPath;                   // declared directory; "" means the table search path
    std::vector<FieldDescription> fields;  // file order
    std::vector<IndexEntry> indexes;
    std::optional<bool> sharedMode;  // nothing: shared
    bool readOnly = false;
    std::string driver = "DBFNTX";
    int order = 0;  // selected once index files are attached; 0 selects none
    TableLabel label;
    InitForm initForm = InitForm::Older;

    // Field specifications of this table's own classes; fields point into it.
    std::deque<FieldSpec> ownSpecs;

    TableDescription() = default;
    TableDescription(const TableDescription&) = delete;
    TableDescription& operator=(const TableDescription&) = delete;

    // Case-blind; nullptr when the table has no such field.
    const FieldDescription* findField(std::string_view symbol) const;
    int fieldIndex(std::string_view symbol) const;  // 0-based; -1 when absent
    // The fields the key expressions of the indexes use, by symbol or file
    // name, in the order they first appear ("STR(NSEV,2,0)+NPOP": NSEV, NPOP).
    std::vector<const FieldDescription*> keyFields() const;
    std::vector<xbase::FieldInfo> layout() const;  // for Table::create
    int recordLength() const;                      // deletion flag included
};

}  // namespace vldx::tables
