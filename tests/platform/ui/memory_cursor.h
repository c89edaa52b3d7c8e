#pragma once
// A table in memory behind the RecordCursor interface: fields of text, records
// that can be marked deleted (and are then never stood on), field
// specifications given by the test, and counts of the records read and the
// checks run, to show how much a view or a form does.

#include <algorithm>
#include <functional>
#include <map>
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

    // A field specification class `spec` with its picture and check.
    using Check = std::function<std::optional<std::string>(std::string_view stored)>;
    void specify(const std::string& spec, std::string picture, Check check)
    {
        specs_[spec] = {std::move(picture), std::move(check)};
    }
    std::unique_ptr<ui::FieldRules> fieldRules(std::string_view name, const std::string& spec) const override
    {
        const auto found = specs_.find(spec);
        return std::make_unique<Rules>(ui::FieldShape{isNumeric(fieldPos(name)), 0, 0},
                                       found == specs_.end() ? nullptr : &found->second, checks);
    }

    // From record `recno` on every record is unreadable, as behind a damaged
    // index page: a move onto one stands at end of file with a Corrupt status.
    void failFrom(std::uint32_t recno) { failFrom_ = recno; }

    Status goTop() override
    {
        ++moves;
        settle(1, +1);
        bof_ = eof();
        return landed();
    }
    Status goBottom() override
    {
        ++moves;
        settle(count(), -1);
        bof_ = false;
        if (recno_ == 0) recno_ = count() + 1;
        return landed();
    }
    Status skip(long n) override
    {
        const int step = n >= 0 ? 1 : -1;
        bof_ = false;
        for (long i = 0; i < std::labs(n); ++i) {
            ++moves;
            if (step > 0 && eof()) return Status::ok();
            // From the end of file a step back reaches the last record.
            settle(step < 0 && eof() ? count() : recno_ + step, step);
            if (Status s = landed(); !s) return s;
            if (step < 0 && recno_ == 0) {
                // Before the first record: on it, with the beginning flag, as the engine stands.
                Status top = goTop();
                bof_ = true;
                return top;
            }
        }
        return Status::ok();
    }
    Status goTo(std::uint32_t recno) override
    {
        ++moves;
        bof_ = false;
        // As the engine: a record out of range is end of file, not a failure.
        recno_ = recno >= 1 && recno <= count() ? recno : count() + 1;
        return landed();
    }
    // Record order: a record's share of the table, as the engine gives it.
    Result<double> position() override
    {
        if (eof()) return 1.0;
        return (recno_ - 0.5) / count();
    }
    Status goToPosition(double fraction) override
    {
        ++moves;
        bof_ = false;
        const auto at = std::min<std::uint32_t>(count(), static_cast<std::uint32_t>(fraction * count()) + 1);
        settle(at, +1);
        if (eof()) settle(at, -1);
        if (recno_ == 0) recno_ = count() + 1;
        return landed();
    }
    std::uint32_t recNo() const override { return recno_; }
    std::uint32_t recCount() const override { return count(); }
    bool eof() const override { return recno_ > count() || recno_ == 0 || count() == 0; }
    bool bof() const override { return bof_; }
    // Record order only: no index to seek in.
    bool indexed() const override { return false; }
    Status seek(std::string_view) override { return Status::error(StatusCode::NoIndex, "memory", "no index"); }
    bool found() const override { return false; }

    std::string getString(int pos) const override
    {
        ++reads;
        if (pretend_) return "R" + std::to_string(recno_);
        return rows_[recno_ - 1].values[static_cast<std::size_t>(pos - 1)];
    }
    Status putString(int pos, std::string_view value) override
    {
        if (eof() || pretend_) return answer(false);
        rows_[recno_ - 1].values[static_cast<std::size_t>(pos - 1)] = std::string(value);
        return Status::ok();
    }
    Status commit() override
    {
        ++commits;
        return Status::ok();
    }

    std::vector<Row>& rows() { return rows_; }
    mutable long reads = 0;
    long moves = 0;  // steps, and each move to a record or an end
    int commits = 0;
    mutable int checks = 0;

private:
    struct Spec {
        std::string picture;
        Check check;
    };
    class Rules : public ui::FieldRules {
    public:
        Rules(ui::FieldShape shape, const Spec* spec, int& checks) : shape_(shape), spec_(spec), checks_(checks) {}
        ui::FieldShape shape() const override { return shape_; }
        std::string picture() const override { return spec_ ? spec_->picture : std::string(); }
        std::optional<std::string> check(std::string_view stored) const override
        {
            ++checks_;
            return spec_ ? spec_->check(stored) : std::nullopt;
        }

    private:
        ui::FieldShape shape_;
        const Spec* spec_;
        int& checks_;
    };

    Status landed()
    {
        if (failFrom_ == 0 || recno_ < failFrom_ || recno_ > count()) return Status::ok();
        recno_ = count() + 1;
        return Status::error(StatusCode::Corrupt, "memory.ntx", "damaged page");
    }
    static Status answer(bool ok)
    {
        return ok ? Status::ok() : Status::error(StatusCode::InvalidArgument, "memory", "refused");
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

    std::map<std::string, Spec> specs_;
    std::vector<std::string> fields_;
    std::vector<Row> rows_;
    int numeric_;
    std::uint32_t pretend_ = 0;
    std::uint32_t failFrom_ = 0;
    std::uint32_t recno_ = 1;
    bool bof_ = false;
};

}  // namespace vldx::testing
