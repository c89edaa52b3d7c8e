#pragma once
// Draws a listing on the pages of a printer or a PDF writer: the report's
// title, the table and the date, one column per field headed by its name, and
// "Page n of m" at the foot of every page. Each page reads its own rows, so
// that a listing of any length is drawn with a page of it in memory.

#include <QFont>
#include <QPageLayout>
#include <QString>
#include <array>
#include <string>
#include <vector>

#include "listing.h"
#include "platform/runtime/progress.h"
#include "platform/runtime/status.h"

class QPagedPaintDevice;

namespace vldx::rrwrun {

// What the layout needs of all the rows, taken while the listing is scanned:
// each column's widest value, in points, whatever the device.
class ListingMeasure {
public:
    explicit ListingMeasure(const Listing& listing);
    void take(const ListingRow& row);
    const std::vector<double>& widestPoints() const { return widest_; }

private:
    std::array<double, 256> advance_{};  // of each byte of the body font, in points
    std::vector<double> widest_;
};

// Scans the listing, measuring it; `progress` hears of the rows read and may
// stop the scan (Stopped).
Status measureListing(Listing& listing, ListingMeasure& measure, Progress* progress = nullptr);

// A4 landscape with 12 mm margins: listings are wide.
QPageLayout defaultPageLayout();

// The pages a measured listing takes on pages of that layout: the same on
// every device, the screen's preview, a printer and a PDF file alike.
int pageCount(const Listing& listing, const ListingMeasure& measure, const QPageLayout& page);

// Lays the measured listing out for the device's current page layout, as
// pageCount() does, and paints pages firstPage..lastPage (1-based, inclusive; lastPage 0 means to
// the end). `progress` hears of the pages painted of those asked for and may
// stop the painting (Stopped). A page is begun only once its rows are read: a
// row that cannot be read fails as the read did, naming the table or index,
// with the pages before it painted. A device that cannot be painted on fails
// naming no file.
Status paintListing(Listing& listing, const ListingMeasure& measure, const QString& date, QPagedPaintDevice& device,
                    int firstPage = 1, int lastPage = 0, Progress* progress = nullptr);

// The whole listing as a PDF file at `path` (the file system's bytes), replacing
// one that is there only once it is complete: a failure or a stop leaves no
// file of its own behind. A failure to write names `path`; a read that failed
// names the table or index.
Status writePdf(Listing& listing, const ListingMeasure& measure, const QString& date, const std::string& path,
                const QPageLayout& layout = defaultPageLayout(), Progress* progress = nullptr);

// Whether writePdf's failure is that the file at `path` could not be written.
inline bool pdfNotWritten(const Status& written, const std::string& path)
{
    return written.failed() && written.file() == path;
}
// What the program says of writePdf's failure to write the listing to `path`.
std::string pdfFailure(const Status& written, const std::string& path);

}  // namespace vldx::rrwrun
