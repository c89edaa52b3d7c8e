#pragma once
// Delimited tokens of a text, and a full name joined from its two parts.
// None keeps state or shows anything.

#include <cstdint>
#include <string>
#include <string_view>

namespace vldx::shell {

// Tokens are the longest runs of characters outside `delimiters`; empty runs
// are no tokens. A token number of 1 or less gives the first; "" when there is none.
std::string getToken(std::string_view text, long tokenNumber, std::string_view delimiters);
std::int32_t tokenCount(std::string_view text, std::string_view delimiters);

// Both parts without leading and trailing blanks, one blank between them.
std::string fullName(std::string_view first, std::string_view last);

}  // namespace vldx::shell
