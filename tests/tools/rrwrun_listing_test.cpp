// A listing's pages are read after its rows were counted: what another program
// changes in between loses no row and repeats none.

#include "rrwrun_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "listing.h"
#include "platform/runtime/text.h"
#include "xbase/other_program_runner.h"

namespace vldx::rrwrun {
namespace {

class ListingTest : public testing::RrwrunFixture {
protected:
    // The record number of the record whose NAME is `name`.
    std::uint32_t recordOf(const std::string& name)
    {
        // Scans every record in record order, trimming the padded NAME field before comparing;
        // returns 0 when no record has the name.
        auto t = xbase::Table::open(path("people.dbf"), {.shared = true, .readOnly = true});
        EXPECT_TRUE(t.isOk());
        for (std::uint32_t r = 1; r <= t.value()->recCount(); ++r) {
            EXPECT_TRUE(t.value()->goTo(r));
            if (text::trim(t.value()->getString(1)) == name) return r;
        }
        return 0;
    }

    // Runs a separate process on people.dbf and its index with the given words and returns its
    // exit status, so each change comes from another program while the listing stays open.
    int other(std::vector<std::string> words)
    {
        std::vector<std::string> args{path("people.dbf"), "-i", path("people.ntx")};
        args.insert(args.end(), words.begin(), words.end());
        xbase::OtherProgram program(args);
        return program.wait();
    }
};

TEST_F(ListingTest, ChangesAfterTheCountLoseAndRepeatNoRow)
{
    struct Case {
        const char* what;
        std::function<void(const std::vector<std::string>&)> change;
    };
    const Case cases[] = {
        {"a row before the page deleted",
         [&](const std::vector<std::string>& live) {
             // live[10] lies before both pages checked, which start at rows 40 and 128.
             EXPECT_EQ(other({"delete", std::to_string(recordOf(live[10]))}), 0);
         }},
        {"a record appended with a key before the page",
         [&](const std::vector<std::string>&) {
             // ROW000A sorts just after ROW000, so the new key comes before every page checked.
             EXPECT_EQ(other({"append", "1=ROW000A"}), 0);
         }},
        {"a row on the page deleted",
         [&](const std::vector<std::string>& live) {
             // live[64] falls within the page of rows 40 to 69.
             EXPECT_EQ(other({"delete", std::to_string(recordOf(live[64]))}), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from fresh files, because the case before changed them.
        std::filesystem::remove(path("people.dbf"));
        std::filesystem::remove(path("people.ntx"));
        // Of 300 appended records, 43 are deleted (i = 3, 10, ..., 297), and one more is added, so
        // 258 rows are live, enough for both pages.
        const std::vector<std::string> live = makePeople(300);
        auto opened = openListing({dir + "/Staff", dir + "/PEOPLE.DBF", dir + "/PEOPLE.NTX"});
        ASSERT_TRUE(opened) << opened.status().toString();
        Listing& listing = *opened.value();
        ASSERT_TRUE(listing.scan({}));
        ASSERT_EQ(listing.rowCount(), live.size());

        c.change(live);

        // Pages further down, the first holding the row deleted in the last case.
        for (const std::size_t first : {std::size_t{40}, std::size_t{128}}) {
            std::vector<ListingRow> rows;
            ASSERT_TRUE(listing.rows(first, 30, rows));
            ASSERT_EQ(rows.size(), 30u);
            // Each page must match the rows as they were when counted: nothing shifted, dropped or
            // repeated.
            for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i][0], live[first + i]) << "row " << first + i;
        }
    }
}

}  // namespace
}  // namespace vldx::rrwrun
