// A listing tells how far it has come, reading the records and then writing
// the pages, and stops when asked, leaving no file of its own behind.

// Before Qt, which makes a word of the fixture's a macro.
#include "rrwrun_application.h"
#include "rrwrun_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <fstream>

#include "listing.h"
#include "listing_painter.h"
#include "support/progress_sink.h"

namespace vldx::rrwrun {
namespace {

using Sink = vldx::testing::ProgressSink;

class ProgressTest : public testing::RrwrunFixture {
protected:
    std::unique_ptr<Listing> people(int count)
    {
        live = makePeople(count);
        auto opened = openListing({dir + "/Staff", dir + "/PEOPLE.DBF", dir + "/PEOPLE.NTX"});
        EXPECT_TRUE(opened) << opened.status().toString();
        return opened ? std::move(opened.value()) : nullptr;
    }
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> live;
    testing::TestApplication app_;
};

TEST_F(ProgressTest, ReadingCountsTheRecordsAndWritingThePages)
{
    auto listing = people(800);
    ASSERT_TRUE(listing);
    ListingMeasure measure(*listing);
    Sink reading;
    ASSERT_TRUE(measureListing(*listing, measure, &reading));
    EXPECT_EQ(listing->rowCount(), live.size());
    ASSERT_GE(reading.calls.size(), 2u);
    // Of the 801 records, the live ones: those the listing reads.
    EXPECT_EQ(reading.calls.front(), std::make_pair(std::uint64_t{256}, std::uint64_t{live.size()}));
    EXPECT_EQ(reading.calls.back(), std::make_pair(std::uint64_t{live.size()}, std::uint64_t{live.size()}));

    // Rows are read by number from the places the scan noted.
    std::vector<ListingRow> rows;
    ASSERT_TRUE(listing->rows(500, 3, rows));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][0], live[500]);
    EXPECT_EQ(rows[2][0], live[502]);

    Sink writing;
    ASSERT_TRUE(writePdf(*listing, measure, "2026.01.31", path("staff.pdf"), defaultPageLayout(), &writing));
    ASSERT_FALSE(writing.calls.empty());
    const std::uint64_t pages = writing.calls.back().second;
    EXPECT_GT(pages, 15u);
    EXPECT_EQ(writing.calls.front(), std::make_pair(std::uint64_t{0}, pages));
    EXPECT_EQ(writing.calls.back(), std::make_pair(pages, pages));
    EXPECT_TRUE(std::filesystem::exists(path("staff.pdf")));
}

TEST_F(ProgressTest, AStopLeavesNoListingBehind)
{
    auto listing = people(800);
    ASSERT_TRUE(listing);
    const std::vector<std::string> before = files();
    ListingMeasure measure(*listing);
    Sink reading;
    reading.stopAt = 1;
    EXPECT_EQ(measureListing(*listing, measure, &reading).code(), StatusCode::Stopped);

    ASSERT_TRUE(measureListing(*listing, measure));
    for (const std::size_t stopAt : {1, 2, 12}) {
        Sink writing;
        writing.stopAt = stopAt;
        const Status written =
            writePdf(*listing, measure, "2026.01.31", path("staff.pdf"), defaultPageLayout(), &writing);
        EXPECT_EQ(written.code(), StatusCode::Stopped) << stopAt;
        EXPECT_EQ(writing.calls.size(), stopAt) << "no page is written after the stop";
        EXPECT_EQ(files(), before) << "no listing, whole or in part";
    }
    // A listing of the day before stays as it was.
    {
        std::ofstream(path("staff.pdf")) << "yesterday";
    }
    Sink writing;
    writing.stopAt = 5;
    EXPECT_EQ(writePdf(*listing, measure, "2026.01.31", path("staff.pdf"), defaultPageLayout(), &writing).code(),
              StatusCode::Stopped);
    std::ifstream kept(path("staff.pdf"));
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "yesterday");
}

}  // namespace
}  // namespace vldx::rrwrun
