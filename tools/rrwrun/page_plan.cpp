/*
 * Cuts a listing's columns into bands that fit the page width and its rows into runs of
 * rowsPerPage, then numbers pages so each run of rows shows every band in turn.
 */
#include "page_plan.h"

#include <algorithm>

namespace vldx::rrwrun {

PagePlan::PagePlan(const std::vector<double>& columnWidths, double pageWidth, int rowCount, int rowsPerPage)
    : rowCount_(std::max(0, rowCount)), rowsPerPage_(std::max(1, rowsPerPage))
{
    const int columns = static_cast<int>(columnWidths.size());
    int first = 0;
    double used = 0;
    for (int c = 0; c < columns; ++c) {
        // The c > first test keeps at least one column in each band; widths 3, 4, 5 on width 8
        // give bands [0,2) and [2,3).
        if (c > first && used + columnWidths[c] > pageWidth) {
            bands_.push_back({first, c});
            first = c;
            used = 0;
        }
        used += columnWidths[c];
    }
    bands_.push_back({first, columns});
    // Ceiling division, so 81 rows at 40 per page make 3 runs; zero rows still make one.
    rowPages_ = std::max(1, (rowCount_ + rowsPerPage_ - 1) / rowsPerPage_);
}

int PagePlan::pageCount() const { return rowPages_ * bandCount(); }

PageSlice PagePlan::page(int index) const
{
    // With 2 bands, index 3 picks band 1 of the second run of rows.
    const Band& band = bands_[static_cast<size_t>(index % bandCount())];
    const int firstRow = (index / bandCount()) * rowsPerPage_;
    return {band.first, band.end, firstRow, std::min(rowCount_, firstRow + rowsPerPage_)};
}

}  // namespace vldx::rrwrun
