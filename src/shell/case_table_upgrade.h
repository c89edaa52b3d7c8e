#pragma once
// The upgrade of a case table of the older 24-field layout to the current one.
//
// The new table is written in a work folder beside the database's Main.dbf,
// from a copy of the program's Resource template, filled field by field with
// every live record of the old table, checked and indexed, and only then
// renamed over Main.dbf, its index over Main.ntx just before. Until then
// nothing of the database changes, so any failure leaves Main.dbf as it was.
// The template is only read.

#include <functional>
#include <string>

#include "platform/runtime/status.h"

namespace vldx::shell {

struct UpgradeResult {
    bool upgraded = false;  // Main.dbf now has the current layout, and Main.ntx its index
    Status status;          // why it failed; ok otherwise (also when nothing was to do)
    std::string tableFile;  // the case table as its folder spells it, where there is one
};

constexpr int kOlderCaseFieldCount = 24;

// `databaseDirectory` and `programDirectory` end with "/". Upgrades only a
// Main.dbf of kOlderCaseFieldCount fields; any other leaves it alone. The old
// table stays held until the new files are in place, so that another start
// can neither take it meanwhile nor write work files of its own over these.
// `beforeRenames` runs just before the renames (tests act there as another
// start would).
UpgradeResult upgradeCaseTable(const std::string& databaseDirectory, const std::string& programDirectory,
                               const std::function<void()>& beforeRenames = {});

}  // namespace vldx::shell
