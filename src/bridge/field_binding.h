#pragma once
// A field of an open table as an edit is bound to it: what the field holds in
// the table file, and the picture and checks of the field specification the
// edit follows. The window layer reaches it through its record cursor. No Qt
// here.

#include "platform/ui/field_rules.h"
#include "tables/field_spec.h"

namespace vldx::bridge {

// What an edit bound to `field` may hold: its type, width and decimals. The
// one place a table field becomes a shape, for the field as a file holds it
// and as a table description declares it alike.
ui::FieldShape shapeOf(const xbase::FieldInfo& field);

class FieldBinding : public ui::FieldRules {
public:
    // `spec` lives for the whole run; nullptr: no picture and no check.
    FieldBinding(const ui::FieldShape& shape, const tables::FieldSpec* spec) : shape_(shape), spec_(spec) {}

    ui::FieldShape shape() const override { return shape_; }
    std::string picture() const override { return spec_ ? spec_->picture : std::string(); }
    // A number is checked as the number it stores.
    std::optional<std::string> check(std::string_view stored) const override;

private:
    ui::FieldShape shape_;
    const tables::FieldSpec* spec_;
};

}  // namespace vldx::bridge
