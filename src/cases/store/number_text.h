#pragma once
// Model parameters are 10-character texts, often in exponent notation
// ("1.23E+04"). efix reads such a text as a whole number, unefix writes a
// number as such a text; safeTextFld reads a text-table line without failing.

#include <cstdint>
#include <string>
#include <string_view>

namespace vldx::tables {
class TableServer;
}

namespace vldx::cases::store {

// Only the first 10 characters are read. The mantissa is cut to a whole
// number before scaling ("1.23E+04" is 10000); a negative exponent divides,
// dropping the remainder each time ("25E-1" is 2). A sign other than "+",
// "-" or a digit after the E leaves the mantissa unscaled ("2E 5" is 2).
// Results beyond the 32-bit range stop at its ends.
std::int32_t efix(std::string_view text);

// 1 or more: "12.50" below 1000, else three cut digits and "E+nn"
// ("1.23E+03"); 0 or less: "0.00"; between: "0.500" from 0.1 on, else three
// digits and "E-nn" ("5.00E-02"), "0.000" below 1E-15. A number too large
// for any text gives ten "*".
std::string unefix(double number);

// TEXTFLD of the server's current record; "???" when there is none to read
// (no server, not open, no such field).
std::string safeTextFld(const tables::TableServer* record);

}  // namespace vldx::cases::store
