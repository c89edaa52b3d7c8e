// rrwrun: prints the table listing that a report slot of the run-table names.
// Started by the print command as
//   rrwrun <absolute path of RRWRUNIN.DBF> <slot> /R /WY
// and, for tests and scripts, with --pdf <file> to write the listing without a window.

#include <QApplication>
#include <QLocale>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "arguments.h"
#include "listing.h"
#include "listing_painter.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/text.h"
#include "platform/ui/user_dialogs.h"
#include "platform/ui/work_progress.h"
#include "preview.h"
#include "run_slot.h"

namespace {

using vldx::Result;
using vldx::Status;
using vldx::rrwrun::Arguments;
using vldx::rrwrun::Listing;
using vldx::rrwrun::ListingMeasure;

// In PDF mode the message goes to stderr and the exit code is non-zero; in
// window mode the user sees it in a message box.
int fail(bool windowMode, const std::string& message)
{
    if (windowMode)
        (void)vldx::ui::userDialogs().messageBox(nullptr, QStringLiteral("Print Records"),
                                                 QString::fromLocal8Bit(message.c_str()), vldx::ui::ErrorBox);
    else
        std::fprintf(stderr, "rrwrun: %s\n", message.c_str());
    return 1;
}

Result<std::unique_ptr<Listing>> load(const Arguments& args)
{
    auto slot = vldx::rrwrun::readRunSlot(args.runTable, args.slot);
    if (!slot) return slot.status();
    return vldx::rrwrun::openListing(slot.value());
}

}  // namespace

int main(int argc, char* argv[])
{
    std::vector<std::string> raw(argv + 1, argv + argc);
    const Arguments args = vldx::rrwrun::parseArguments(raw);
    const bool windowMode = !args.toPdf;
    // Writing a PDF needs fonts but no screen: it must also run where there is none.
    if (!windowMode && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    if (!args.error.empty()) return fail(windowMode, args.error);
    auto listing = load(args);
    if (!listing) return fail(windowMode, listing.status().toString());
    Listing& rows = *listing.value();
    ListingMeasure measure(rows);

    const QString date = QString::fromStdString(vldx::dates::ansiToday());
    if (!windowMode) {
        // A table or index that cannot be read is told as itself: the PDF file
        // was never begun.
        if (Status read = vldx::rrwrun::measureListing(rows, measure); !read) return fail(false, read.toString());
        const Status written = vldx::rrwrun::writePdf(rows, measure, date, args.pdfPath);
        if (!written) return fail(false, vldx::rrwrun::pdfFailure(written, args.pdfPath));
        return 0;
    }
    // The records are read once before the preview: the box says how many
    // are coming, and the user may stop there.
    Status read;
    {
        const QString title = QString::fromStdString(vldx::text::cp1252ToUtf8(rows.title));
        vldx::ui::WorkProgress progress(nullptr, title, [](std::uint64_t done, std::uint64_t total) {
            const QLocale locale;
            return QStringLiteral("Reading record %1 of %2")
                .arg(locale.toString(static_cast<qulonglong>(done)), locale.toString(static_cast<qulonglong>(total)));
        });
        read = vldx::rrwrun::measureListing(rows, measure, &progress);
    }
    if (read.code() == vldx::StatusCode::Stopped) return 0;
    if (!read) return fail(true, read.toString());
    return vldx::rrwrun::showPreview(rows, measure, date) ? 0 : 1;
}
