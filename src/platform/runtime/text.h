#pragma once
// Text helpers for the single-byte Windows-1252 text that tables, decks and
// messages hold. Conversion to Unicode happens only where text meets the UI.

#include <string>
#include <string_view>

namespace vldx::text {

// Blanks are spaces only, as xBase trims them; tabs and other bytes stay.
std::string trimLeft(std::string_view text);
std::string trimRight(std::string_view text);
std::string trim(std::string_view text);
// A text field's value without its padding: blanks, or the NUL bytes some
// other xBase programs pad with instead.
std::string unpadded(std::string_view field);
// The field at its own width with that padding made blanks, as this program pads.
std::string blankPadded(std::string_view field);
// A numeric field's text without the blanks before it or that padding after
// it: one of NUL bytes alone is an empty number, as a blank one is.
std::string unpaddedNumber(std::string_view field);

// Exactly `width` bytes: cut on the right, or padded with blanks on the right.
std::string padRight(std::string_view text, int width);

// Upper and lower case of Windows-1252 bytes: ASCII and the accented letters of
// the code page (a-grave..thorn, s/z/oe with caron, y-diaeresis). The divide
// sign, sharp s and micro sign have no other case and stay.
char upper1252(char c);
char lower1252(char c);
// ASCII alone, whatever the process's locale: for field names, key
// expressions and index tags, whose other bytes are no letters or digits.
inline bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
inline bool isAsciiAlnum(char c) { return isAsciiDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
std::string upper1252(std::string_view text);
std::string lower1252(std::string_view text);
// Whether two names (of tables, fields, controls) are one without regard to
// case, as upper1252 folds it. File names go through files::sameName.
bool sameLetters(std::string_view a, std::string_view b);

// Lossless both ways for every byte: the five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same
// number. Unicode without a byte, and malformed UTF-8, become '?'.
std::string cp1252ToUtf8(std::string_view bytes);
std::string utf8ToCp1252(std::string_view utf8);

}  // namespace vldx::text
