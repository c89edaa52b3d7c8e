/*
 * Parses the pipe-separated text form of a table into a header and rows of Windows-1252 cells, and
 * stops at the first bad line. readDataFile opens the file in binary mode and hands the stream to
 * readData. readData skips blank lines and '#' lines, converts each remaining line, splits it with
 * splitCells and takes the first such line as the header. Every later line must have exactly as
 * many cells as the header.
 */
#include "data_file.h"

#include <algorithm>
#include <fstream>

#include "platform/runtime/text.h"

namespace vldx::dbftool {

namespace {

// Splits on every '|' with no escaping or trimming, so n bars give n+1 cells: "1|A|" yields "1",
// "A" and an empty last cell. readData skips empty lines before they reach this.
std::vector<std::string> splitCells(const std::string& line)
{
    std::vector<std::string> cells;
    std::string::size_type start = 0;
    for (;;) {
        const auto bar = line.find('|', start);
        if (bar == std::string::npos) {
            cells.push_back(line.substr(start));
            return cells;
        }
        cells.push_back(line.substr(start, bar - start));
        start = bar + 1;
    }
}

Status lineError(const std::string& path, int line, const std::string& reason)
{
    return Status::error(StatusCode::InvalidArgument, path, "line " + std::to_string(line) + ": " + reason);
}

}  // namespace

Result<DataFile> readDataFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return Status::error(StatusCode::NotFound, path, "cannot be read");
    return readData(in, path);
}

Result<DataFile> readData(std::istream& in, const std::string& path)
{
    DataFile data;
    data.path = path;
    std::string raw;
    int lineNo = 0;
    bool haveHeader = false;
    while (std::getline(in, raw)) {
        ++lineNo;
        // Binary mode keeps CRLF endings intact, so the '\r' is dropped here, before the blank and
        // comment checks.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        // Only a '#' in the very first column marks a comment; "  #x" is data.
        if (raw.empty() || raw[0] == '#') continue;

        const std::string line = text::utf8ToCp1252(raw);
        // The conversion marks what the code page cannot hold with '?'.
        if (std::count(line.begin(), line.end(), '?') != std::count(raw.begin(), raw.end(), '?'))
            return lineError(path, lineNo, "text that Windows-1252 cannot hold");

        std::vector<std::string> cells = splitCells(line);
        if (!haveHeader) {
            data.header = std::move(cells);
            haveHeader = true;
            continue;
        }
        if (cells.size() != data.header.size())
            return lineError(path, lineNo,
                             std::to_string(cells.size()) + " cells where the header names " +
                                 std::to_string(data.header.size()) + " fields");
        // The stored line number counts skipped blank and comment lines too, so messages point at
        // the file as written.
        data.rows.push_back({lineNo, std::move(cells)});
    }
    // A read that failed part way would otherwise pass for the file's end.
    if (in.bad()) return Status::error(StatusCode::IoError, path, "cannot be read past line " + std::to_string(lineNo));
    // A file of only comments and blank lines fails here; a header followed by no rows is
    // accepted.
    if (!haveHeader) return Status::error(StatusCode::InvalidArgument, path, "no header line naming the fields");
    return data;
}

}  // namespace vldx::dbftool
