#pragma once
// The text form of a table kept in the repository: UTF-8, one line per record.
//
//   # a comment line; blank lines are skipped too
//   NM|ACCNAME|DESCRIP        <- the DBF names of the fields the rows fill
//   1|EXAMPLE|Example rates   <- one record, one cell per named field
//
// Cells are taken as written (no trimming); fields the header leaves out stay
// blank. A record whose only field is blank cannot be written this way.

#include <istream>
#include <string>
#include <vector>

#include "platform/runtime/status.h"

namespace vldx::dbftool {

struct DataRow {
    int line = 0;                    // 1-based line in the file, for messages
    std::vector<std::string> cells;  // Windows-1252 bytes
};

struct DataFile {
    std::string path;
    std::vector<std::string> header;  // as written
    std::vector<DataRow> rows;
};

// Fails on an unreadable file, a missing header, a row whose cell count
// differs from the header's, and text that Windows-1252 cannot hold.
Result<DataFile> readDataFile(const std::string& path);
// The same from a stream, `path` naming it in messages.
Result<DataFile> readData(std::istream& in, const std::string& path);

}  // namespace vldx::dbftool
