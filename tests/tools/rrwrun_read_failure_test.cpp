// A table cut short by another program after the listing counted its rows:
// the pages that can no longer be read are told, naming the table, in the
// preview and in a PDF file alike, and none is drawn from half its rows.

// Before Qt, which makes a word of the fixture's a macro.
#include "rrwrun_application.h"
#include "rrwrun_fixture.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QAction>
#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>
#include <QToolBar>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <utility>

#include "listing.h"
#include "listing_painter.h"
#include "platform/ui/scripted_dialogs.h"
#include "preview.h"

extern char** environ;

namespace vldx::rrwrun {
namespace {

// Runs `first` when the painting first tells how far it is, before any page
// is painted.
struct AtFirstPage : Progress {
    std::function<void()> first;
    bool advance(std::uint64_t, std::uint64_t) override
    {
        if (first) std::exchange(first, nullptr)();
        return true;
    }
};

class ReadFailureTest : public testing::RrwrunFixture {
protected:
    // Cuts at boundaries of the memory's pages, past which a read fails
    // whether it looks at the file or at its mapping, each with the rows
    // before the first record cut off: after a header of 130 bytes, 233 whole
    // records of 17 bytes, of which those with i % 7 == 3 (i from 0) are
    // deleted: 33.
    struct Cut {
        std::uint64_t size;
        int readable;
    };
    static constexpr Cut kCuts[] = {{0, 0}, {4096, 200}};

    // people.dbf of 300 records, made afresh, listed in record order and measured.
    std::unique_ptr<Listing> people()
    {
        std::filesystem::remove(path("people.dbf"));
        std::filesystem::remove(path("people.ntx"));
        makePeople(300);
        auto opened = openListing({dir + "/Staff", dir + "/PEOPLE.DBF", ""});
        EXPECT_TRUE(opened) << opened.status().toString();
        if (!opened) return nullptr;
        measure = std::make_unique<ListingMeasure>(*opened.value());
        EXPECT_TRUE(measureListing(*opened.value(), *measure));
        return std::move(opened.value());
    }

    // Another program cuts people.dbf to `size` bytes.
    void cutTo(std::uint64_t size)
    {
        std::vector<std::string> words{"/usr/bin/truncate", "-s", std::to_string(size), path("people.dbf")};
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        ASSERT_EQ(::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::unique_ptr<ListingMeasure> measure;
    testing::TestApplication app_;
};

// The rows a page of the listing holds.
int rowsPerPage(const ListingMeasure& measure)
{
    HeldListing held;
    held.columns = {{"NAME", false}};
    for (int rows = 1;; ++rows) {
        held.held.push_back({"ROW"});
        if (pageCount(held, measure, defaultPageLayout()) > 1) return rows - 1;
    }
}

TEST_F(ReadFailureTest, APreviewPageThatCannotBeReadIsToldOnceAndNotShown)
{
    for (const Cut& c : kCuts) {
        SCOPED_TRACE(c.size);
        auto listing = people();
        ASSERT_TRUE(listing);
        cutTo(c.size);

        ui::ScriptedDialogs dialogs;
        int shownPages = -1;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* widget = dialog->findChild<QPrintPreviewWidget*>();
            ASSERT_NE(widget, nullptr);
            shownPages = widget->pageCount();
            // As a change of the page setup does: the pages are drawn again.
            widget->updatePreview();
            dialog->reject();
        });
        const Status shown = showPreview(*listing, *measure, "2026.01.31");

        // Only the whole pages before the one that failed.
        EXPECT_EQ(shownPages, c.readable / rowsPerPage(*measure));
        ASSERT_EQ(dialogs.boxes().size(), 1u) << "told once, however often the pages are drawn";
        const QString told = dialogs.boxes().front().text;
        EXPECT_TRUE(told.contains(QString::fromStdString(path("people.dbf")))) << told.toStdString();
        EXPECT_TRUE(told.contains("file ends at byte")) << told.toStdString();
        // The program ends with a failure.
        EXPECT_EQ(shown.file(), path("people.dbf")) << shown.toString();
    }
}

TEST_F(ReadFailureTest, ARecordCutOffWhileThePdfIsWrittenIsToldAsItselfAndLeavesNoPdf)
{
    auto listing = people();
    ASSERT_TRUE(listing);
    const std::vector<std::string> before = files();
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "over an earlier listing" : "a new listing");
        if (earlier) std::ofstream(path("staff.pdf"), std::ios::binary) << "yesterday";
        AtFirstPage painting;
        // Whole pages are written before the first record cut off.
        painting.first = [&] { cutTo(4096); };

        const Status written =
            writePdf(*listing, *measure, "2026.01.31", path("staff.pdf"), defaultPageLayout(), &painting);
        ASSERT_FALSE(written);
        const std::string told = pdfFailure(written, path("staff.pdf"));
        EXPECT_EQ(told.rfind(path("people.dbf") + ": file ends at byte ", 0), 0u) << told;
        EXPECT_EQ(told.find("PDF"), std::string::npos) << told;

        if (earlier) {
            std::ifstream in(path("staff.pdf"), std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "yesterday");
            std::filesystem::remove(path("staff.pdf"));
        }
        EXPECT_EQ(files(), before) << "no listing, whole or in part";
        // The table whole again for the next round.
        listing = people();
        ASSERT_TRUE(listing);
    }
}

// Save as PDF from the preview, the table cut short since the preview was drawn.
TEST_F(ReadFailureTest, ARecordCutOffWhileThePreviewSavesAPdfIsToldAsItself)
{
    auto listing = people();
    ASSERT_TRUE(listing);
    const std::vector<std::string> before = files();
    ui::ScriptedDialogs dialogs;
    dialogs.answerPath(QString::fromStdString(path("staff.pdf")));
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        cutTo(4096);
        for (QAction* action : dialog->findChild<QToolBar*>()->actions())
            if (action->text().contains("PDF")) action->trigger();
        dialog->reject();
    });
    const Status shown = showPreview(*listing, *measure, "2026.01.31");

    ASSERT_EQ(dialogs.boxes().size(), 1u);
    const std::string told = dialogs.boxes().front().text.toStdString();
    EXPECT_EQ(told.rfind(path("people.dbf") + ": file ends at byte ", 0), 0u) << told;
    EXPECT_EQ(told.find("PDF"), std::string::npos) << told;
    EXPECT_EQ(files(), before) << "no listing, whole or in part";
    EXPECT_EQ(shown.file(), path("people.dbf")) << shown.toString();
}

// The pages of a PDF file as Qt writes them, each a /Page object; none
// without the file.
int pdfPageObjects(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    int pages = 0;
    for (std::size_t at = bytes.find("/Type /Page"); at != std::string::npos; at = bytes.find("/Type /Page", at + 1))
        pages += bytes.compare(at, 12, "/Type /Pages") != 0;
    return pages;
}

// Print from the preview, the table cut short since the preview was drawn:
// the printer gets the whole pages before the first record cut off, none
// from half its rows, and the failure is told once, naming the table, and
// ends the program with it.
TEST_F(ReadFailureTest, ARecordCutOffWhileThePreviewPrintsIsToldAndPrintsNoPageOfIt)
{
    for (const Cut& c : kCuts) {
        SCOPED_TRACE(c.size);
        auto listing = people();
        ASSERT_TRUE(listing);
        ui::ScriptedDialogs dialogs;
        // A printer that prints to a file, as the print dialog's choice of one does.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(path("printed.pdf")));
        printer.setPageLayout(defaultPageLayout());
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            cutTo(c.size);
            // What the print button does once the print dialog is accepted.
            emit dialog->paintRequested(&printer);
            dialog->reject();
        });
        const Status shown = showPreview(*listing, *measure, "2026.01.31");

        ASSERT_EQ(dialogs.boxes().size(), 1u);
        const std::string told = dialogs.boxes().front().text.toStdString();
        EXPECT_EQ(told.rfind(path("people.dbf") + ": file ends at byte ", 0), 0u) << told;
        EXPECT_EQ(shown.file(), path("people.dbf")) << shown.toString();
        EXPECT_EQ(pdfPageObjects(path("printed.pdf")), c.readable / rowsPerPage(*measure));
        std::filesystem::remove(path("printed.pdf"));
    }
}

}  // namespace
}  // namespace vldx::rrwrun
