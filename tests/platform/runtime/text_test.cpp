/*
 * Tests the single-byte text helpers. The trim functions drop spaces only, and unpadded also drops
 * trailing NUL bytes. padRight cuts or pads to a width, and upper1252 and lower1252 map case one
 * byte at a time. sameLetters compares two strings without regard to case. cp1252ToUtf8 and
 * utf8ToCp1252 convert between the code page and UTF-8, turning anything unmappable or malformed
 * into '?'. The case tables are also checked against the C library's Unicode mapping, which works
 * through those same conversions.
 */
#include "platform/runtime/text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <cwctype>

namespace vldx::text {
namespace {

TEST(TextTrimTest, RemovesBlanksOnly)
{
    struct Case {
        std::string_view in, left, right, both;
    };
    // Only spaces count as blanks, so tabs survive every trim.
    for (const Case& c : {Case{"", "", "", ""}, Case{"   ", "", "", ""}, Case{"  ab c  ", "ab c  ", "  ab c", "ab c"},
                          Case{"\tx\t", "\tx\t", "\tx\t", "\tx\t"}, Case{"x", "x", "x", "x"}}) {
        EXPECT_EQ(trimLeft(c.in), c.left) << '"' << c.in << '"';
        EXPECT_EQ(trimRight(c.in), c.right) << '"' << c.in << '"';
        EXPECT_EQ(trim(c.in), c.both) << '"' << c.in << '"';
    }
}

TEST(TextTrimTest, UnpaddedDropsTrailingBlanksAndNulBytesOnly)
{
    using namespace std::string_view_literals;
    // A mixed trailing run of spaces and NULs goes, while leading and inner ones stay, as the next
    // line shows.
    EXPECT_EQ(unpadded("AB\0 \0\0"sv), "AB");
    EXPECT_EQ(unpadded(" A\0B  "sv), " A\0B"sv);
    EXPECT_EQ(unpadded("\0 \0"sv), "");
}

TEST(TextPadTest, CutsOrPadsToTheWidth)
{
    struct Case {
        std::string_view in;
        int width;
        std::string_view out;
    };
    // A width of zero or below gives an empty string, and a longer input is cut to the width.
    for (const Case& c : {Case{"abc", 5, "abc  "}, Case{"abcdef", 3, "abc"}, Case{"", 2, "  "}, Case{"abc", 3, "abc"},
                          Case{"x", 0, ""}, Case{"x", -4, ""}}) {
        EXPECT_EQ(padRight(c.in, c.width), c.out) << c.in << " / " << c.width;
    }
}

TEST(TextCaseTest, KnownPairs)
{
    struct Pair {
        unsigned char lower, upper;
    };
    // Each pair is checked in both directions, including bytes above 0x7F whose partners lie far
    // apart, such as 0xFF and 0x9F.
    for (const Pair& p : {Pair{'a', 'A'}, Pair{'z', 'Z'}, Pair{0xE0, 0xC0}, Pair{0xE9, 0xC9}, Pair{0xFE, 0xDE},
                          Pair{0x9A, 0x8A}, Pair{0x9C, 0x8C}, Pair{0x9E, 0x8E}, Pair{0xFF, 0x9F}}) {
        EXPECT_EQ(static_cast<unsigned char>(upper1252(static_cast<char>(p.lower))), p.upper);
        EXPECT_EQ(static_cast<unsigned char>(lower1252(static_cast<char>(p.upper))), p.lower);
    }
    // No partner in the code page: divide/multiply signs, sharp s, micro sign, digits.
    for (int same : {0xF7, 0xD7, 0xDF, 0xB5, int('1'), int('_'), 0x80}) {
        EXPECT_EQ(static_cast<unsigned char>(upper1252(static_cast<char>(same))), same) << same;
        EXPECT_EQ(static_cast<unsigned char>(lower1252(static_cast<char>(same))), same) << same;
    }
    // A whole string is mapped byte by byte, and 0xDF stays as it is in the result.
    EXPECT_EQ(upper1252("Gr\xFC\xDF"
                        "e m\xE9tre"),
              "GR\xDC\xDF"
              "E M\xC9TRE");
}

TEST(TextCaseTest, SameLettersIgnoresCaseOnly)
{
    struct Case {
        std::string_view a, b;
        bool same;
    };
    // Strings of different lengths never match, so a trailing space or the one-byte 0xDF against
    // "SS" gives false.
    for (const Case& c : {Case{"Main", "MAIN", true}, Case{"m\xE9tre", "M\xC9TRE", true}, Case{"", "", true},
                          Case{"MAIN", "MAIN ", false}, Case{"MAIN", "MAIM", false}, Case{"\xDF", "SS", false}}) {
        EXPECT_EQ(sameLetters(c.a, c.b), c.same) << c.a << " / " << c.b;
        // The same cases are checked with the arguments swapped.
        EXPECT_EQ(sameLetters(c.b, c.a), c.same) << c.b << " / " << c.a;
    }
}

// Cross-checks every byte against the C library's Unicode case mapping.
TEST(TextCaseTest, EveryByteAgreesWithUnicode)
{
    // towupper and towlower need a UTF-8 locale, so the test is skipped where that locale is
    // missing.
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::string utf8 = cp1252ToUtf8(byte);
        wchar_t wc = 0;
        std::mbstate_t state{};
        // mbrtowc returns (size_t)-1 or -2 for a bad or cut-off sequence, so anything below -2
        // means every byte converted to one whole character.
        ASSERT_LT(std::mbrtowc(&wc, utf8.data(), utf8.size(), &state), static_cast<std::size_t>(-2)) << b;
        auto expectFor = [&](wint_t mapped) {
            std::mbstate_t out{};
            char buf[8];
            const auto n = std::wcrtomb(buf, static_cast<wchar_t>(mapped), &out);
            const std::string back = utf8ToCp1252(std::string(buf, n));
            // utf8ToCp1252 gives "?" for a character outside the code page, which means the byte
            // has no partner and should stay unchanged. The exception is '?' itself, whose "?" is
            // its own mapping.
            return back == "?" && b != '?' ? byte : back;  // no partner in the code page
        };
        EXPECT_EQ(upper1252(byte), expectFor(std::towupper(static_cast<wint_t>(wc)))) << b;
        EXPECT_EQ(lower1252(byte), expectFor(std::towlower(static_cast<wint_t>(wc)))) << b;
    }
    // The locale is process-wide, so it is set back to "C" for later tests.
    std::setlocale(LC_CTYPE, "C");
}

TEST(TextCodePageTest, EveryByteRoundTrips)
{
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::string utf8 = cp1252ToUtf8(all);
    // The whole 256-byte string converts back unchanged, and so does each byte alone, so no byte's
    // result depends on its neighbours.
    EXPECT_EQ(utf8ToCp1252(utf8), all);
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(one)), one) << b;
    }
}

TEST(TextCodePageTest, KnownCharacters)
{
    struct Case {
        std::string_view byte, utf8;
    };
    // Bytes such as 0x81 and 0x8D map to the two-byte UTF-8 form of the same value, so they too
    // survive the round trip. The NUL case needs an explicit length of 1, because a plain literal
    // would make an empty view.
    for (const Case& c :
         {Case{"\x80", "\u20AC"}, Case{"\x81", "\xC2\x81"}, Case{"\x8D", "\xC2\x8D"}, Case{"\x8F", "\xC2\x8F"},
          Case{"\x90", "\xC2\x90"}, Case{"\x9D", "\xC2\x9D"}, Case{"\x9F", "\u0178"}, Case{"\x8A", "\u0160"},
          Case{"\x99", "\u2122"}, Case{"\xB2", "\u00B2"}, Case{"\xB7", "\u00B7"}, Case{"\xFF", "\u00FF"},
          Case{"A", "A"}, Case{std::string_view("\0", 1), std::string_view("\0", 1)}}) {
        EXPECT_EQ(cp1252ToUtf8(c.byte), c.utf8);
        EXPECT_EQ(utf8ToCp1252(c.utf8), c.byte);
    }
    EXPECT_EQ(cp1252ToUtf8("km\xB2"), "km\u00B2");
}

TEST(TextCodePageTest, UnmappableAndMalformedBecomeQuestionMarks)
{
    struct Case {
        std::string_view utf8, bytes;
    };
    // Each unmappable character gives one '?', even a four-byte one. A cut-off sequence gives '?'
    // and keeps the next byte, so "\xC3A" becomes "?A". Malformed sequences such as "\xC0\xAF"
    // give one '?', but "\xF8\x88" gives two.
    for (const Case& c : {Case{"\u4E2D", "?"}, Case{"\U0001F600x", "?x"}, Case{"\u0100", "?"}, Case{"\xC3", "?"},
                          Case{"\xC3"
                               "A",
                               "?A"},
                          Case{"\x80", "?"}, Case{"\xC0\xAF", "?"}, Case{"\xED\xA0\x80", "?"}, Case{"\xF8\x88", "??"},
                          Case{"a\xE2\x82", "a?"}}) {
        EXPECT_EQ(utf8ToCp1252(c.utf8), c.bytes);
    }
}

}  // namespace
}  // namespace vldx::text
