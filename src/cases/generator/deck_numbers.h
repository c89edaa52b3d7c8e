#pragma once
// Values the deck puts where the calculation engine reads a number. The
// engine reads its input as free-format numbers: a comma decimal, a letter, a
// tab or a value missing from a line gives it a wrong or unreadable run, found
// only in its output. So each such value is checked as the deck takes it, and
// one that the engine cannot read refuses the whole deck: the run stops as a
// check before writing does, nothing reaches CASETEMP, and the stored data
// stay as they are.

#include <string>
#include <string_view>
#include <vector>

#include "tables/table_server.h"

namespace vldx::cases::generator {

// Where a value comes from, as the stop names it: "LINK: LINKNAME=HIGHWAY1
// (Record 3)" or "Case: DEMO".
struct ValueSource {
    std::string where;
};

// The server's current record, named by the fields its index keys use.
ValueSource sourceOf(const tables::TableServer& server);
ValueSource caseSource(std::string_view title);

// A sign, digits with at most one point, and an exponent: what the engine
// reads as a number. Blanks around it do not count.
bool isPlainNumber(std::string_view value);

// `value` when it is a plain number, or empty and not `required`; otherwise
// the run stops naming `field` of `source`.
const std::string& checkedNumber(const std::string& value, const ValueSource& source, std::string_view field,
                                 bool required = true);
// The field of the server's current record, trailing blanks removed, checked.
std::string numberField(const tables::TableServer& server, std::string_view field, bool required = true);
// The fields `prefix` + first .. `prefix` + last, checked; those past
// `requiredUpTo` may be empty, as where the engine reads fewer values than the
// line holds (severity categories past NSEV, radii past NRAD).
std::vector<std::string> numberRange(const tables::TableServer& server, const std::string& prefix, int first, int last,
                                     int requiredUpTo);

}  // namespace vldx::cases::generator
