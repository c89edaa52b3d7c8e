#include "bridge/database_error.h"

#include <gtest/gtest.h>

namespace vldx::bridge {
namespace {

// A table failure told as a line or as a box: the same status and words, laid
// out either way, and the advice to reindex only for a damaged index file.
TEST(DatabaseErrorTest, OneTextLaidOutAsALineOrABox)
{
    const Status unreadable = Status::error(StatusCode::IoError, "/data/RIDUDE.DBF", "cannot read");
    const Status damaged = Status::error(StatusCode::Corrupt, "/data/ridude.ntx", "bad key length 0");
    const Status damagedTable = Status::error(StatusCode::Corrupt, "/data/RIDUDE.DBF", "short header");
    const std::string advice = "The index file is damaged: run Reindex All Files (menu: System) to rebuild it.";
    const struct {
        const char* what;
        Status status;
        const char* lead;
        const char* tail;
        ErrorLayout layout;
        std::string text;
    } cases[] = {
        {"status alone", unreadable, "", "", ErrorLayout::Line, "/data/RIDUDE.DBF: cannot read"},
        {"a sentence around it", unreadable, "The File: RIDUDE can NOT be opened! (", ")", ErrorLayout::Line,
         "The File: RIDUDE can NOT be opened! (/data/RIDUDE.DBF: cannot read)"},
        {"the advice after the sentence", damaged, "The File: RIDUDE can NOT be opened! (", ")", ErrorLayout::Line,
         "The File: RIDUDE can NOT be opened! (/data/ridude.ntx: bad key length 0)\n" + advice},
        {"a damaged table is no damaged index", damagedTable, "", "", ErrorLayout::Line,
         "/data/RIDUDE.DBF: short header"},
        {"box lines", unreadable, "The table RIDUDE could not be opened.", "Go on?", ErrorLayout::Box,
         "The table RIDUDE could not be opened.\n/data/RIDUDE.DBF: cannot read\nGo on?"},
        {"box: the question stays last", damaged, "", "Go on?", ErrorLayout::Box,
         "/data/ridude.ntx: bad key length 0\n" + advice + "\nGo on?"},
        {"box: an ok status leaves no empty line", Status::ok(), "The table X is not known.", "", ErrorLayout::Box,
         "The table X is not known."},
        {"box: a reason without a file", Status::error(StatusCode::InUse, "", "held elsewhere"), "Lead", "",
         ErrorLayout::Box, "Lead\nheld elsewhere"},
    };
    for (const auto& c : cases) EXPECT_EQ(databaseErrorText(c.status, c.lead, c.tail, c.layout), c.text) << c.what;

    const Message box = databaseErrorMessage(damaged, "Lead", "", ErrorLayout::Box, BoxKind::YesNo);
    EXPECT_EQ(box.title, "Database Error!");
    EXPECT_EQ(box.kind, BoxKind::YesNo);
    EXPECT_EQ(box.text, "Lead\n/data/ridude.ntx: bad key length 0\n" + advice);
}

}  // namespace
}  // namespace vldx::bridge
