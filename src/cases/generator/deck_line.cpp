/*
 * Formats deck fields and builds the deck line by line. Line appends text from left to right and
 * records where each value ends. DeckWriter::put asks overflowingValue for the value that reaches
 * past kDeckWidth before storing the line, and stops the run naming that value.
 */
#include "cases/generator/deck_line.h"

#include "cases/generator/run_stop.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text.h"

namespace vldx::cases::generator {

std::string blanks(int count) { return std::string(static_cast<size_t>(count), ' '); }

std::string twoChar(int n) { return numbers::str(n, 2); }

std::string plain(int n) { return std::to_string(n); }

// A one-digit mode gets a trailing blank: 5 gives "5 ", so the key is two characters like "10".
std::string modeKey(int m) { return m < 10 ? std::to_string(m) + " " : std::to_string(m); }

std::string frequencyText(double percent) { return text::trimRight(numbers::str(percent / 100, 5, 3)); }

Line& Line::text(std::string_view t)
{
    text_ += t;
    return *this;
}

Line& Line::value(std::string_view v)
{
    text_ += v;
    // The end position is recorded after appending, so it is the column just past the value.
    values_.emplace_back(text_.size(), std::string(v));
    return *this;
}

Line& Line::sepValue(std::string_view v) { return text("  ").value(v); }

Line& Line::joined(const std::vector<std::string>& values)
{
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text("  ");
        value(values[i]);
    }
    return *this;
}

Line& Line::eachAfterTwo(const std::vector<std::string>& values)
{
    for (const std::string& v : values) sepValue(v);
    return *this;
}

std::string Line::overflowingValue(int width) const
{
    const size_t used = text::trimRight(text_).size();
    if (used <= static_cast<size_t>(width)) return {};
    // The first non-blank value ending past the width is the one blamed. With width 88, a value
    // ending at 92 is named even if it began inside the line.
    for (const auto& [end, v] : values_) {
        if (end > static_cast<size_t>(width) && !text::trim(v).empty()) return v;
    }
    // Only fixed text reaches past the width.
    return text::trimRight(text_).substr(static_cast<size_t>(width));
}

void DeckWriter::put(std::string_view section, const Line& line)
{
    std::string culprit = line.overflowingValue(kDeckWidth);
    if (!culprit.empty()) {
        stopRun("Line in Section: " + std::string(section) +
                " is longer than 88 Characters at Value: " + text::trim(culprit) + "!");
    }
    lines_.push_back(line.str());
}

}  // namespace vldx::cases::generator
