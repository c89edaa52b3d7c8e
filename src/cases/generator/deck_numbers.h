#pragma once
// Values the deck puts where the calculation engine reads a number. The
// engine reads its input as free-format numbers: a comma decimal, a letter, a
// tab or a value missing from a line gives it a wrong or unreadable run, found
// only in its output. So each such value is checked as the deck takes it, in
// the order the deck is written, after every check of the run has passed; any
// value that the engine cannot read refuses the whole deck: the run stops as a
// check before writing does, naming every such value, nothing reaches
// CASETEMP, and the stored data stay as they are. A value that passes goes
// into the deck as the table holds it.

#include <string>
#include <string_view>
#include <vector>

#include "cases/generator/deck_result.h"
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

// What a FORTRAN-style reader takes for a number: a sign, digits with at most
// one point, and an exponent of E or D in either case followed by a signed or
// unsigned integer, or of a sign and digits alone ("1.5+3"). Blanks around it
// do not count.
bool readsAsNumber(std::string_view value);

// The values of one run of the deck, checked as they are written.
class NumberCheck {
public:
    // `value`, noting it when it does not read as a number, or is empty and
    // `required`; `field` of `source` names it then.
    const std::string& checked(const std::string& value, const ValueSource& source, std::string_view field,
                               bool required = true);
    // `value`, noting it when it holds a line break (CR or LF): a text the
    // deck carries as it is would end its line there, and the engine would
    // read every later line out of place.
    const std::string& text(const std::string& value, const ValueSource& source, std::string_view field);
    // `value`, noting it when it is empty: a name the engine reads (an
    // isotope, a group) that is left out would make it read the next value
    // in its place; and as text() does.
    const std::string& named(const std::string& value, const ValueSource& source, std::string_view field);
    // The field of the server's current record, trailing blanks removed, checked.
    std::string field(const tables::TableServer& server, std::string_view field, bool required = true);
    // The fields `prefix` + first .. `prefix` + last, checked; those past
    // `requiredUpTo` may be empty, as where the engine reads fewer values than
    // the line holds (severity categories past NSEV, radii past NRAD).
    std::vector<std::string> range(const tables::TableServer& server, const std::string& prefix, int first, int last,
                                   int requiredUpTo);

    bool refuses() const { return !faults_.empty(); }
    // The stop of a refused deck: its one fault, or the faults in deck order,
    // the first ones named and the rest counted.
    Notice refusal() const;

private:
    void note(std::string fault);

    std::vector<std::string> faults_;  // each once, in deck order
};

}  // namespace vldx::cases::generator
