// rrwrun: prints the table listing that a report slot of the run-table names.
// Started by the print command as
//   rrwrun <absolute path of RRWRUNIN.DBF> <slot> /R /WY
// and, for tests and scripts, with --pdf <file> to write the listing without a window.

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <string>
#include <vector>

#include "arguments.h"
#include "listing.h"
#include "listing_painter.h"
#include "platform/runtime/dates.h"
#include "preview.h"
#include "run_slot.h"

namespace {

using vldx::Result;
using vldx::rrwrun::Arguments;
using vldx::rrwrun::Listing;

// In PDF mode the message goes to stderr and the exit code is non-zero; in
// window mode the user sees it in a message box.
int fail(bool windowMode, const std::string& message)
{
    if (windowMode)
        QMessageBox::critical(nullptr, QStringLiteral("Print Records"), QString::fromLocal8Bit(message.c_str()));
    else
        std::fprintf(stderr, "rrwrun: %s\n", message.c_str());
    return 1;
}

Result<Listing> load(const Arguments& args)
{
    auto slot = vldx::rrwrun::readRunSlot(args.runTable, args.slot);
    if (!slot) return slot.status();
    return vldx::rrwrun::readListing(slot.value());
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

    const QString date = QString::fromStdString(vldx::dates::ansiToday());
    if (windowMode) {
        vldx::rrwrun::showPreview(listing.value(), date);
        return 0;
    }
    if (!vldx::rrwrun::writePdf(listing.value(), date, QString::fromLocal8Bit(args.pdfPath.c_str())))
        return fail(false, "cannot write the PDF file " + args.pdfPath);
    return 0;
}
