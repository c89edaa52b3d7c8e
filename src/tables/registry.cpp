/*
 * Builds one registry of table descriptions on first use and answers lookups on it by class name,
 * ignoring case. The descriptions come from the detail add functions and are kept in owned.
 * Pointers to them are stored in ordered, following a fixed list of names. findTable, allTables
 * and findFieldSpec all scan ordered. databaseTables builds a second static list on top of
 * findTable, and findDatabaseTable searches that list. Both statics live until the program exits,
 * so every pointer handed out stays valid.
 */
#include "tables/registry.h"

#include <algorithm>
#include <memory>

#include "platform/runtime/text.h"
#include "tables/table_builder.h"

namespace vldx::tables {

namespace {

// owned keeps the descriptions alive; ordered holds non-owning pointers into owned, in server-list
// order, and is what every lookup reads.
struct Registry {
    detail::Descriptions owned;
    std::vector<const TableDescription*> ordered;
};

const Registry& registry()
{
    // A function-local static built by a lambda, so the add functions run once, on the first call.
    static const Registry r = [] {
        Registry reg;
        detail::addAccidentTables(reg.owned);
        detail::addFoundationTables(reg.owned);
        detail::addReferenceTables(reg.owned);
        detail::addRunTable(reg.owned);
        detail::addRouteTables(reg.owned);
        detail::addPackageTables(reg.owned);
        detail::addFractionTables(reg.owned);
        // The order of the server list of the table foundation.
        static const char* const order[] = {
            "ARATMZ",  "RIDUDE",  "CASETEMP", "PASQTEMP", "COUNTRY",  "DBDEFINE", "ECONOMIC",
            "LINK",    "MAIN",    "MAINLINK", "MAINNORM", "MAINPACK", "MATERIAL", "NORMAL",
            "PACKAGE", "DBPARAM", "PASQUILL", "RADIST",   "RESP",     "RFRAC",    "SEVFRC",
            "FORM",    "IDISP",   "ISOTOPES", "IANA",     "MODE",     "WHATPATH", "RRWRUNTABLE",
        };
        // Names are compared exactly here, unlike the case-blind lookups. A description whose
        // class is not in order stays in owned but is never found. The list order wins over the
        // order in which the add functions pushed.
        for (const char* name : order)
            for (const auto& d : reg.owned)
                if (d->className == name) reg.ordered.push_back(d.get());
        return reg;
    }();
    return r;
}

}  // namespace

const TableDescription* findTable(std::string_view className)
{
    // Linear scan; the first case-blind match in server-list order is returned.
    for (const TableDescription* d : registry().ordered)
        if (text::sameLetters(d->className, className)) return d;
    return nullptr;
}

const std::vector<const TableDescription*>& allTables() { return registry().ordered; }

const FieldSpec* findFieldSpec(std::string_view className)
{
    // Searches the specs reachable through each table's fields. A shared spec such as AERSOL_IDISP
    // sits under several tables but is one object, so whichever table comes first returns the same
    // pointer.
    for (const TableDescription* d : registry().ordered)
        for (const FieldDescription& f : d->fields)
            if (text::sameLetters(f.spec->className, className)) return f.spec;
    return nullptr;
}

// Takes the file name from the RIDUDE description itself, not from the "RIDUDE.DBF" spelling in
// the list below.
const std::string& aerosolFileName() { return findTable("RIDUDE")->fileName; }

const std::vector<DatabaseTable>& databaseTables()
{
    static const std::vector<DatabaseTable> tables = [] {
        // clang-format off
        static const struct { const char* className; const char* name; } listed[] = {
            {"RIDUDE", "RIDUDE.DBF"},     {"ARATMZ", "ARATMZ.DBF"},     {"COUNTRY", "COUNTRY.DBF"},
            {"DBDEFINE", "DEFINE.DBF"},   {"ECONOMIC", "ECONOMIC.DBF"}, {"LINK", "LINK.DBF"},
            {"MAIN", "MAIN.DBF"},         {"MAINLINK", "MAINLINK.DBF"}, {"MAINNORM", "MAINNORM.DBF"},
            {"MAINPACK", "MAINPACK.DBF"}, {"MATERIAL", "MATERIAL.DBF"}, {"NORMAL", "NORMAL.DBF"},
            {"PACKAGE", "PACKAGE.DBF"},   {"DBPARAM", "PARAM.DBF"},     {"PASQUILL", "PASQUILL.DBF"},
            {"RADIST", "RADIST.DBF"},     {"RESP", "RESP.DBF"},         {"RFRAC", "RFRAC.DBF"},
            {"SEVFRC", "SEVFRC.DBF"},
        };
        // clang-format on
        std::vector<DatabaseTable> built;
        // Each entry pairs the command spelling with the description's own file name in upper
        // case. For example, DBPARAM gives "PARAM.DBF" from listed and "PARAM.DBF" from its
        // "Param.dbf" file name.
        for (const auto& entry : listed) {
            const TableDescription* d = findTable(entry.className);
            built.push_back({d, entry.name, text::upper1252(d->fileName)});
        }
        return built;
    }();
    return tables;
}

const DatabaseTable* findDatabaseTable(std::string_view className)
{
    // The returned pointer points into the static vector, so it stays valid for the whole run.
    for (const DatabaseTable& table : databaseTables())
        if (text::sameLetters(table.description->className, className)) return &table;
    return nullptr;
}

}  // namespace vldx::tables
