#pragma once
// The listing in a print preview, from which the user prints it or saves it
// as a PDF file. The preview shows the first pages of a long listing; printing
// and saving take them all, with a box that counts the pages and can stop.

#include <QString>

namespace vldx::rrwrun {

class Listing;
class ListingMeasure;

// At most this many pages are drawn for the preview: each is held in memory.
inline constexpr int kPreviewPages = 100;

// The window's title: the report and how many pages it takes.
QString previewTitle(const QString& title, int pages);

// Modal; returns when the user closes the preview.
void showPreview(Listing& listing, const ListingMeasure& measure, const QString& date);

}  // namespace vldx::rrwrun
