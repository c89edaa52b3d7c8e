#pragma once
// Field values as the table file stores them: text of the field's width.

#include <optional>
#include <string>
#include <string_view>

#include "xbase/field.h"

namespace vldx::xbase {

// `value` right-aligned in `length` characters with `decimals` digits after the
// point, rounded half away from zero; nothing when it does not fit (never cut).
std::optional<std::string> formatNumber(double value, int length, int decimals);
// Blank reads 0; leading blanks and a sign are accepted, and the first byte
// that is no part of a number ends it.
double parseNumber(std::string_view text);
// T, t, Y and y read true; everything else (F, N, ?, blank) false.
bool parseLogical(char c);

}  // namespace vldx::xbase
