#pragma once
// Whole numbers in English words and the decimal fraction of a number as
// digits. None keeps state or shows anything.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

}  // namespace vldx::shell
