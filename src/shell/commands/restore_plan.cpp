/*
 * Turns a backup archive's entry list into a restore plan and checks the staged tables before they
 * move in. planEntries matches each entry to a database table, sets aside entries that match none,
 * and records the first table named twice. After extraction, checkTables opens each staged file
 * and compares its fields with the table's description. restoreError and joinLines build the error
 * boxes that the restore command shows.
 */
#include "shell/commands/restore_plan.h"

#include <algorithm>

#include "platform/runtime/files.h"
#include "shell/case_table_upgrade.h"
#include "shell/package_title.h"
#include "tables/registry.h"

namespace vldx::shell {

Message restoreError(std::string text) { return {kPackageTitle, std::move(text), BoxKind::Error}; }

// Every line gets a leading "\r\n", so the result can follow a sentence directly; an empty list
// gives "".
std::string joinLines(const std::vector<std::string>& lines)
{
    std::string joined;
    for (const std::string& line : lines) joined += "\r\n" + line;
    return joined;
}

namespace {

const tables::DatabaseTable* databaseTableOfEntry(const std::string& entry)
{
    // Entries with names that are not plain never match a table, so planEntries puts them in
    // leftOut.
    if (!archive::isPlainEntryName(entry)) return nullptr;
    // Under its own file name or the one the backup list gives it: "RIDUDE.DBF"
    // names the aerosol table's file as "AERSOL.DBF" does.
    for (const tables::DatabaseTable& table : tables::databaseTables()) {
        if (files::sameName(entry, table.fileName) || files::sameName(entry, table.name)) return &table;
    }
    return nullptr;
}

std::string fieldText(const xbase::FieldInfo& field) { return field.name + " " + xbase::typeAndWidth(field); }

// How the table's fields differ from its description's; "" when they do not.
std::string layoutDifference(const tables::TableServer& table, const tables::TableDescription& description)
{
    // The start-up upgrade brings the case table's older layout up to date.
    if (description.className == "MAIN" && table.fileFieldCount() == kOlderCaseFieldCount) return {};
    const std::vector<xbase::FieldInfo> expected = description.layout();
    const int count = table.fileFieldCount();
    const int wanted = static_cast<int>(expected.size());
    // Fields are compared one by one from position 1, by name, type and width, and only the first
    // mismatch is reported. For example, with 5 fields where 6 are wanted and the first five
    // equal, the loop passes and the count check gives "it has 5 fields where 6 are expected".
    for (int pos = 1; pos <= std::min(count, wanted); ++pos) {
        const xbase::FieldInfo& have = table.fileField(pos);
        const xbase::FieldInfo& want = expected[static_cast<std::size_t>(pos) - 1];
        if (fieldText(have) != fieldText(want)) {
            return "field " + std::to_string(pos) + " is " + fieldText(have) + " where " + fieldText(want) +
                   " is expected";
        }
    }
    if (count != wanted) {
        return "it has " + std::to_string(count) + " fields where " + std::to_string(wanted) + " are expected";
    }
    return {};
}

}  // namespace

std::string tableOfEntry(const std::string& entry)
{
    const tables::DatabaseTable* table = databaseTableOfEntry(entry);
    // An empty string means the entry names no table, which twiceError reads as "file".
    return table ? table->fileName : std::string();
}

RestorePlan planEntries(const std::vector<archive::Et5Entry>& entries)
{
    RestorePlan plan;
    for (const archive::Et5Entry& entry : entries) {
        const tables::DatabaseTable* table = databaseTableOfEntry(entry.name);
        if (table == nullptr) {
            plan.leftOut.push_back(entry.name);
            continue;
        }
        // Duplicates are found by the table's file name, so two different entry names for one
        // table also count as twice. Only the first such table is recorded, and every copy is
        // still added to the plan.
        const bool seen = std::any_of(plan.tables.begin(), plan.tables.end(),
                                      [&](const TableToRestore& t) { return t.tableFile == table->fileName; });
        // Which of two copies is the right one nobody can tell.
        if (seen && plan.twice.empty()) plan.twice = table->fileName;
        TableToRestore planned;
        planned.entry = entry.name;
        planned.tableFile = table->fileName;
        planned.description = table->description;
        planned.declaredSize = entry.size;
        plan.tables.push_back(std::move(planned));
    }
    return plan;
}

std::optional<Message> checkTables(RestorePlan& plan)
{
    for (TableToRestore& t : plan.tables) {
        // The first failure ends the check. Tables checked before it keep their holds in the plan,
        // and the move into place later uses those holds.
        auto opened = tables::TableServer::holdFile(*t.description, t.staged, false);
        if (!opened) {
            return restoreError("The Zip file holds a damaged table: " + t.entry + "\r\n" + opened.status().toString());
        }
        t.restoredHold = std::move(opened.value());
        if (const std::string differs = layoutDifference(*t.restoredHold, *t.description); !differs.empty()) {
            return restoreError("The Zip file holds a table of another layout: " + t.entry + "\r\n" + differs);
        }
    }
    return std::nullopt;
}

}  // namespace vldx::shell
