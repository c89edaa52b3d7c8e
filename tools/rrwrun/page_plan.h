#pragma once
// How a listing is cut into pages: rows into runs that fit down a page, and
// columns into bands that fit across one. A listing wider than the page is
// printed band by band, each band's pages following the rows' page order.

#include <vector>

namespace vldx::rrwrun {

// What one page shows: columns [firstColumn, endColumn), rows [firstRow, endRow).
struct PageSlice {
    int firstColumn = 0;
    int endColumn = 0;
    int firstRow = 0;
    int endRow = 0;
    friend bool operator==(const PageSlice&, const PageSlice&) = default;
};

class PagePlan {
public:
    // A column wider than the page gets a band of its own (and is cut when
    // drawn). No rows still gives one page per band, for the headings.
    PagePlan(const std::vector<double>& columnWidths, double pageWidth, int rowCount, int rowsPerPage);

    int pageCount() const;
    int bandCount() const { return static_cast<int>(bands_.size()); }
    // The pages of one run of rows come together, band after band:
    // rows 1-40 fields 1-8, rows 1-40 fields 9-15, rows 41-80 fields 1-8, ...
    PageSlice page(int index) const;  // REQUIRES: 0 <= index < pageCount()

private:
    struct Band {
        int first;
        int end;
    };
    std::vector<Band> bands_;
    int rowCount_;
    int rowsPerPage_;
    int rowPages_;
};

}  // namespace vldx::rrwrun
