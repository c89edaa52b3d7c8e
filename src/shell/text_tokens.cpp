#include "shell/text_tokens.h"

#include "platform/runtime/text.h"

namespace vldx::shell {

namespace {
bool isDelimiter(char c, std::string_view delimiters) { return delimiters.find(c) != std::string_view::npos; }
}  // namespace

std::string getToken(std::string_view text, long tokenNumber, std::string_view delimiters)
{
    long count = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (isDelimiter(text[i], delimiters)) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && !isDelimiter(text[i], delimiters)) ++i;
        if (++count >= tokenNumber) return std::string(text.substr(start, i - start));
    }
    return {};
}

std::int32_t tokenCount(std::string_view text, std::string_view delimiters)
{
    std::int32_t count = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (isDelimiter(text[i], delimiters)) {
            ++i;
            continue;
        }
        ++count;
        while (i < text.size() && !isDelimiter(text[i], delimiters)) ++i;
    }
    return count;
}

std::string fullName(std::string_view first, std::string_view last)
{
    return vldx::text::trim(first) + " " + vldx::text::trim(last);
}

}  // namespace vldx::shell
