#include "listing.h"

#include <memory>

#include "platform/runtime/files.h"
#include "platform/runtime/text.h"
#include "xbase/table.h"

namespace vldx::rrwrun {

using vldx::Status;

namespace {

// The report path carries no extension; its file name serves as the title,
// or the table's when the slot names no report.
std::string titleOf(const std::string& report, const std::string& table)
{
    std::string name = files::fileNameOf(report);
    return name.empty() ? files::fileNameOf(table) : name;
}

}  // namespace

Result<Listing> readListing(const RunSlot& slot)
{
    // As in the application: records marked deleted are not listed.
    auto opened = xbase::Table::open(slot.master, {.shared = true, .readOnly = true, .hideDeleted = true});
    if (!opened) return opened.status();
    xbase::Table& t = *opened.value();

    if (!slot.index.empty()) {
        // A name without a directory is looked for beside the table.
        if (Status st = t.attachIndex(slot.index); !st) return st;
        if (Status st = t.setOrder(1); !st) return st;
    }

    Listing listing;
    listing.title = titleOf(slot.report, t.path());
    listing.source = t.path();
    const int fields = t.fieldCount();
    for (int pos = 1; pos <= fields; ++pos) {
        const xbase::FieldInfo& f = t.field(pos);
        listing.columns.push_back({f.name, f.type == xbase::FieldType::Numeric});
    }
    if (Status st = t.goTop(); !st) return st;
    while (!t.eof()) {
        std::vector<std::string>& row = listing.rows.emplace_back();
        row.reserve(static_cast<size_t>(fields));
        for (int pos = 1; pos <= fields; ++pos) row.push_back(text::trim(t.getString(pos)));
        if (Status st = t.skip(); !st) return st;
    }
    return listing;
}

}  // namespace vldx::rrwrun
