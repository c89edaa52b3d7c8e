#pragma once
// The listing in a print preview, from which the user prints it or saves it
// as a PDF file.

#include <QString>

namespace vldx::rrwrun {

struct Listing;

// Modal; returns when the user closes the preview.
void showPreview(const Listing& listing, const QString& date);

}  // namespace vldx::rrwrun
