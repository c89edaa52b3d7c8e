#pragma once
// An index key expression of the forms the system uses: field names (any case)
// joined by "+", STR(field) in the field's own width, STR(field, len, dec).
// Anything else is refused.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/status.h"
#include "xbase/field.h"

namespace vldx::xbase {

class KeyExpression {
public:
    static Result<KeyExpression> parse(std::string_view text, const std::vector<FieldInfo>& fields);

    const std::string& text() const { return text_; }
    std::size_t keySize() const { return keySize_; }
    // `record` is a whole record as stored, deletion flag first.
    std::string evaluate(std::string_view record) const;
    // The same into `key`, whose buffer a loop over many records then reuses.
    void evaluate(std::string_view record, std::string& key) const;
    // Whether evaluate(record) gives `key`, compared in place: the look of
    // every move that an index entry's record still holds its key.
    bool matches(std::string_view record, std::string_view key) const;
    // The start of a key that `typed`, as a user types a key, stands for: a
    // number typed for a key that begins with STR() stands where STR() puts
    // it, right-aligned (" 5" for "5" in STR(IDISP,2,0)); other text as typed.
    std::string typedPrefix(std::string_view typed) const;
    // Whether both give every record the same key, however each is written
    // ("STR(NORAD)" and "str(norad,2,0)" over a field N 2).
    bool sameKeyAs(const KeyExpression& other) const;

private:
    struct Term {
        std::size_t offset = 0;  // in the record, deletion flag counted
        int width = 0;           // width of the field as stored
        bool str = false;        // STR(): the number reformatted
        int length = 0;          // STR() length
        int decimals = 0;        // STR() decimals
        bool operator==(const Term&) const = default;
    };
    std::string text_;
    std::vector<Term> terms_;
    std::size_t keySize_ = 0;
};

}  // namespace vldx::xbase
