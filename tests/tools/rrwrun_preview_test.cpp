// Window mode: the listing in a print preview with a PDF command beside printing.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <QToolBar>

#include "listing.h"
#include "listing_painter.h"
#include "preview.h"

namespace vldx::rrwrun {
namespace {

TEST(PreviewTest, ShowsEveryPageAndOffersToSaveAPdf)
{
    int argc = 1;
    char name[] = "rrwrun_preview_test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);

    HeldListing listing;
    listing.title = "Staff";
    listing.source = "/data/people.dbf";
    listing.columns = {{"NAME", false}, {"AGE", true}};
    for (int i = 0; i < 100; ++i) listing.held.push_back({"ROW" + std::to_string(i), std::to_string(20 + i)});
    ListingMeasure measure(listing);
    ASSERT_TRUE(measureListing(listing, measure));

    int pages = -1;
    bool offersPdf = false;
    QString title;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        if (auto* preview = dialog->findChild<QPrintPreviewWidget*>()) pages = preview->pageCount();
        for (QAction* action : dialog->findChild<QToolBar*>()->actions())
            offersPdf = offersPdf || action->text().contains("PDF");
        dialog->reject();
    });
    showPreview(listing, measure, "2026.01.31");

    // 100 rows at some 35 a page on landscape A4.
    EXPECT_EQ(pages, 3);
    EXPECT_TRUE(offersPdf);
    EXPECT_EQ(title, QStringLiteral("Staff")) << "a short listing is shown whole";
    // A long one tells how long it is, and that only its first pages are shown.
    EXPECT_EQ(previewTitle(QStringLiteral("Links"), 25642), QStringLiteral("Links: 25,642 pages, the first 100 shown"));
}

}  // namespace
}  // namespace vldx::rrwrun
