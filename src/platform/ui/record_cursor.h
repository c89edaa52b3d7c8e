#pragma once
// What a data window needs of its table server: movement in the server's
// order (records marked deleted are never stood on while deleted-record hiding
// is on), fields by 1-based position, and values as the table's own bytes.
// Moves and writes answer with the engine's status: a move that cannot read
// stands at end of file with the reason, so a window shows what it could read.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/status.h"
#include "platform/ui/field_rules.h"

namespace vldx::ui {

class RecordCursor {
public:
    virtual ~RecordCursor() = default;

    virtual int fieldCount() const = 0;
    virtual std::string fieldName(int pos) const = 0;
    virtual int fieldPos(std::string_view name) const = 0;  // case-blind; 0 when absent
    virtual bool isNumeric(int pos) const = 0;
    // The rules of an edit bound to the field `name` under the field
    // specification class `spec` ("" for none). A field the table lacks sets
    // no limits; the field specification's picture and checks still apply.
    virtual std::unique_ptr<FieldRules> fieldRules(std::string_view name, const std::string& spec) const = 0;

    virtual Status goTop() = 0;
    virtual Status goBottom() = 0;
    virtual Status skip(long count) = 0;
    virtual Status goTo(std::uint32_t recno) = 0;
    // Where the record stands in the order, from 0 (the first) to 1 (the
    // last; also end of file), and a move to the first record at or past such
    // a place: for a scroll bar, which must not walk the records. An estimate
    // where the order gives no exact place.
    virtual Result<double> position() = 0;
    virtual Status goToPosition(double fraction) = 0;
    virtual std::uint32_t recNo() const = 0;
    // The records of the table, those the order hides included.
    virtual std::uint32_t recCount() const = 0;
    virtual bool eof() const = 0;
    virtual bool bof() const = 0;
    // Whether the order is an index's, whose keys seek() finds.
    virtual bool indexed() const = 0;
    // Moves to the first record of the index order whose key begins with
    // `key` (the table's bytes). Not found is ok, with found() false and the
    // cursor at end of file.
    virtual Status seek(std::string_view key) = 0;
    virtual bool found() const = 0;
    // The start of a key that `typed` (the table's bytes), as a user types a
    // key, stands for in the index order: a number typed for a key that
    // begins with a number written right-aligned stands where the key puts it.
    virtual std::string typedKey(std::string_view typed) const { return std::string(typed); }

    virtual std::string getString(int pos) const = 0;  // Windows-1252, full field width
    // Why a value for the field `name`, which the table lacks, cannot be written.
    virtual Status lacks(std::string_view name) const
    {
        return Status::error(StatusCode::NotFound, {}, "field " + std::string(name) + " is not in the table");
    }
    virtual Status putString(int pos, std::string_view value) = 0;
    virtual Status commit() = 0;
    // As commit(), onto the record as the table holds it at the write: only
    // the fields at `positions` are this change, the others keep what another
    // user wrote meanwhile; Changed, nothing written, when another user
    // changed one of `positions` since the record was read. A cursor whose
    // records nobody else changes commits as usual.
    virtual Status commitOnto(const std::vector<int>& positions)
    {
        (void)positions;
        return commit();
    }
};

}  // namespace vldx::ui
