/*
 * Ties a case title to its rows: a typed title becomes the stored 80-character form, and a stored
 * title becomes a name for messages. forEachCaseRow visits every row of a title under a temporary
 * filter and clears the filter again, even after a failure. readCaseRows opens a server of a child
 * table only for one such visit. findCaseRow places a server on a given row of the case, by an
 * index seek when an order is selected or else by a filtered scan.
 */
#include "cases/store/case_rows.h"

#include "platform/runtime/text.h"

namespace vldx::cases::store {

namespace {

// NotFound names the table's file, so the caller can tell which table lacks the field.
Status missingField(const tables::TableServer& server, std::string_view field)
{
    return Status::error(StatusCode::NotFound, server.fileName(), "no field " + std::string(field));
}

}  // namespace

std::string storedTitle(std::string_view typed)
{
    // Padding is removed first, then the text is upper-cased, then it is padded or cut to 80. For
    // example, "abc" becomes "ABC" followed by 77 blanks.
    return text::padRight(text::upper1252(text::unpadded(typed)), kTitleWidth);
}

std::string caseName(std::string_view title) { return text::cp1252ToUtf8(text::unpadded(title)); }

bool isBlankTitle(std::string_view title) { return text::trim(title).empty(); }

int fieldWidth(const tables::TableServer& server, std::string_view field)
{
    const tables::FieldDescription* f = server.description().findField(field);
    // 0 when the table declares no such field.
    return f ? f->length : 0;
}

Status forEachCaseRow(tables::TableServer& server, const std::string& title,
                      const std::function<Status(tables::TableServer&)>& visit)
{
    // A fieldPos of 0 means the table has no TITLE field, which the filter below would read on
    // every row.
    if (server.fieldPos("TITLE") == 0) return missingField(server, "TITLE");
    // Plain string equality, with no trimming, so `title` must already be in stored form.
    Status st = server.setFilter([&title](const tables::TableServer& row) { return row.getString("TITLE") == title; });
    Status visited;
    // `visited` keeps visit's own status, and the walk stops at the first failure.
    if (st) st = server.walk([&] { return (visited = visit(server)).isOk(); }, tables::TableServer::WalkFrom::Here);
    // The filter is cleared whatever failed. A failure of visit outranks one of the filter or
    // walk, which outranks one of the clear.
    const Status cleared = server.clearFilter();
    if (!visited) return visited;
    return st ? cleared : st;
}

Status readCaseRows(const char* className, const std::string& title,
                    const std::function<void(const tables::TableServer&)>& take)
{
    // The rows come in the index's order, which is the order of the case's lists.
    auto opened = tables::openServer(className);
    if (!opened) return opened.status();
    tables::TableServer& server = *opened.value();
    Status st = forEachCaseRow(server, title, [&](tables::TableServer& row) {
        take(row);
        return Status::ok();
    });
    // The server is closed even after a failed read; a read failure outranks a close failure.
    const Status closed = server.close();
    return st ? closed : st;
}

Result<bool> findCaseRow(tables::TableServer& server, const std::string& title, std::string_view field,
                         std::string_view element, std::size_t nth)
{
    const int titlePos = server.fieldPos("TITLE");
    const int elementPos = field.empty() ? 0 : server.fieldPos(field);
    if (titlePos == 0) return missingField(server, "TITLE");
    if (!field.empty() && elementPos == 0) return missingField(server, field);
    // The element is padded to the field's declared width, because stored values are compared byte
    // for byte, padding included.
    const std::string padded = field.empty() ? std::string() : text::padRight(element, fieldWidth(server, field));
    auto isRow = [&](const tables::TableServer& row) {
        return row.getString("TITLE") == title && (elementPos == 0 || row.getString(field) == padded);
    };
    // With an index selected, the seek key is the title followed by the padded element; with an
    // empty `field`, it is the title alone.
    if (server.order() > 0) {
        if (Status st = server.seek(title + padded); !st) return st;
        // The key is the whole title and element, so a find is the row; the
        // check only guards against an index built over another expression.
        if (!server.found() || server.eof() || !isRow(server)) return false;
        // Rows of one key stand together in the index.
        for (std::size_t i = 0; i < nth; ++i) {
            // Each of the nth steps must land on another matching row. For example, nth = 1 needs
            // the row right after the first match to match as well.
            if (Status st = server.skip(1); !st) return st;
            if (server.eof() || !isRow(server)) return false;
        }
        return true;
    }
    // Without an index, a filter of isRow is set, and eof right after it is taken as "no matching
    // row".
    Status st = server.setFilter(isRow);
    bool found = st && !server.eof();
    for (std::size_t i = 0; found && i < nth; ++i) {
        st = server.skip(1);
        found = st && !server.eof();
    }
    // The filter is cleared before returning; a failure of set or skip outranks a failure of the
    // clear.
    if (const Status cleared = server.clearFilter(); st && !cleared) st = cleared;
    if (!st) return st;
    return found;
}

}  // namespace vldx::cases::store
