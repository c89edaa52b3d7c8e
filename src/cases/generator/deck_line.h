#pragma once
// Building deck lines and collecting them. A line is a prefix and values; the
// values are remembered so that a line too long for the engine's 88 columns
// can be reported by the value that made it so.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vldx::cases::generator {

inline constexpr int kDeckWidth = 88;

std::string blanks(int count);
// A whole number right-aligned in two characters (" 8", "12").
std::string twoChar(int n);
// A whole number without leading blanks ("8").
std::string plain(int n);
// Transport mode m (1 to 12) as it is stored: "1 " to "9 ", "10" to "12".
std::string modeKey(int m);
// A stability-class percentage as the PSPROB line carries it: a fraction
// with three decimals in five columns ("0.250"), stars when it does not fit.
std::string frequencyText(double percent);

class Line {
public:
    Line() = default;
    explicit Line(std::string_view prefix) : text_(prefix) {}

    Line& text(std::string_view t);      // fixed text, not a value
    Line& value(std::string_view v);     // a value right here
    Line& sepValue(std::string_view v);  // two blanks, then the value
    // Values joined by two blanks, the first with nothing before it.
    Line& joined(const std::vector<std::string>& values);
    // Each value after two blanks.
    Line& eachAfterTwo(const std::vector<std::string>& values);

    const std::string& str() const { return text_; }
    // The first value that reaches past `width` in the line without its
    // trailing blanks; "" when the line fits.
    std::string overflowingValue(int width) const;

private:
    std::string text_;
    std::vector<std::pair<size_t, std::string>> values_;  // end position, value
};

class DeckWriter {
public:
    // Stops the run when the line, less its trailing blanks, is wider than
    // the deck; `section` names it in the message.
    void put(std::string_view section, const Line& line);
    void put(std::string_view section, std::string_view fixed) { put(section, Line(fixed)); }

    std::vector<std::string>& lines() { return lines_; }

private:
    std::vector<std::string> lines_;
};

}  // namespace vldx::cases::generator
