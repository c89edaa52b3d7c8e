#include "cases/generator/deck_numbers.h"

#include "cases/generator/lookup.h"
#include "cases/generator/run_stop.h"
#include "platform/runtime/text.h"

namespace vldx::cases::generator {

namespace {

size_t digitsFrom(std::string_view v, size_t at)
{
    size_t end = at;
    while (end < v.size() && text::isAsciiDigit(v[end])) ++end;
    return end - at;
}

// Control characters shown by name: a tab is no blank in a message box.
std::string shown(std::string_view value)
{
    std::string out;
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\t')
            out += "<TAB>";
        else if (byte < 32 || byte == 127)
            out += "<CHR(" + std::to_string(byte) + ")>";
        else
            out += c;
    }
    return out;
}

}  // namespace

ValueSource sourceOf(const tables::TableServer& server)
{
    const tables::TableDescription& d = server.description();
    std::string key;
    for (const tables::FieldDescription* f : d.keyFields()) {
        if (!key.empty()) key += ", ";
        key += f->symbol + "=" + text::trim(server.getString(f->symbol));
    }
    return {d.className + ": " + key + " (Record " + std::to_string(server.recNo()) + ")"};
}

ValueSource caseSource(std::string_view title) { return {"Case: " + text::trimRight(title)}; }

bool isPlainNumber(std::string_view value)
{
    const std::string trimmed = text::trim(value);
    const std::string_view v = trimmed;
    size_t at = 0;
    if (at < v.size() && (v[at] == '+' || v[at] == '-')) ++at;
    const size_t whole = digitsFrom(v, at);
    at += whole;
    size_t fraction = 0;
    if (at < v.size() && v[at] == '.') {
        fraction = digitsFrom(v, at + 1);
        at += 1 + fraction;
    }
    if (whole + fraction == 0) return false;
    if (at < v.size() && (v[at] == 'E' || v[at] == 'e')) {
        ++at;
        if (at < v.size() && (v[at] == '+' || v[at] == '-')) ++at;
        const size_t exponent = digitsFrom(v, at);
        if (exponent == 0) return false;
        at += exponent;
    }
    return at == v.size();
}

const std::string& checkedNumber(const std::string& value, const ValueSource& source, std::string_view field,
                                 bool required)
{
    if (text::trim(value).empty()) {
        if (required)
            refuseDeck(std::string(field) + " of " + source.where + " is Empty! The Input File needs a Number there.");
        return value;
    }
    if (!isPlainNumber(value))
        refuseDeck(std::string(field) + " of " + source.where + " is NOT a Plain Number: \"" + shown(value) + "\"!");
    return value;
}

std::string numberField(const tables::TableServer& server, std::string_view field, bool required)
{
    std::string v = value(server, field);
    // The record is named only for a stop.
    if (isPlainNumber(v) || (!required && text::trim(v).empty())) return v;
    checkedNumber(v, sourceOf(server), field, required);
    return v;
}

std::vector<std::string> numberRange(const tables::TableServer& server, const std::string& prefix, int first, int last,
                                     int requiredUpTo)
{
    std::vector<std::string> values;
    for (int i = first; i <= last; ++i)
        values.push_back(numberField(server, prefix + std::to_string(i), i <= requiredUpTo));
    return values;
}

}  // namespace vldx::cases::generator
