#pragma once
// The description of one field to the user interface and its edit checks.
// One immutable value per field-specification class; a table that reuses
// another table's class points at the same value. No Qt here.

#include <optional>
#include <string>
#include <string_view>

#include "xbase/field.h"

namespace vldx::tables {

// A predicate over the edited value as the field would store it.
using Validation = bool (*)(std::string_view value);

struct FieldSpec {
    std::string className;  // "AERSOL_IDISP"
    // Label: name (the field symbol), caption, description, help context.
    std::string symbol;
    std::string caption;
    std::string description;
    std::string helpContext;

    xbase::FieldType type = xbase::FieldType::Character;
    int length = 1;
    int decimals = 0;
    std::string picture;  // "" means none

    // Two message labels of the pattern; empty in every field of the system,
    // and no check reads them.
    std::string storedLabel1;
    std::string storedLabel2;

    int minLength = -1;  // -1: none
    std::string minLengthMessage;

    std::optional<double> rangeMin;  // a range exists when either bound is set
    std::optional<double> rangeMax;
    std::string rangeMessage;  // "" means none of its own

    Validation validation = nullptr;
    std::string validationMessage;

    bool required = false;
    std::string requiredMessage;

    bool hasRange() const { return rangeMin.has_value() || rangeMax.has_value(); }
    xbase::FieldInfo fieldInfo() const { return {symbol, type, length, decimals}; }
};

// Runs the checks of `spec` over an edited value and returns the message of the
// first that fails, or nothing when the value passes. `edited` is the text of
// the edit control; a character value is taken blank-padded to the field width,
// as the field would store it; a numeric value is its trimmed text.
//
// Order: required, minimum length, range, validation. A value that is not
// entered (blanks; for a number also 0, which is what a blank numeric field
// holds; for a logical false) fails only the required check: the later checks
// are not run on it. A check without a message of its own gives a text of ours,
// e.g. "IDISP must be between 1 and 65".
std::optional<std::string> check(const FieldSpec& spec, std::string_view edited);
std::optional<std::string> check(const FieldSpec& spec, double edited);

}  // namespace vldx::tables
