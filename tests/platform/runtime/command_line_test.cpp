/*
 * Checks splitArguments against a table of command lines and the argument lists they must give:
 * blanks and tabs separate arguments, quotes group text and may sit inside a word, and an unclosed
 * quote runs to the end.
 */
#include "platform/runtime/command_line.h"

#include <gtest/gtest.h>

namespace vldx::process {
namespace {

TEST(CommandLineTest, SplitsAsWindowsProgramsDo)
{
    using Args = std::vector<std::string>;
    struct Case {
        std::string_view line;
        Args args;
    };
    for (const Case& c : {Case{"", {}}, Case{"   \t ", {}}, Case{"a", {"a"}}, Case{"  1.5  2 \tD  ", {"1.5", "2", "D"}},
                          Case{R"("a b" c)", {"a b", "c"}}, Case{R"(x"y z"w)", {"xy zw"}}, Case{R"("" a)", {"", "a"}},
                          Case{R"("a ""q"" b")", {"a \"q\" b"}}, Case{R"(C:\dir\file.dat)", {R"(C:\dir\file.dat)"}},
                          Case{R"(a\\"b c")", {R"(a\b c)"}}, Case{R"(a\"b)", {"a\"b"}}, Case{R"(a\\\"b)", {R"(a\"b)"}},
                          Case{R"("unclosed x)", {"unclosed x"}}, Case{R"(end\)", {R"(end\)"}}}) {
        EXPECT_EQ(splitArguments(c.line), c.args) << c.line;
    }
}

}  // namespace
}  // namespace vldx::process
