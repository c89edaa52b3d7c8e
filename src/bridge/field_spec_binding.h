#pragma once
// What the window layer takes of a field specification outside a record form
// (whose edits get their rules through the record cursor): an edit's picture
// and limits, and the browse column with its caption and width.

#include <QString>

#include "platform/ui/cursor_model.h"
#include "platform/ui/field_rules.h"
#include "tables/field_spec.h"
#include "tables/table_description.h"

namespace vldx::bridge {

QString pictureOf(const tables::FieldSpec& spec);
// Type, width and decimals of the field `field` of the table `tableClass` as
// its description gives them; no limits for a table or field not described.
ui::FieldShape shapeOf(const std::string& tableClass, const std::string& field);
// `field` is the field's name in the server; `caption` the column heading.
ui::BrowseColumn columnOf(const tables::FieldSpec& spec, const std::string& field, const QString& caption,
                          int widthChars);
// Gives each column whose field an index key of `table` uses the field's
// width as its least width.
void markKeyColumns(std::vector<ui::BrowseColumn>& columns, const tables::TableDescription& table);

}  // namespace vldx::bridge
