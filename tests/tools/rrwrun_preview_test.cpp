// Window mode: the listing in a print preview with a PDF command beside
// printing, and the same pages on the screen, a printer and in a PDF file.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "listing.h"
#include "listing_painter.h"
#include "preview.h"
#include "rrwrun_application.h"

namespace vldx::rrwrun {
namespace {

class PreviewTest : public ::testing::Test {
protected:
    struct Shown {
        int pages = -1;  // what the preview holds
        QString title;
        bool offersPdf = false;
    };
    // Opens the preview as the program does and reads it before closing it.
    static Shown preview(Listing& listing, const ListingMeasure& measure)
    {
        Shown shown;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            shown.title = dialog->windowTitle();
            if (auto* widget = dialog->findChild<QPrintPreviewWidget*>()) shown.pages = widget->pageCount();
            for (QAction* action : dialog->findChild<QToolBar*>()->actions())
                shown.offersPdf = shown.offersPdf || action->text().contains("PDF");
            dialog->reject();
        });
        EXPECT_TRUE(showPreview(listing, measure, "2026.01.31"));
        return shown;
    }

    testing::TestApplication app_;
};

// The pages of a PDF file, as poppler counts them; -1 when it cannot.
int pdfPages(const QString& path)
{
    const std::string command = "pdfinfo '" + QFile::encodeName(path).toStdString() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    std::array<char, 256> line{};
    int pages = -1;
    while (fgets(line.data(), line.size(), pipe))
        if (std::sscanf(line.data(), "Pages: %d", &pages) == 1) break;
    pclose(pipe);
    return pages;
}

TEST_F(PreviewTest, ShowsEveryPageAndOffersToSaveAPdf)
{
    HeldListing listing;
    listing.title = "Staff";
    listing.source = "/data/people.dbf";
    listing.columns = {{"NAME", false}, {"AGE", true}};
    for (int i = 0; i < 100; ++i) listing.held.push_back({"ROW" + std::to_string(i), std::to_string(20 + i)});
    ListingMeasure measure(listing);
    ASSERT_TRUE(measureListing(listing, measure));

    const Shown shown = preview(listing, measure);
    // 100 rows at some 40 a page on landscape A4.
    EXPECT_EQ(shown.pages, 3);
    EXPECT_TRUE(shown.offersPdf);
    EXPECT_EQ(shown.title, QStringLiteral("Staff")) << "a short listing is shown whole";
    // A long one tells how long it is, and that only its first pages are shown.
    EXPECT_EQ(previewTitle(QStringLiteral("Links"), 25642), QStringLiteral("Links: 25,642 pages, the first 100 shown"));
}

// The box names the page at work, from the first to the last; none is page 0.
TEST(PageProgress, NamesThePageAtWork)
{
    const QString doing = QStringLiteral("Writing page %1 of %2");
    const struct {
        std::uint64_t done, total;
        const char* text;
    } cases[] = {
        {0, 12, "Writing page 1 of 12"}, {11, 12, "Writing page 12 of 12"},          {12, 12, "Writing page 12 of 12"},
        {0, 1, "Writing page 1 of 1"},   {999, 1200, "Writing page 1,000 of 1,200"},
    };
    for (const auto& c : cases) EXPECT_EQ(pageProgressText(doing, c.done, c.total).toStdString(), c.text);
}

// The page a user prints or saves is the page the preview showed: the same
// rows on it, and as many pages, whatever the resolution of the device.
TEST_F(PreviewTest, PreviewPrinterAndPdfTakeTheSamePages)
{
    HeldListing listing;
    listing.title = "Links";
    listing.source = "/data/link.dbf";
    listing.columns = {{"LINKNAME", false}, {"LENGTH", true}, {"DESCRIP", false}};
    for (int i = 0; i < 2000; ++i)
        listing.held.push_back({"LK" + std::to_string(100000 + i), std::to_string(i * 7 % 1000) + ".5",
                                std::string(static_cast<std::size_t>(i % 40), 'W')});
    ListingMeasure measure(listing);
    ASSERT_TRUE(measureListing(listing, measure));

    const Shown shown = preview(listing, measure);
    ASSERT_GT(shown.pages, 1);
    ASSERT_LT(shown.pages, kPreviewPages) << "the preview holds every page";
    EXPECT_EQ(pageCount(listing, measure, defaultPageLayout()), shown.pages);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString saved = dir.filePath("links.pdf");
    ASSERT_TRUE(writePdf(listing, measure, "2026.01.31", QFile::encodeName(saved).toStdString()));
    EXPECT_EQ(pdfPages(saved), shown.pages) << "Save as PDF";
    // A printer paints at its own resolution.
    for (const int dpi : {72, 300}) {
        const QString printed = dir.filePath(QStringLiteral("printed-%1.pdf").arg(dpi));
        {
            QPdfWriter printer(printed);
            printer.setPageLayout(defaultPageLayout());
            printer.setResolution(dpi);
            ASSERT_TRUE(paintListing(listing, measure, "2026.01.31", printer));
        }
        EXPECT_EQ(pdfPages(printed), shown.pages) << dpi << " dots per inch";
    }
}

}  // namespace
}  // namespace vldx::rrwrun
