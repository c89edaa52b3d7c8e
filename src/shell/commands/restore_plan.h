#pragma once
// What a restore takes from an archive: the entries that are tables of the
// database, each with its table and where it goes, and the check that each
// extracted table has its table's layout.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/archive/et5.h"
#include "platform/runtime/message.h"
#include "tables/table_server.h"

namespace vldx::shell {

// The platform's error box with its standard title.
Message restoreError(std::string text);
// "\r\n" before each line.
std::string joinLines(const std::vector<std::string>& lines);

// One table of the archive on its way into the database directory.
struct TableToRestore {
    std::string entry;      // as the archive spells it
    std::string tableFile;  // as the backup names it: "LINK.DBF"
    const tables::TableDescription* description = nullptr;
    std::uint64_t declaredSize = 0;
    std::string current;  // the database's file of the table; "" when it has none
    std::string target;   // where the restored table goes
    std::string aside;    // where the current one waits meanwhile
    std::string staged;   // where the restored one is extracted
    // The restore's exclusive opens: of the current table (when it can be read
    // at all; a damaged one no program can have open) and of the restored one.
    std::unique_ptr<tables::TableServer> currentHold;
    std::unique_ptr<tables::TableServer> restoredHold;
    bool currentAside = false;
    bool restoredIn = false;
};

struct RestorePlan {
    std::vector<TableToRestore> tables;
    std::vector<std::string> leftOut;  // every other entry, refused names included
    std::string twice;                 // a table the archive holds more than once
};

// The backup table an entry restores, matched without regard to case; "" when none.
std::string tableOfEntry(const std::string& entry);

RestorePlan planEntries(const std::vector<archive::Et5Entry>& entries);

// Opens each extracted table exclusively and compares it with its description;
// the refusal when one is damaged or of another layout.
std::optional<Message> checkTables(RestorePlan& plan);

}  // namespace vldx::shell
