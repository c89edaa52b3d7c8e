#pragma once
// Writing a whole NTX file from a set of entries: a balanced tree built bottom-up.

#include <string>
#include <vector>

#include "xbase/key_expression.h"
#include "xbase/ntx_index.h"
#include "xbase/status.h"

namespace vldx::xbase::ntx {

// The file's bytes: header, then the pages in the order written, the root last.
// Every page but the root holds at least about half the maximum keys.
// REQUIRES: every entry's key is expression.keySize() bytes.
std::string buildIndexImage(const KeyExpression& expression, const std::string& tag, std::vector<NtxEntry> entries);

// Writes the image beside `path` and renames it into place, replacing a file of
// that name in any letter case.
Status writeIndexFile(const std::string& path, const KeyExpression& expression, std::vector<NtxEntry> entries);

}  // namespace vldx::xbase::ntx
