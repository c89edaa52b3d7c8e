#pragma once
// The lists of Pasquill and normal-mode data-set names that the case windows
// offer. Each name is taken once, as stored (12 characters), in the order of
// the table's index when its index file exists, else in file order. Names that
// begin with a blank are not taken: in index order they come first and are
// never data-set names.

#include <string>
#include <vector>

namespace vldx::shell {

// Reads `field` of every record of the table class `className`.
std::vector<std::string> buildSetNameList(const char* className, const char* field);

// Rebuilds both set-name lists from PASQUILL and NORMAL.
void rebuildCaseLists();

}  // namespace vldx::shell
