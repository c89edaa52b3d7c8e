#pragma once
// General helpers: whole numbers in English words, the decimal fraction of a
// number as digits, delimited tokens, a full name from its parts, and the
// overlap and intersection of boxes. None keeps state or shows anything.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/geometry.h"

namespace vldx::shell {

// "One Thousand, Two Hundred and Thirty-Four "; a width pads with blanks or cuts.
// A negative number gets "Minus " before the words of its magnitude.
std::string cWhole(double number, std::optional<int> width = std::nullopt);
// One group of up to three digits in words; "" for "000".
std::string cThreeDigit(std::string_view digits, bool andFlag);
std::string cOnesOrTeens(std::string_view digits);  // "Fifteen " for "15", "" for "0"
std::string cTens(std::string_view digit);          // "Forty " for "4", "" for "0"
// The first `places` digits of the fraction, right-aligned in `places` characters.
std::string cDecimal(double number, std::int32_t places);

// Tokens are the longest runs of characters outside `delimiters`; empty runs
// are no tokens. A token number of 1 or less gives the first; "" when there is none.
std::string getToken(std::string_view text, long tokenNumber, std::string_view delimiters);
std::int32_t tokenCount(std::string_view text, std::string_view delimiters);

// Both parts without leading and trailing blanks, one blank between them.
std::string fullName(std::string_view first, std::string_view last);

// Boxes that only touch along an edge do not overlap.
bool overlap(const ui::BoundingBox& box, const ui::BoundingBox& other);
// The common part; origin (0, 0) and size (0, 0) when the boxes do not overlap.
ui::BoundingBox intersect(const ui::BoundingBox& box, const ui::BoundingBox& other);

}  // namespace vldx::shell
