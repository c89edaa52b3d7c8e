#pragma once
// Numbers as text, the way xBase STR and VAL treat them: the one place where
// stored values, keys and decks turn numbers into text and back. The decimal
// point is always ".", whatever the process locale (the window layer switches
// the C library to the user's locale, so nothing here may go through it).

#include <optional>
#include <string>
#include <string_view>

namespace vldx::numbers {

// `value` right-aligned in `length` characters with `decimals` digits after
// the ".", rounded half away from zero; no "." when `decimals` is 0. A number
// that does not fit, and a NaN or infinity, fill the width with '*'.
//
// Rounding works on the value's first fifteen significant decimal digits, so
// 1.005 rounds as 1.005 (to "1.01") and 0.285 * 100 as 28.5 (to "29"), not as
// the binary neighbours they are stored as; digits beyond the fifteenth show
// as zeros. A result that rounds to zero carries no minus sign. A negative `decimals` counts as 0;
// a non-positive `length` gives "".
std::string str(double value, int length, int decimals = 0);

// Reads a number from the start of `text`: leading blanks, an optional sign,
// digits with at most one ".", and an optional exponent ("e" or "E", optional
// sign, digits). Stops at the first character that does not belong; text
// without digits gives 0. A number too large for a double gives an infinity.
double val(std::string_view text);

// The number `text` holds when it is nothing else: what val() reads, with
// blanks before and after it; nothing for any other text, "" included.
std::optional<double> exact(std::string_view text);

// The shortest text that reads back as `value`, for messages: "65", "0.5".
std::string shortest(double value);

}  // namespace vldx::numbers
