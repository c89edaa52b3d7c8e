#pragma once
// A table in memory behind the RecordCursor interface: fields of text, records
// that can be marked deleted (and are then never stood on), and a count of the
// records read, to show how much a view touches.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/record_cursor.h"

namespace vldx::testing {

class MemoryCursor : public vldx::ui::RecordCursor {
 public:
  struct Row {
    std::vector<std::string> values;
    bool deleted = false;
  };

  explicit MemoryCursor(std::vector<std::string> fields, std::vector<Row> rows = {}, int numericField = 0)
      : fields_(std::move(fields)), rows_(std::move(rows)), numeric_(numericField)
  {
    settle(1, +1);
  }

  // A large table without storing it: every record reads "R<n>".
  void pretendRecords(std::uint32_t count)
  {
    pretend_ = count;
    settle(1, +1);
  }

  int fieldCount() const override { return static_cast<int>(fields_.size()); }
  std::string fieldName(int pos) const override { return fields_[static_cast<std::size_t>(pos - 1)]; }
  int fieldPos(std::string_view name) const override
  {
    for (std::size_t i = 0; i < fields_.size(); ++i)
      if (fields_[i] == name) return static_cast<int>(i + 1);
    return 0;
  }
  bool isNumeric(int pos) const override { return pos != 0 && pos == numeric_; }

  // From record `recno` on every record is unreadable, as behind a damaged
  // index page: a move onto one stands at end of file with a Corrupt status.
  void failFrom(std::uint32_t recno) { failFrom_ = recno; }

  xbase::Status goTop() override
  {
    settle(1, +1);
    return landed();
  }
  xbase::Status goBottom() override
  {
    settle(count(), -1);
    return landed();
  }
  xbase::Status skip(long n) override
  {
    const int step = n >= 0 ? 1 : -1;
    for (long i = 0; i < std::labs(n); ++i) {
      if (step > 0 && eof()) return xbase::Status::ok();
      settle(recno_ + step, step);
      if (xbase::Status s = landed(); !s) return s;
      if (step < 0 && recno_ == 0) return goTop();
    }
    return xbase::Status::ok();
  }
  xbase::Status goTo(std::uint32_t recno) override
  {
    // As the engine: a record out of range is end of file, not a failure.
    recno_ = recno;
    return landed();
  }
  std::uint32_t recNo() const override { return recno_; }
  bool eof() const override { return recno_ > count() || count() == 0; }
  bool bof() const override { return false; }

  std::string getString(int pos) const override
  {
    ++reads;
    if (pretend_) return "R" + std::to_string(recno_);
    return rows_[recno_ - 1].values[static_cast<std::size_t>(pos - 1)];
  }
  xbase::Status putString(int pos, std::string_view value) override
  {
    if (eof() || pretend_) return answer(false);
    rows_[recno_ - 1].values[static_cast<std::size_t>(pos - 1)] = std::string(value);
    return xbase::Status::ok();
  }
  xbase::Status commit() override
  {
    ++commits;
    return xbase::Status::ok();
  }

  std::vector<Row>& rows() { return rows_; }
  mutable long reads = 0;
  int commits = 0;

 private:
  xbase::Status landed()
  {
    if (failFrom_ == 0 || recno_ < failFrom_ || recno_ > count()) return xbase::Status::ok();
    recno_ = count() + 1;
    return xbase::Status::error(xbase::StatusCode::Corrupt, "memory.ntx", "damaged page");
  }
  static xbase::Status answer(bool ok)
  {
    return ok ? xbase::Status::ok() : xbase::Status::error(xbase::StatusCode::InvalidArgument, "memory", "refused");
  }
  std::uint32_t count() const { return pretend_ ? pretend_ : static_cast<std::uint32_t>(rows_.size()); }
  bool deleted(std::uint32_t r) const { return !pretend_ && rows_[r - 1].deleted; }
  // Moves to `from` and on in `step`s past deleted records; past either end is end of file.
  bool settle(std::uint32_t from, int step)
  {
    std::uint32_t r = from;
    while (r >= 1 && r <= count() && deleted(r)) r += step;
    recno_ = (r < 1 || r > count()) ? (step < 0 ? 0 : count() + 1) : r;
    return true;
  }

  std::vector<std::string> fields_;
  std::vector<Row> rows_;
  int numeric_;
  std::uint32_t pretend_ = 0;
  std::uint32_t failFrom_ = 0;
  std::uint32_t recno_ = 1;
};

}  // namespace vldx::testing
