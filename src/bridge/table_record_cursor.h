/*
 * Adapts a TableServer to the window layer's RecordCursor. Each override forwards to the server,
 * which is held by reference and so must outlive the cursor. Field positions are the server's file
 * positions counted from 1, and names become positions through filePos.
 */
#pragma once
// A table server seen by the window layer's data windows.

#include "bridge/field_binding.h"
#include "platform/ui/record_cursor.h"
#include "tables/registry.h"
#include "tables/table_server.h"

namespace vldx::bridge {

class TableRecordCursor : public ui::RecordCursor {
public:
    explicit TableRecordCursor(tables::TableServer& server) : server_(server) {}

    int fieldCount() const override { return server_.fileFieldCount(); }
    std::string fieldName(int pos) const override { return server_.fileField(pos).name; }
    int fieldPos(std::string_view name) const override { return server_.filePos(name); }
    bool isNumeric(int pos) const override
    {
        // Positions outside 1..fileFieldCount answer false without calling fileField, for example
        // position 0 for a name filePos did not find.
        return pos >= 1 && pos <= server_.fileFieldCount() && server_.fileField(pos).type == xbase::FieldType::Numeric;
    }
    std::unique_ptr<ui::FieldRules> fieldRules(std::string_view name, const std::string& spec) const override
    {
        // Position 0 means the table has no such field, so the edit gets a default shape. An empty
        // spec name passes nullptr, which leaves the binding with no picture and no check.
        const int pos = server_.filePos(name);
        return std::make_unique<FieldBinding>(pos ? shapeOf(server_.fileField(pos)) : ui::FieldShape{},
                                              spec.empty() ? nullptr : tables::findFieldSpec(spec));
    }

    Status goTop() override { return server_.goTop(); }
    Status goBottom() override { return server_.goBottom(); }
    Status skip(long count) override { return server_.skip(count); }
    Status goTo(std::uint32_t recno) override { return server_.goTo(recno); }
    Result<double> position() override { return server_.position(); }
    Status goToPosition(double fraction) override { return server_.goToPosition(fraction); }
    std::uint32_t recNo() const override { return server_.recNo(); }
    std::uint32_t recCount() const override { return server_.recCount(); }
    bool eof() const override { return server_.eof(); }
    bool bof() const override { return server_.bof(); }
    // An order above 0 counts as indexed; order 0 counts as not indexed.
    bool indexed() const override { return server_.order() > 0; }
    Status seek(std::string_view key) override { return server_.seek(key); }
    bool found() const override { return server_.found(); }
    std::string typedKey(std::string_view typed) const override { return server_.typedKey(typed); }

    std::string getString(int pos) const override { return server_.getStringAt(pos); }
    Status putString(int pos, std::string_view value) override { return server_.putStringAt(pos, value); }
    Status lacks(std::string_view name) const override { return server_.unbound(name); }
    Status commit() override { return server_.commit(); }
    Status commitOnto(const std::vector<int>& positions) override { return server_.commitOnto(positions); }

private:
    tables::TableServer& server_;
};

}  // namespace vldx::bridge
