#pragma once
// Draws a listing on the pages of a printer or a PDF writer: the report's
// title, the table and the date, one column per field headed by its name, and
// "Page n of m" at the foot of every page.

#include <QPageLayout>
#include <QString>

class QPagedPaintDevice;

namespace vldx::rrwrun {

struct Listing;

// A4 landscape with 12 mm margins: listings are wide.
QPageLayout defaultPageLayout();

// Lays the listing out for the device's current page layout and paints pages
// firstPage..lastPage (1-based, inclusive; lastPage 0 means to the end).
// False when the device cannot be painted on, e.g. a PDF file that cannot be
// written.
bool paintListing(const Listing& listing, const QString& date, QPagedPaintDevice& device, int firstPage = 1,
                  int lastPage = 0);

// The whole listing as a PDF file at `path`, replacing one that is there.
bool writePdf(const Listing& listing, const QString& date, const QString& path,
              const QPageLayout& layout = defaultPageLayout());

}  // namespace vldx::rrwrun
