#include "preview.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

#include "listing.h"
#include "listing_painter.h"
#include "platform/runtime/text.h"

namespace vldx::rrwrun {

namespace {

void saveAsPdf(QWidget* parent, const Listing& listing, const QString& date, const QPageLayout& layout,
               const QString& title)
{
    const QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Save as PDF"),
                                                      QDir::home().filePath(title + QStringLiteral(".pdf")),
                                                      QStringLiteral("PDF files (*.pdf)"));
    if (path.isEmpty()) return;
    if (!writePdf(listing, date, path, layout))
        QMessageBox::warning(parent, title, QStringLiteral("Cannot write the PDF file %1.").arg(path));
}

}  // namespace

void showPreview(const Listing& listing, const QString& date)
{
    const QString title = QString::fromStdString(text::cp1252ToUtf8(listing.title));
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(defaultPageLayout());
    printer.setDocName(title);

    QPrintPreviewDialog dialog(&printer);
    dialog.setWindowTitle(title);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* target) {
        // A range chosen in the print dialog limits what reaches the printer.
        const bool range = target->printRange() == QPrinter::PageRange;
        paintListing(listing, date, *target, range ? target->fromPage() : 1, range ? target->toPage() : 0);
    });

    // The preview's own toolbar gets the PDF command beside its print button.
    if (auto* toolbar = dialog.findChild<QToolBar*>()) {
        toolbar->addSeparator();
        QAction* save = toolbar->addAction(QStringLiteral("Save as PDF..."));
        save->setToolTip(QStringLiteral("Save the listing as a PDF file"));
        QObject::connect(save, &QAction::triggered, &dialog,
                         [&] { saveAsPdf(&dialog, listing, date, printer.pageLayout(), title); });
    }
    dialog.resize(1000, 720);
    dialog.exec();
}

}  // namespace vldx::rrwrun
