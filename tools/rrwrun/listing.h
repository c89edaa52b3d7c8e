#pragma once
// The content of a table listing: one column per field, one row per record in
// index order. Text stays in the tables' Windows-1252 bytes; the layout
// converts it where it is drawn.
//
// A listing is read once from top to bottom (scan), which counts its rows and
// notes each row's record, and then a page's rows at a time (rows): however
// long the table, only a page of it is held, and a record number a row.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/progress.h"
#include "platform/runtime/status.h"
#include "run_slot.h"

namespace vldx::rrwrun {

struct ListingColumn {
    std::string heading;      // the field name
    bool alignRight = false;  // numbers line up on their last digit
};

using ListingRow = std::vector<std::string>;  // values with surrounding blanks removed

class Listing {
public:
    virtual ~Listing() = default;

    std::string title;   // the file name of the report
    std::string source;  // the path of the table that was listed
    std::vector<ListingColumn> columns;

    // Reads every row once, in order, handing each to `visit`. `progress`
    // hears of the rows read of those there are to read (counted first, so
    // that the last report reads n of n), and may stop the scan (Stopped).
    virtual Status scan(const std::function<void(const ListingRow&)>& visit, Progress* progress = nullptr) = 0;
    // The rows the last scan read.
    virtual std::size_t rowCount() const = 0;
    // Up to `count` rows from row `first` (from 0) on: the records the last
    // scan read there, as they are now.
    virtual Status rows(std::size_t first, std::size_t count, std::vector<ListingRow>& out) = 0;
};

// Rows held in memory.
class HeldListing : public Listing {
public:
    std::vector<ListingRow> held;

    Status scan(const std::function<void(const ListingRow&)>& visit, Progress* progress = nullptr) override;
    std::size_t rowCount() const override { return held.size(); }
    Status rows(std::size_t first, std::size_t count, std::vector<ListingRow>& out) override;
};

// Opens the slot's master table read-only (its name matched without regard to
// case) and selects the named index; the listing holds the records the engine
// shows: deleted ones are left out while the engine's deleted-hiding setting
// is on. A missing table or index is an error that names the file.
Result<std::unique_ptr<Listing>> openListing(const RunSlot& slot);

}  // namespace vldx::rrwrun
