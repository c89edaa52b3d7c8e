/*
 * Checks getToken and tokenCount against a table of cases. Tokens count from 1, and an n of 0
 * reads as 1. A run of delimiters separates like a single one, so empty tokens never count. A
 * position past the last token gives "", and an empty delimiter set leaves the whole text as one
 * token.
 */
#include "shell/text_tokens.h"

#include <gtest/gtest.h>

#include <tuple>

namespace vldx::shell {
namespace {

TEST(TextTokensTest, Tokens)
{
    const std::tuple<const char*, long, const char*, const char*> cases[] = {
        {"a,,b", 1, ",", "a"},
        {"a,,b", 2, ",", "b"},
        {"a,,b", 3, ",", ""},
        {"a,,b", 0, ",", "a"},
        {"", 1, ",", ""},
        {" one two ", 2, " ", "two"},
        {"a;b c", 2, "; ", "b"},
        {"a b", 1, "", "a b"},
        // Windows-1252 bytes, in tokens and as delimiters
        {"\247\351t\247\247b", 1, "\247", "\351t"},
        {"\247\351t\247\247b", 2, "\247", "b"},
    };
    for (const auto& [text, n, delimiters, token] : cases) EXPECT_EQ(getToken(text, n, delimiters), token) << text << n;
    EXPECT_EQ(tokenCount("a,,b", ","), 2);
    EXPECT_EQ(tokenCount("", ","), 0);
    EXPECT_EQ(tokenCount(",,", ","), 0);
    EXPECT_EQ(tokenCount("a b", ""), 1);
    // The trailing delimiter adds no token, and bytes above 127 act as delimiters like any other.
    EXPECT_EQ(tokenCount("\247\351t\247\247b\247", "\247"), 2);
}

TEST(TextTokensTest, FullName)
{
    EXPECT_EQ(fullName("  Ann ", " Lee  "), "Ann Lee");
    EXPECT_EQ(fullName("", " Lee"), " Lee");
}

}  // namespace
}  // namespace vldx::shell
