#pragma once
// The listing in a print preview, from which the user prints it or saves it
// as a PDF file. The preview shows the first pages of a long listing; printing
// and saving take them all, with a box that counts the pages and can stop.

#include <QString>
#include <cstdint>

#include "platform/runtime/status.h"

namespace vldx::rrwrun {

class Listing;
class ListingMeasure;

// At most this many pages are drawn for the preview: each is held in memory.
inline constexpr int kPreviewPages = 100;

// "Printing page 3 of 12": `doing` with the page at work and the pages in
// all, of which `done` are done.
QString pageProgressText(const QString& doing, std::uint64_t done, std::uint64_t total);

// The window's title: the report and how many pages it takes.
QString previewTitle(const QString& title, int pages);

// Modal; returns when the user closes the preview, with the first failure
// told while it was open.
Status showPreview(Listing& listing, const ListingMeasure& measure, const QString& date);

}  // namespace vldx::rrwrun
