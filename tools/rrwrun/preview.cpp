/*
 * Shows a listing in a modal Qt print preview whose paint handler serves two targets. Picture
 * engines, which are the preview itself, get at most kPreviewPages pages from the first page asked
 * for. Any other target is a real printout of the whole chosen range, with a progress box that can
 * stop it. A toolbar action saves the listing as a PDF file. Failures are shown in boxes, and the
 * first one is kept as showPreview's result.
 */
#include "preview.h"

#include <algorithm>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPaintEngine>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

#include "listing.h"
#include "listing_painter.h"
#include "platform/runtime/text.h"
#include "platform/ui/user_dialogs.h"
#include "platform/ui/work_progress.h"

namespace vldx::rrwrun {

namespace {

ui::WorkProgress::Label pagesLabel(const QString& doing)
{
    // The lambda captures doing by value, so the label outlives the caller's string.
    return [doing](std::uint64_t done, std::uint64_t total) { return pageProgressText(doing, done, total); };
}

// The failure told, if any.
Status saveAsPdf(QWidget* parent, Listing& listing, const ListingMeasure& measure, const QString& date,
                 const QPageLayout& layout, const QString& title)
{
    const QString path = ui::userDialogs().saveFile(parent, QStringLiteral("Save as PDF"), QDir::homePath(),
                                                    title + QStringLiteral(".pdf"), QStringLiteral("*.pdf"));
    // An empty path means the user cancelled the save dialog, which is not a failure.
    if (path.isEmpty()) return Status::ok();
    const std::string target = QFile::encodeName(path).toStdString();
    Status written;
    {
        // The braces close the progress box before any message box below opens.
        ui::WorkProgress progress(parent, title, pagesLabel(QStringLiteral("Writing page %1 of %2")));
        written = writePdf(listing, measure, date, target, layout, &progress);
    }
    // A stop asked for from the progress box ends the save quietly.
    if (written.code() == StatusCode::Stopped) return Status::ok();
    // A failure that pdfNotWritten matches gets a box naming the path; any other failure is shown
    // as its own text.
    if (pdfNotWritten(written, target))
        (void)ui::userDialogs().messageBox(
            parent, title,
            QStringLiteral("Cannot write the PDF file %1:\n%2.").arg(path, QString::fromStdString(written.reason())),
            ui::WarningBox);
    else if (!written)
        (void)ui::userDialogs().messageBox(parent, title, QString::fromStdString(written.toString()), ui::WarningBox);
    // The failure is still returned after its box, so the caller can keep it.
    return written;
}

}  // namespace

QString pageProgressText(const QString& doing, std::uint64_t done, std::uint64_t total)
{
    // The page being drawn, counted from 1; once all are done, the last.
    const std::uint64_t page = std::min(done + 1, total);
    // The default QLocale groups digits by the user's locale, for example in "Printing page 1,234
    // of 2,000".
    const QLocale locale;
    return doing.arg(locale.toString(static_cast<qulonglong>(page)), locale.toString(static_cast<qulonglong>(total)));
}

QString previewTitle(const QString& title, int pages)
{
    // At 250 pages the title reads "Title: 250 pages, the first 100 shown".
    if (pages <= kPreviewPages) return title;
    return QStringLiteral("%1: %2 pages, the first %3 shown")
        .arg(title, QLocale().toString(pages), QLocale().toString(kPreviewPages));
}

Status showPreview(Listing& listing, const ListingMeasure& measure, const QString& date)
{
    // The report title is held as CP-1252 and converted to UTF-8 for Qt.
    const QString title = QString::fromStdString(text::cp1252ToUtf8(listing.title));
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(defaultPageLayout());
    printer.setDocName(title);

    QPrintPreviewDialog dialog(&printer);
    // This title uses the default layout; the handler sets it again after each page setup change.
    dialog.setWindowTitle(previewTitle(title, pageCount(listing, measure, printer.pageLayout())));
    Status failure;  // the first one met, with which the program ends
    // Status is true when ok, so failure is replaced only while no failure is yet stored.
    const auto keepFirst = [&failure](const Status& met) {
        if (failure) failure = met;
    };
    QString told;  // the last box, as the preview draws its pages again at each change of the page setup
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* target) {
        // A range chosen in the print dialog limits what reaches the printer.
        const bool range = target->printRange() == QPrinter::PageRange;
        const int first = range ? target->fromPage() : 1;
        // A last of 0 sets no upper bound, and the preview branch turns it into its page cap.
        const int last = range ? target->toPage() : 0;
        // The preview keeps every page it is given as a picture: a long
        // listing's first pages only.
        if (target->paintEngine() && target->paintEngine()->type() == QPaintEngine::Picture) {
            dialog.setWindowTitle(previewTitle(title, pageCount(listing, measure, target->pageLayout())));
            // From first 1 the preview draws pages 1 to 100; from first 5, pages 5 to 104.
            const int shown = first + kPreviewPages - 1;
            const Status drawn =
                paintListing(listing, measure, date, *target, first, last == 0 ? shown : std::min(last, shown));
            if (drawn) return;
            keepFirst(drawn);
            const QString text = QString::fromStdString(drawn.toString());
            // Each redraw would repeat the same failure, so an unchanged text gets no second box.
            if (text == told) return;
            told = text;
            (void)ui::userDialogs().messageBox(&dialog, title, text, ui::WarningBox);
            return;
        }
        Status printed;
        {
            ui::WorkProgress progress(&dialog, title, pagesLabel(QStringLiteral("Printing page %1 of %2")));
            printed = paintListing(listing, measure, date, *target, first, last, &progress);
        }
        // A stopped printout is aborted and not counted as a failure.
        if (printed.code() == StatusCode::Stopped)
            target->abort();
        else if (!printed) {
            keepFirst(printed);
            (void)ui::userDialogs().messageBox(&dialog, title, QString::fromStdString(printed.toString()),
                                               ui::WarningBox);
        }
    });

    // The preview's own toolbar gets the PDF command beside its print button.
    if (auto* toolbar = dialog.findChild<QToolBar*>()) {
        // When the dialog has no toolbar, the PDF command is left out.
        toolbar->addSeparator();
        QAction* save = toolbar->addAction(QStringLiteral("Save as PDF..."));
        save->setToolTip(QStringLiteral("Save the listing as a PDF file"));
        QObject::connect(save, &QAction::triggered, &dialog,
                         [&] { keepFirst(saveAsPdf(&dialog, listing, measure, date, printer.pageLayout(), title)); });
    }
    dialog.resize(1000, 720);
    dialog.exec();
    // This is ok when nothing failed.
    return failure;
}

}  // namespace vldx::rrwrun
