#pragma once
// Helpers that the table files use to write their descriptions down as data.
// Internal to src/tables.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tables/field_spec.h"
#include "tables/table_description.h"

namespace vldx::tables::detail {

// Help context defaults to the class name.
FieldSpec charSpec(std::string className, std::string symbol, std::string caption, std::string description, int length,
                   std::string picture = {}, std::string helpContext = {});
FieldSpec numSpec(std::string className, std::string symbol, std::string caption, std::string description, int length,
                  std::string picture = {}, std::string helpContext = {});
FieldSpec logicalSpec(std::string className, std::string symbol, std::string caption);
FieldSpec required(FieldSpec spec, std::string message);
FieldSpec ranged(FieldSpec spec, std::optional<double> min, std::optional<double> max, std::string message);

// The key text padded with blanks to the 100 characters most classes hold.
std::string padKey(std::string_view key);

class TableBuilder {
public:
    // The label's name is the class name; caption and help context are
    // `labelText`; the description is `labelText` too unless `emptyDescription`.
    TableBuilder(std::string className, std::string fileName, std::string labelText, bool emptyDescription = false);

    TableBuilder& sharedMode(std::optional<bool> shared);
    TableBuilder& order(int order);
    TableBuilder& newerInit();
    // A field under a shared specification (not owned); the DBF name is the
    // symbol unless given.
    TableBuilder& field(const FieldSpec& spec, std::string dbfName = {});
    // A field under a specification of this table's own.
    TableBuilder& own(FieldSpec spec, std::string dbfName = {});
    TableBuilder& index(std::string fileName, std::string tag, std::string keyText, std::string reindexBaseName,
                        std::string reindexKey, std::string declaredDirectory = {});

    std::unique_ptr<TableDescription> done();

private:
    std::unique_ptr<TableDescription> d_;
};

using Descriptions = std::vector<std::unique_ptr<TableDescription>>;

// Each table file adds its tables.
void addFoundationTables(Descriptions& out);
void addReferenceTables(Descriptions& out);
void addRunTable(Descriptions& out);
void addAccidentTables(Descriptions& out);
void addRouteTables(Descriptions& out);
void addPackageTables(Descriptions& out);
void addFractionTables(Descriptions& out);

}  // namespace vldx::tables::detail
