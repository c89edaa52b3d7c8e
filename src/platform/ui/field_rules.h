#pragma once
// What an edit bound to a table field follows, as a record cursor gives it and
// the forms apply it: what the field can hold, the picture of its field
// specification, that specification's checks, and the text the field stores
// for what the edit shows. Texts are table bytes (Windows-1252). The bridge
// gives a table field's rules (bridge/field_binding.h).

#include <optional>
#include <string>
#include <string_view>

namespace vldx::ui {

struct FieldShape {
    bool numeric = false;
    int width = 0;  // 0: not known, so no limit
    int decimals = 0;
};

// The white space a number may come with, pasted from another program: blanks,
// tabs, line breaks and no-break spaces (table bytes).
bool isNumberSpace(char c);
// `edited` without the white space around it: how both the check of a numeric
// edit and the value it stores read the text, so that they cannot disagree.
std::string_view trimNumber(std::string_view edited);

// The text a field of `shape` stores for the edit's text `edited`: a number
// in the field's own form (right-aligned, with its decimals; blank when
// nothing is typed), or the characters as typed.
std::string storedText(const FieldShape& shape, std::string_view edited);

class FieldRules {
public:
    virtual ~FieldRules() = default;

    virtual FieldShape shape() const = 0;
    // The picture of the field specification; "" for none.
    virtual std::string picture() const = 0;
    // The message of the first check of the field specification that `stored`
    // (what the field would store) fails; nothing when it passes or no
    // specification applies.
    virtual std::optional<std::string> check(std::string_view stored) const = 0;

    std::string stored(std::string_view edited) const { return storedText(shape(), edited); }
};

}  // namespace vldx::ui
