/*
 * Splits text into tokens through one scanner, which hands each run of non-delimiter characters to
 * a callback that can stop the scan. getToken stops at the wanted token; tokenCount never stops
 * and counts them all. fullName trims both parts before joining them.
 */
#include "shell/text_tokens.h"

#include "platform/runtime/text.h"

namespace vldx::shell {

namespace {
bool isDelimiter(char c, std::string_view delimiters) { return delimiters.find(c) != std::string_view::npos; }

// Hands `each` the tokens in turn, until it says it has found what it wants.
template <class Each>
void forEachToken(std::string_view text, std::string_view delimiters, Each each)
{
    std::size_t i = 0;
    while (i < text.size()) {
        // Skipping each delimiter on its own makes ",," yield no empty token.
        if (isDelimiter(text[i], delimiters)) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && !isDelimiter(text[i], delimiters)) ++i;
        if (each(text.substr(start, i - start))) return;
    }
}
}  // namespace

std::string getToken(std::string_view text, long tokenNumber, std::string_view delimiters)
{
    long count = 0;
    std::string found;
    forEachToken(text, delimiters, [&](std::string_view token) {
        // For "a,,b" with "," and tokenNumber 2: "a" gives count 1 < 2, so the scan goes on; "b"
        // gives count 2 and is kept. Text with no token leaves `found` empty.
        if (++count < tokenNumber) return false;
        found = token;
        return true;
    });
    return found;
}

std::int32_t tokenCount(std::string_view text, std::string_view delimiters)
{
    std::int32_t count = 0;
    forEachToken(text, delimiters, [&](std::string_view) {
        ++count;
        return false;
    });
    return count;
}

std::string fullName(std::string_view first, std::string_view last)
{
    return vldx::text::trim(first) + " " + vldx::text::trim(last);
}

}  // namespace vldx::shell
