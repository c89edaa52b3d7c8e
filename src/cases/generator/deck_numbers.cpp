/*
 * Checks the values the generator puts into the deck and collects their faults instead of stopping
 * at the first. NumberCheck's checked, text, named, field and range each return the value
 * unchanged and only note a fault. Each fault names where the value came from, through a
 * ValueSource built by sourceOf or caseSource. Repeated faults are kept once. refusal turns what
 * was collected into one error notice.
 */
#include "cases/generator/deck_numbers.h"

#include <algorithm>

#include "cases/generator/lookup.h"
#include "platform/runtime/text.h"

namespace vldx::cases::generator {

namespace {

// A box lists no more faults than fit on a screen.
constexpr std::size_t kFaultsNamed = 10;

size_t digitsFrom(std::string_view v, size_t at)
{
    // Counts only ASCII digits starting at at; the result is 0 when none follow.
    size_t end = at;
    while (end < v.size() && text::isAsciiDigit(v[end])) ++end;
    return end - at;
}

bool isSign(char c) { return c == '+' || c == '-'; }

// Control characters shown by name: a tab is no blank in a message box.
std::string shown(std::string_view value)
{
    std::string out;
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        // For example, byte 7 becomes "<CHR(7)>", and DEL (127) is shown the same way.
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
        // Key fields are listed in the description's order, as SYMBOL=value with blanks trimmed,
        // separated by ", ".
        key += f->symbol + "=" + text::trim(stored(server, f->symbol));
    }
    // A key or title may hold the very line break the stop is about.
    return {d.className + ": " + shown(key) + " (Record " + std::to_string(server.recNo()) + ")"};
}

ValueSource caseSource(std::string_view title) { return {"Case: " + shown(text::trimRight(title))}; }

bool readsAsNumber(std::string_view value)
{
    const std::string trimmed = text::trim(value);
    const std::string_view v = trimmed;
    size_t at = 0;
    // Accepted forms are an optional sign, digits with an optional point, then an optional
    // exponent. "-1.5E+03", ".5" and "5." read as numbers; "." and "1E" do not.
    if (at < v.size() && isSign(v[at])) ++at;
    const size_t whole = digitsFrom(v, at);
    at += whole;
    size_t fraction = 0;
    if (at < v.size() && v[at] == '.') {
        fraction = digitsFrom(v, at + 1);
        at += 1 + fraction;
    }
    // No digit either before or after the point: a lone sign or point is not a number.
    if (whole + fraction == 0) return false;
    if (at == v.size()) return true;
    const char letter = v[at];
    const bool hasLetter = letter == 'E' || letter == 'e' || letter == 'D' || letter == 'd';
    if (hasLetter) ++at;
    // A sign with no letter also starts an exponent, so "1.5-3" is accepted. Any other character,
    // such as an inner blank, is refused.
    if (!hasLetter && !isSign(letter)) return false;
    if (at < v.size() && isSign(v[at])) ++at;
    const size_t exponent = digitsFrom(v, at);
    return exponent > 0 && at + exponent == v.size();
}

void NumberCheck::note(std::string fault)
{
    // A value the deck takes twice (a package under every mode) is one fault.
    if (std::find(faults_.begin(), faults_.end(), fault) == faults_.end()) faults_.push_back(std::move(fault));
}

const std::string& NumberCheck::checked(const std::string& value, const ValueSource& source, std::string_view field,
                                        bool required)
{
    // A blank value is noted only when required, and is returned unchanged either way.
    if (text::trim(value).empty()) {
        if (required)
            note(std::string(field) + " of " + source.where + " is Empty! The Input File needs a Number there.");
        return value;
    }
    if (!readsAsNumber(value))
        note(std::string(field) + " of " + source.where + " is NOT a Plain Number: \"" + shown(value) + "\"!");
    return value;
}

const std::string& NumberCheck::text(const std::string& value, const ValueSource& source, std::string_view field)
{
    // Only CR or LF counts here; other control characters pass this check.
    if (value.find_first_of("\r\n") != std::string::npos)
        note(std::string(field) + " of " + source.where + " holds a Line Break! The Input File needs it on one Line.");
    return value;
}

const std::string& NumberCheck::named(const std::string& value, const ValueSource& source, std::string_view field)
{
    // Emptiness and line breaks are both checked, so one value can note two faults.
    if (text::trim(value).empty())
        note(std::string(field) + " of " + source.where + " is Empty! The Input File needs a Name there.");
    return text(value, source, field);
}

std::string NumberCheck::field(const tables::TableServer& server, std::string_view field, bool required)
{
    std::string v = value(server, field);
    // The record is named only for a fault.
    if (readsAsNumber(v) || (!required && text::trim(v).empty())) return v;
    checked(v, sourceOf(server), field, required);
    return v;
}

std::vector<std::string> NumberCheck::range(const tables::TableServer& server, const std::string& prefix, int first,
                                            int last, int requiredUpTo)
{
    std::vector<std::string> values;
    // Fields from first to requiredUpTo are required. range(s, p, 7, 12, 9) requires 7–9 and lets
    // 10–12 be blank.
    for (int i = first; i <= last; ++i) values.push_back(field(server, prefix + std::to_string(i), i <= requiredUpTo));
    return values;
}

Notice NumberCheck::refusal() const
{
    // A single fault is shown alone, without the count line.
    if (faults_.size() == 1) return tableNotice(BoxKind::Error, "", faults_.front());
    std::string body = std::to_string(faults_.size()) + " Values in the Input File are NOT Numbers the Engine Reads:";
    const std::size_t named = std::min(faults_.size(), kFaultsNamed);
    for (std::size_t i = 0; i < named; ++i) body += "\n" + faults_[i];
    // With 13 faults, ten are listed and "and 3 more." closes the box.
    if (faults_.size() > named) body += "\nand " + std::to_string(faults_.size() - named) + " more.";
    return tableNotice(BoxKind::Error, "", body);
}

}  // namespace vldx::cases::generator
