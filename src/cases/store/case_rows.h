#pragma once
// How a case meets its stored rows. A case's MAIN record and its MAINPACK,
// MAINLINK and MAINNORM rows share TITLE, compared over all 80 characters,
// byte for byte: a title that begins another ("ABC", "ABCD") is a different
// title, and no text of a title ever becomes part of an expression.

#include <functional>
#include <string>
#include <string_view>

#include "platform/runtime/status.h"
#include "tables/table_server.h"

namespace vldx::cases::store {

inline constexpr int kTitleWidth = 80;

// The stored form of a typed title: upper case (the title edit takes capitals
// only), blank-padded or cut to 80 characters. A title padded with NUL bytes,
// as another xBase program stores it, is the title shown without them.
std::string storedTitle(std::string_view typed);

// The case of `title` (stored form) as a message names it: in UTF-8, without
// its padding, blanks or the NUL bytes another xBase program pads with.
std::string caseName(std::string_view title);

// True when the title holds nothing but blanks.
bool isBlankTitle(std::string_view title);

// Calls `visit` on every row of `server` whose TITLE equals `title` (stored
// form), in the server's order; `visit` may mark the row deleted. Stops at
// the first failing status and returns it. The server ends without a filter.
Status forEachCaseRow(tables::TableServer& server, const std::string& title,
                      const std::function<Status(tables::TableServer&)>& visit);

// Calls `take` on every row of the case in the child table `className`
// ("MAINPACK"), in its index order, on a server opened for the purpose.
Status readCaseRows(const char* className, const std::string& title,
                    const std::function<void(const tables::TableServer&)>& take);

// Moves `server` to the case's row whose `field` holds `element` (padded to
// the field's width), or with an empty `field` to the case's first row: by
// the index when one is selected, else by a scan. false when there is none.
// `nth` counts from 0 among rows of the same element, in the server's order:
// another program may have left an element twice.
Result<bool> findCaseRow(tables::TableServer& server, const std::string& title, std::string_view field,
                         std::string_view element, std::size_t nth = 0);

// The width of a declared character field of the server's table.
int fieldWidth(const tables::TableServer& server, std::string_view field);

}  // namespace vldx::cases::store
