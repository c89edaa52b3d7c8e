/*
 * Lets the data windows read, move through and write an xbase::Table through the ui::RecordCursor
 * interface. Every call forwards to the referenced table. Each Status the table returns shrinks to
 * a bool that is true when it is ok, so callers learn only success or failure. Field positions run
 * from 1 to fieldCount(), as the range checks show.
 */
#pragma once
// A table server seen by the window layer's data windows.

#include "platform/ui/record_cursor.h"
#include "xbase/table.h"

namespace vldx::shell {

class TableRecordCursor : public ui::RecordCursor {
 public:
  explicit TableRecordCursor(xbase::Table& table) : table_(table) {}

  int fieldCount() const override { return table_.fieldCount(); }
  std::string fieldName(int pos) const override { return table_.field(pos).name; }
  int fieldPos(std::string_view name) const override { return table_.fieldPos(name); }
  // A position outside 1..fieldCount(), e.g. 0, gives false rather than reaching table_.field.
  bool isNumeric(int pos) const override
  {
    return pos >= 1 && pos <= table_.fieldCount() && table_.field(pos).type == xbase::FieldType::Numeric;
  }
  ui::FieldShape fieldShape(int pos) const override
  {
    // An out-of-range position gives a value-initialised FieldShape.
    if (pos < 1 || pos > table_.fieldCount()) return {};
    const xbase::FieldInfo& f = table_.field(pos);
    return {f.type == xbase::FieldType::Numeric, f.length, f.decimals};
  }

  bool goTop() override { return table_.goTop().isOk(); }
  bool goBottom() override { return table_.goBottom().isOk(); }
  bool skip(long count) override { return table_.skip(count).isOk(); }
  bool goTo(std::uint32_t recno) override { return table_.goTo(recno).isOk(); }
  std::uint32_t recNo() const override { return table_.recNo(); }
  bool eof() const override { return table_.eof(); }
  bool bof() const override { return table_.bof(); }

  std::string getString(int pos) const override { return table_.getString(pos); }
  bool putString(int pos, std::string_view value) override { return table_.putString(pos, value).isOk(); }
  bool commit() override { return table_.commit().isOk(); }

 private:
  // Held by reference, not owned, so the table must outlive this cursor.
  xbase::Table& table_;
};

}  // namespace vldx::shell
