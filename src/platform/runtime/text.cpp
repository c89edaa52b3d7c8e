/*
 * Helpers for single-byte Windows-1252 text. Trimming and padding work on fixed-width fields, and
 * case is folded by byte arithmetic plus a few exceptions. cp1252ToUtf8 turns each byte into one
 * code point and encodes it. utf8ToCp1252 decodes sequence by sequence and maps each code point
 * back through the same 0x80..0x9F table, writing '?' where no byte fits.
 */
#include "platform/runtime/text.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace vldx::text {
namespace {

// Unicode of the bytes 0x80..0x9F; every other byte is its own code point.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

char32_t toUnicode(unsigned char byte) { return (byte >= 0x80 && byte <= 0x9F) ? kHighControls[byte - 0x80] : byte; }

// Below 0x80 and 0xA0..0xFF the code point is the byte, e.g. 0xE9 gives 0xE9. Any other is looked
// for in the 32 table entries; one not there gives -1.
int toByte(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == cp) return static_cast<int>(0x80 + i);
    }
    return -1;
}

// E.g. 0xE9 takes the two-byte form: 0xC0|(0xE9>>6) = 0xC3, then 0x80|(0xE9&0x3F) = 0xA9.
void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {  // the table holds nothing beyond the Basic Multilingual Plane
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at `pos`, advancing it; -1 for a malformed one
// (overlong forms, surrogates and values beyond U+10FFFF included).
long decodeUtf8(std::string_view s, std::size_t& pos)
{
    // The caller keeps pos below s.size(). Lead bytes 0x80..0xBF and 0xF8..0xFF fall to the final
    // else.
    const auto lead = static_cast<unsigned char>(s[pos++]);
    if (lead < 0x80) return lead;
    int extra;
    char32_t cp;
    char32_t min;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
        min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
        min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
        min = 0x10000;
    } else
        return -1;
    for (int i = 0; i < extra; ++i) {
        // A short or broken sequence fails without consuming the offending byte, so the next call
        // starts there and each bad sequence yields one '?'.
        if (pos >= s.size() || (static_cast<unsigned char>(s[pos]) & 0xC0) != 0x80) return -1;
        cp = (cp << 6) | (static_cast<unsigned char>(s[pos++]) & 0x3F);
    }
    // E.g. the overlong C0 80 decodes to 0, below min 0x80, and so fails.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    return static_cast<long>(cp);
}

}  // namespace

std::string trimLeft(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string trimRight(std::string_view text)
{
    const auto last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

std::string trim(std::string_view text) { return trimLeft(trimRight(text)); }

std::string unpadded(std::string_view field)
{
    // The length 2 is needed: built from a bare pointer the set would stop at the NUL and trim
    // blanks only.
    const auto last = field.find_last_not_of(std::string_view(" \0", 2));
    return last == std::string_view::npos ? std::string() : std::string(field.substr(0, last + 1));
}

// E.g. "AB\0\0" becomes "AB", then "AB  ", back at width 4.
std::string blankPadded(std::string_view field) { return padRight(unpadded(field), static_cast<int>(field.size())); }

// E.g. "  12\0\0" gives "12".
std::string unpaddedNumber(std::string_view field) { return trimLeft(unpadded(field)); }

std::string padRight(std::string_view text, int width)
{
    // A zero or negative width gives "", and the size_t casts below never see a negative value.
    if (width <= 0) return {};
    std::string out(text.substr(0, static_cast<std::size_t>(width)));
    out.resize(static_cast<std::size_t>(width), ' ');
    return out;
}

char upper1252(char c)
{
    const auto b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z') return static_cast<char>(b - 0x20);
    // The 0xE0..0xFE block moves down by 0x20, except 0xF7, which stays; 0xFF lies outside it and
    // is handled below.
    if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return static_cast<char>(b - 0x20);
    // Letters outside those blocks map 0x10 apart, with 0xFF going to 0x9F; lower1252 holds the
    // exact inverse.
    switch (b) {
    case 0x9A:
        return static_cast<char>(0x8A);
    case 0x9C:
        return static_cast<char>(0x8C);
    case 0x9E:
        return static_cast<char>(0x8E);
    case 0xFF:
        return static_cast<char>(0x9F);
    default:
        return c;
    }
}

char lower1252(char c)
{
    const auto b = static_cast<unsigned char>(c);
    if (b >= 'A' && b <= 'Z') return static_cast<char>(b + 0x20);
    if (b >= 0xC0 && b <= 0xDE && b != 0xD7) return static_cast<char>(b + 0x20);
    switch (b) {
    case 0x8A:
        return static_cast<char>(0x9A);
    case 0x8C:
        return static_cast<char>(0x9C);
    case 0x8E:
        return static_cast<char>(0x9E);
    case 0x9F:
        return static_cast<char>(0xFF);
    default:
        return c;
    }
}

std::string upper1252(std::string_view text)
{
    std::string out(text);
    for (char& c : out) c = upper1252(c);
    return out;
}

bool sameLetters(std::string_view a, std::string_view b)
{
    // Sizes are compared first because three-iterator std::equal reads b for a's length.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return upper1252(x) == upper1252(y); });
}

std::string lower1252(std::string_view text)
{
    std::string out(text);
    for (char& c : out) c = lower1252(c);
    return out;
}

std::string cp1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    // Each byte becomes exactly one code point, so the reserve is a lower bound on the output.
    for (char c : bytes) appendUtf8(out, toUnicode(static_cast<unsigned char>(c)));
    return out;
}

std::string utf8ToCp1252(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const long cp = decodeUtf8(utf8, pos);
        // A malformed sequence and a code point without a byte each become one '?'.
        const int byte = cp < 0 ? -1 : toByte(static_cast<char32_t>(cp));
        out += byte < 0 ? '?' : static_cast<char>(byte);
    }
    return out;
}

}  // namespace vldx::text
