#pragma once
// Splitting a command line that a user typed as one text into the argument
// list a program is started with.

#include <string>
#include <string_view>
#include <vector>

namespace vldx::process {

// The conventions of Windows programs' own command-line parsing: blanks and
// tabs separate arguments; double quotes group text with blanks and are
// removed; inside quotes "" is one literal quote; backslashes are literal
// except before a quote, where each pair gives one backslash and an odd one
// makes the quote literal.
std::vector<std::string> splitArguments(std::string_view line);

}  // namespace vldx::process
