#include "listing.h"

#include <algorithm>

#include "platform/runtime/files.h"
#include "platform/runtime/text.h"
#include "xbase/table.h"

namespace vldx::rrwrun {

namespace {

// The report path carries no extension; its file name serves as the title,
// or the table's when the slot names no report.
std::string titleOf(const std::string& report, const std::string& table)
{
    std::string name = files::fileNameOf(report);
    return name.empty() ? files::fileNameOf(table) : name;
}

Status stopped(const std::string& source)
{
    return Status::error(StatusCode::Stopped, source, "the listing was stopped");
}

// Rows between the scan's reports of progress.
constexpr std::size_t kReportEvery = 256;

class TableListing : public Listing {
public:
    explicit TableListing(std::unique_ptr<xbase::Table> table) : table_(std::move(table)) {}

    Status scan(const std::function<void(const ListingRow&)>& visit, Progress* progress) override
    {
        records_.clear();
        auto shown = countShown();
        if (!shown) return shown.status();
        // Another program may add records meanwhile: the count then grows with the reading.
        const std::uint64_t expected = shown.value();
        if (Status st = table_->goTop(); !st) return st;
        ListingRow row;
        while (!table_->eof()) {
            records_.push_back(table_->recNo());
            read(row);
            if (visit) visit(row);
            const std::uint64_t done = records_.size();
            if (progress && done % kReportEvery == 0 && !progress->advance(done, std::max(expected, done)))
                return stopped(source);
            if (Status st = table_->skip(); !st) return st;
        }
        if (progress && !progress->advance(records_.size(), records_.size())) return stopped(source);
        return Status::ok();
    }

    std::size_t rowCount() const override { return records_.size(); }

    Status rows(std::size_t first, std::size_t count, std::vector<ListingRow>& out) override
    {
        out.clear();
        if (first >= records_.size() || count == 0) return Status::ok();
        // Each row from the record the scan read there: a walk of the order
        // now would lose or repeat rows at the page's top wherever another
        // user deleted or added records above it since.
        const std::size_t end = std::min(records_.size(), first + count);
        for (std::size_t r = first; r < end; ++r) {
            if (Status st = table_->goTo(records_[r]); !st) return st;
            if (table_->eof()) break;
            read(out.emplace_back());
        }
        return Status::ok();
    }

private:
    // The records the scan will read: while deleted ones are hidden, the live
    // ones. Counted in record order, which reads the file front to back.
    Result<std::uint64_t> countShown()
    {
        const int order = table_->order();
        if (Status st = table_->setOrder(0); !st) return st;
        std::uint64_t shown = 0;
        Status st = table_->goTop();
        for (; st && !table_->eof(); st = table_->skip()) ++shown;
        if (Status back = table_->setOrder(order); st && !back) st = back;
        if (!st) return st;
        return shown;
    }

    void read(ListingRow& row) const
    {
        const int fields = table_->fieldCount();
        row.resize(static_cast<std::size_t>(fields));
        for (int pos = 1; pos <= fields; ++pos)
            row[static_cast<std::size_t>(pos - 1)] = text::trim(table_->getString(pos));
    }

    std::unique_ptr<xbase::Table> table_;
    std::vector<std::uint32_t> records_;  // the record of each row the last scan read
};

}  // namespace

Status HeldListing::scan(const std::function<void(const ListingRow&)>& visit, Progress* progress)
{
    for (const ListingRow& row : held)
        if (visit) visit(row);
    if (progress && !progress->advance(held.size(), held.size())) return stopped(source);
    return Status::ok();
}

Status HeldListing::rows(std::size_t first, std::size_t count, std::vector<ListingRow>& out)
{
    out.clear();
    for (std::size_t r = first; r < held.size() && out.size() < count; ++r) out.push_back(held[r]);
    return Status::ok();
}

Result<std::unique_ptr<Listing>> openListing(const RunSlot& slot)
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

    auto listing = std::make_unique<TableListing>(std::move(opened.value()));
    listing->title = titleOf(slot.report, t.path());
    listing->source = t.path();
    for (int pos = 1; pos <= t.fieldCount(); ++pos) {
        const xbase::FieldInfo& f = t.field(pos);
        listing->columns.push_back({f.name, f.type == xbase::FieldType::Numeric});
    }
    return std::unique_ptr<Listing>(std::move(listing));
}

}  // namespace vldx::rrwrun
