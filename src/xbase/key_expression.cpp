/*
 * Parses a key expression against a table's field list into terms, each a field's offset and width
 * in the record plus optional STR() formatting, and sums the bytes each term adds into the key
 * size. evaluate() builds a key by appending every term's bytes in order. matches() walks the same
 * terms over a given key without building one. typedPrefix() right-aligns a typed number when the
 * first term is STR(). sameKeyAs() compares only terms and size, never the text.
 */
#include "xbase/key_expression.h"

#include <optional>

#include "platform/runtime/numbers.h"
#include "platform/runtime/text.h"

namespace vldx::xbase {

namespace {

// The widest number STR() is asked to write; xBase keys are at most 256 bytes.
constexpr int kMaxStrLength = 64;
// Also caps the digits number() accumulates, and the total key size parse() accepts.
constexpr int kMaxKeySize = 256;
constexpr const char* kSupported = "only field names, STR() and \"+\" are supported";

// Each read skips blanks and tabs first and only moves forward; a failed read leaves the position
// unchanged.
class Lexer {
public:
    explicit Lexer(std::string_view text) : text_(text) {}

    void skipBlanks()
    {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    }
    bool atEnd()
    {
        skipBlanks();
        return pos_ == text_.size();
    }
    // Whether `s` comes next, blanks skipped; nothing is taken.
    bool ahead(std::string_view s)
    {
        skipBlanks();
        return text_.substr(pos_, s.size()) == s;
    }
    bool take(char c)
    {
        skipBlanks();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    // Collects letters, digits and underscores, upper-cased, so "str(" yields "STR"; empty when
    // none come next.
    std::string name()
    {
        skipBlanks();
        std::string out;
        while (pos_ < text_.size() && (text::isAsciiAlnum(text_[pos_]) || text_[pos_] == '_'))
            out += text::upperAscii(text_[pos_++]);
        return out;
    }
    // Accumulation stops once the value passes 256, so overflow can't happen: "300" gives 300
    // (refused later as a length), while for "3000" a digit is still next and the result is
    // nothing.
    std::optional<int> number()
    {
        skipBlanks();
        int value = 0;
        std::size_t start = pos_;
        while (pos_ < text_.size() && text::isAsciiDigit(text_[pos_]) && value <= kMaxKeySize)
            value = value * 10 + (text_[pos_++] - '0');
        if (pos_ == start || (pos_ < text_.size() && text::isAsciiDigit(text_[pos_]))) return std::nullopt;
        return value;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

Status refuse(std::string_view text, const std::string& why)
{
    return Status::error(StatusCode::InvalidArgument, {}, "key expression \"" + std::string(text) + "\": " + why);
}

}  // namespace

Result<KeyExpression> KeyExpression::parse(std::string_view text, const std::vector<FieldInfo>& fields)
{
    // Offsets of the fields in a record, past the deletion flag.
    std::vector<std::size_t> offsets;
    // Offsets start at 1 because byte 0 of a record is the deletion flag; a negative field length
    // takes no room.
    std::size_t at = 1;
    for (const FieldInfo& f : fields) {
        offsets.push_back(at);
        at += static_cast<std::size_t>(std::max(f.length, 0));
    }
    // Matches names case-insensitively and returns the first match, or -1 when none matches.
    auto lookUp = [&](const std::string& name) -> int {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            std::string upper;
            for (char c : fields[i].name) upper += text::upperAscii(c);
            if (upper == name) return static_cast<int>(i);
        }
        return -1;
    };

    KeyExpression expr;
    expr.text_ = std::string(text);
    Lexer lex(text);
    if (lex.atEnd()) return refuse(text, "empty");
    do {
        std::string name = lex.name();
        if (name.empty()) return refuse(text, "a field name or STR() expected");
        Term term;
        // "STR" not followed by "(" is looked up as a field named STR.
        const bool str = name == "STR" && lex.take('(');
        if (str) {
            name = lex.name();
            if (name.empty()) return refuse(text, "a field name expected inside STR()");
        }
        const int index = lookUp(name);
        if (index < 0) {
            // Other programs' keys call functions and name aliases: a field
            // the table lacks would send the user looking for the wrong thing.
            if (lex.ahead("(")) return refuse(text, name + "() is not supported; " + kSupported);
            if (lex.ahead("->")) return refuse(text, name + "-> is not supported; " + kSupported);
            return refuse(text, "no field " + name + " in the table");
        }
        const FieldInfo& field = fields[static_cast<std::size_t>(index)];
        term.offset = offsets[static_cast<std::size_t>(index)];
        term.width = field.length;
        if (str) {
            if (field.type != FieldType::Numeric) return refuse(text, "STR() of the non-numeric field " + name);
            term.str = true;
            term.length = field.length;
            term.decimals = field.decimals;
            // An explicit length resets decimals to 0 unless a second number follows.
            if (lex.take(',')) {
                auto length = lex.number();
                if (!length || *length < 1 || *length > kMaxStrLength) return refuse(text, "bad STR() length");
                term.length = *length;
                term.decimals = 0;
                if (lex.take(',')) {
                    auto decimals = lex.number();
                    // Decimals must leave room in the length: STR(X,5,4) passes, STR(X,5,5) is
                    // refused.
                    if (!decimals || *decimals >= term.length) return refuse(text, "bad STR() decimals");
                    term.decimals = *decimals;
                }
            }
            if (!lex.take(')')) return refuse(text, "\")\" expected after STR(");
        } else if (field.type != FieldType::Character) {
            return refuse(text, "the field " + name + " is not text; only STR() of it can be a key part");
        }
        // For example, NAME of width 10 plus STR(N,5) gives a key size of 15.
        expr.keySize_ += static_cast<std::size_t>(term.str ? term.length : term.width);
        expr.terms_.push_back(term);
    } while (lex.take('+'));
    if (!lex.atEnd()) return refuse(text, kSupported);
    // Refused when the total is 0 or above 256 bytes.
    if (expr.keySize_ == 0 || expr.keySize_ > static_cast<std::size_t>(kMaxKeySize))
        return refuse(text, "key size " + std::to_string(expr.keySize_) + " out of range");
    return expr;
}

std::string KeyExpression::evaluate(std::string_view record) const
{
    std::string key;
    evaluate(record, key);
    return key;
}

void KeyExpression::evaluate(std::string_view record, std::string& key) const
{
    key.clear();
    key.reserve(keySize_);
    for (const Term& t : terms_) {
        std::string_view stored;
        // A record too short for the term yields a shorter or empty field, and blanks then fill
        // the gap.
        if (t.offset < record.size()) stored = record.substr(t.offset, static_cast<std::size_t>(t.width));
        if (t.str) {
            // Blanks read as zero, as everywhere in xBase.
            key += numbers::str(numbers::val(stored), t.length, t.decimals);
        } else {
            key += stored;
            // The padding keeps every key at keySize_ bytes even for a short record.
            key.append(static_cast<std::size_t>(t.width) - stored.size(), ' ');
        }
    }
}

bool KeyExpression::matches(std::string_view record, std::string_view key) const
{
    // Checking the size first means each substr below gets its full width.
    if (key.size() != keySize_) return false;
    std::size_t at = 0;
    for (const Term& t : terms_) {
        const auto width = static_cast<std::size_t>(t.str ? t.length : t.width);
        const std::string_view part = key.substr(at, width);
        at += width;
        std::string_view stored;
        if (t.offset < record.size()) stored = record.substr(t.offset, static_cast<std::size_t>(t.width));
        // Text parts must equal the stored bytes followed only by blanks, the same padding
        // evaluate() adds.
        if (t.str) {
            if (numbers::str(numbers::val(stored), t.length, t.decimals) != part) return false;
        } else if (part.substr(0, stored.size()) != stored ||
                   part.find_first_not_of(' ', stored.size()) != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

std::string KeyExpression::typedPrefix(std::string_view typed) const
{
    // Text keys need no alignment, so the typed text is the prefix as is.
    if (terms_.empty() || !terms_.front().str) return std::string(typed);
    const Term& t = terms_.front();
    // Sign, digits and the point of the decimals, as a number is typed.
    std::size_t digitsEnd = typed.size();
    // One '.' is allowed only when the term has decimals, and '-' only as the first character;
    // anything else returns the text unchanged.
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const char c = typed[i];
        if (c == '.' && t.decimals > 0 && digitsEnd == typed.size()) {
            digitsEnd = i;
            continue;
        }
        if (!text::isAsciiDigit(c) && !(i == 0 && c == '-')) return std::string(typed);
    }
    // Where the whole part ends in what STR() writes.
    const auto whole = static_cast<std::size_t>(t.length - (t.decimals > 0 ? t.decimals + 1 : 0));
    // For STR(X,8,2) the whole part is 8-3=5 wide; "12.5" has digitsEnd 2, so 3 blanks go in
    // front, giving "   12.5", a prefix of "   12.50".
    if (digitsEnd >= whole) return std::string(typed);
    return std::string(whole - digitsEnd, ' ') + std::string(typed);
}

bool KeyExpression::sameKeyAs(const KeyExpression& other) const
{
    // Expressions that differ only in case or spelling, but yield equal terms, count as the same.
    return keySize_ == other.keySize_ && terms_ == other.terms_;
}

}  // namespace vldx::xbase
