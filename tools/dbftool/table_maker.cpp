/*
 * Turns a registry table description, plus optional parsed data, into a DBF file and, on request,
 * its index files. writeTable always creates the file with the description's layout first, so a
 * null or row-less DataFile still yields an empty, correctly shaped table. Otherwise it maps
 * header names to field positions, appends one record per row and stores each cell through
 * putCell, which checks the text against the field's type and size. buildIndexes opens a finished
 * table and creates one index for each entry that has a reindex key.
 */
#include "table_maker.h"

#include <memory>

#include "platform/runtime/numbers.h"
#include "platform/runtime/text.h"
#include "xbase/table.h"

namespace vldx::dbftool {

namespace {

using vldx::Status;
using vldx::StatusCode;
using xbase::FieldType;

Status cellError(const DataFile& data, int line, const std::string& field, const std::string& reason)
{
    return Status::error(StatusCode::InvalidArgument, data.path,
                         "line " + std::to_string(line) + ", field " + field + ": " + reason);
}

// A plain decimal number with no more decimals than the field keeps; an
// exponent is refused because numeric fields hold fixed-point text.
bool fitsNumeric(const std::string& value, int decimals)
{
    std::size_t i = 0;
    if (i < value.size() && (value[i] == '-' || value[i] == '+')) ++i;
    int digits = 0;
    // The value of after stays -1 until a point is seen, then counts digits after it. Examples
    // with decimals 2: "-12.50" gives after 2 and passes; "1.234" gives 3 and fails; "12" keeps -1
    // and passes. "-" has no digits and fails, and a second '.' falls to the else branch and
    // fails.
    int after = -1;
    for (; i < value.size(); ++i) {
        const char c = value[i];
        if (c >= '0' && c <= '9') {
            ++digits;
            if (after >= 0) ++after;
        } else if (c == '.' && after < 0) {
            after = 0;
        } else {
            return false;
        }
    }
    return digits > 0 && after <= decimals;
}

Status putCell(xbase::Table& table, int pos, const xbase::FieldInfo& field, const std::string& cell,
               const DataFile& data, int line)
{
    switch (field.type) {
    case FieldType::Character:
        // Cells are already single-byte Windows-1252, so byte length equals character count.
        // Character cells are stored untrimmed, spaces included.
        if (static_cast<int>(cell.size()) > field.length)
            return cellError(data, line, field.name,
                             "\"" + cell + "\" is longer than " + std::to_string(field.length) + " characters");
        return table.putString(pos, cell);
    case FieldType::Numeric: {
        // Numeric and logical cells are trimmed before checking, so " 12 " is accepted as 12.
        const std::string value = text::trim(cell);
        if (value.empty()) return Status::ok();  // a blank number reads as 0
        if (!fitsNumeric(value, field.decimals))
            return cellError(data, line, field.name, "\"" + cell + "\" is not a number for this field");
        return table.putNumber(pos, numbers::val(value));
    }
    case FieldType::Logical: {
        const std::string value = text::upper1252(text::trim(cell));
        if (value.empty()) return Status::ok();
        // Letters are upper-cased first, so "y" and "t" count as true and "n" and "f" as false.
        if (value != "T" && value != "F" && value != "Y" && value != "N")
            return cellError(data, line, field.name, "\"" + cell + "\" is not T, F, Y or N");
        return table.putLogical(pos, value == "T" || value == "Y");
    }
    }
    // A field of any type other than the three handled is left blank.
    return Status::ok();
}

// Field positions (1-based) of the header's names, found by DBF name.
Result<std::vector<int>> headerPositions(const tables::TableDescription& table, const DataFile& data)
{
    std::vector<int> positions;
    for (const std::string& name : data.header) {
        int found = 0;
        for (std::size_t i = 0; i < table.fields.size(); ++i)
            if (text::upper1252(table.fields[i].dbfName) == text::upper1252(name)) found = static_cast<int>(i) + 1;
        if (found == 0)
            return Status::error(StatusCode::InvalidArgument, data.path,
                                 "header names \"" + name + "\", which " + table.className + " does not have");
        // A name repeated in any case, as in "NM|nm", resolves to one position and is refused
        // here.
        for (int p : positions)
            if (p == found)
                return Status::error(StatusCode::InvalidArgument, data.path, "header names \"" + name + "\" twice");
        positions.push_back(found);
    }
    return positions;
}

}  // namespace

std::string baseNameOf(const std::string& fileName)
{
    // Only the last extension is cut: "RATES.NTX" gives "RATES", "a.b.ntx" gives "a.b", and a name
    // with no dot comes back whole.
    const auto dot = fileName.rfind('.');
    return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

Status writeTable(const tables::TableDescription& table, const DataFile* data, const std::string& path)
{
    const std::vector<xbase::FieldInfo> layout = table.layout();
    if (Status s = xbase::Table::create(path, layout); !s) return s;
    // Positions are resolved only when there are rows, so the header of a file without records is
    // never checked against the fields.
    if (!data || data->rows.empty()) return Status::ok();

    auto positions = headerPositions(table, *data);
    if (!positions) return positions.status();

    auto opened = xbase::Table::open(path, {.shared = false, .readOnly = false});
    if (!opened) return opened.status();
    xbase::Table& t = **opened;
    for (const DataRow& row : data->rows) {
        // Each record is appended blank, so fields the header omits keep their blank value.
        if (Status s = t.append(); !s) return s;
        for (std::size_t c = 0; c < row.cells.size(); ++c) {
            // readData guarantees each row has as many cells as the header, so c always indexes
            // positions. layout is 0-based, hence pos - 1.
            const int pos = (*positions)[c];
            if (Status s = putCell(t, pos, layout[pos - 1], row.cells[c], *data, row.line); !s) return s;
        }
    }
    if (Status s = t.commit(); !s) return s;
    return t.close();
}

Status buildIndexes(const tables::TableDescription& table, const std::string& path)
{
    bool any = false;
    // A table whose index entries all lack reindex keys is never reopened.
    for (const tables::IndexEntry& index : table.indexes) any = any || !index.reindexKey.empty();
    if (!any) return Status::ok();

    auto opened = xbase::Table::open(path, {.shared = false, .readOnly = false});
    if (!opened) return opened.status();
    for (const tables::IndexEntry& index : table.indexes) {
        // The one index the reindex command leaves alone is not made either.
        if (index.reindexKey.empty()) continue;
        // createIndex receives the base name without extension.
        if (Status s = (*opened)->createIndex(baseNameOf(index.fileName), index.reindexKey); !s) return s;
    }
    return (*opened)->close();
}

}  // namespace vldx::dbftool
