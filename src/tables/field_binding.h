#pragma once
// A field of an open table as an edit is bound to it: what the field holds in
// the table file, and the picture and checks of the field specification the
// edit follows. The window layer reaches it through its record cursor. No Qt
// here.

#include "platform/runtime/field_rules.h"
#include "tables/field_spec.h"

namespace vldx::tables {

class FieldBinding : public FieldRules {
public:
    // `spec` lives for the whole run; nullptr: no picture and no check.
    FieldBinding(const FieldShape& shape, const FieldSpec* spec) : shape_(shape), spec_(spec) {}

    FieldShape shape() const override { return shape_; }
    std::string picture() const override { return spec_ ? spec_->picture : std::string(); }
    // A number is checked as the number it stores.
    std::optional<std::string> check(std::string_view stored) const override;

private:
    FieldShape shape_;
    const FieldSpec* spec_;
};

}  // namespace vldx::tables
