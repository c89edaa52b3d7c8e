/*
 * Tests that databaseErrorText lays out a status with a lead and a tail, either joined on one line
 * or as box lines. The advice text depends on the status code and on whether the path names an
 * index. Each table-driven case gives an exact expected text. A second test passes a second status
 * with its prefix, and checks that the second failure follows the first and that the Reindex
 * advice appears at most once.
 */
#include "bridge/database_error.h"

#include <gtest/gtest.h>

namespace vldx::bridge {
namespace {

// A table failure told as a line or as a box: the same status and words, laid
// out either way, and the advice to reindex only for an index file that is
// damaged or of a kind another program keeps; a file in use is to be tried again.
TEST(DatabaseErrorTest, OneTextLaidOutAsALineOrABox)
{
    const Status unreadable = Status::error(StatusCode::IoError, "/data/RIDUDE.DBF", "cannot read");
    // A Corrupt status on an .ntx path is the case that draws the reindex advice.
    const Status damaged = Status::error(StatusCode::Corrupt, "/data/ridude.ntx", "bad key length 0");
    // Corrupt too, but on the table itself: the cases expect no advice for it.
    const Status damagedTable = Status::error(StatusCode::Corrupt, "/data/RIDUDE.DBF", "short header");
    // Unsupported on an index draws other advice, which says to replace the index rather than
    // rebuild it.
    const Status otherKind =
        Status::error(StatusCode::Unsupported, "/data/ridude.ntx", "a UNIQUE index made by another program");
    const std::string advice = "The index file is damaged or does not match its table: close the table and case "
                               "windows, then run Reindex All Files (menu: System) to rebuild it.";
    // Expected after any InUse status, whether the path is empty or names an index.
    const std::string busy = "The file is in use by another user, try again.";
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
        {"another program's kind of index is no damage", otherKind, "", "", ErrorLayout::Line,
         "/data/ridude.ntx: a UNIQUE index made by another program\nClose the table and case windows, then run "
         "Reindex All Files (menu: System) to replace it with this program's own index."},
        {"box lines", unreadable, "The table RIDUDE could not be opened.", "Go on?", ErrorLayout::Box,
         "The table RIDUDE could not be opened.\n/data/RIDUDE.DBF: cannot read\nGo on?"},
        {"box: the question stays last", damaged, "", "Go on?", ErrorLayout::Box,
         "/data/ridude.ntx: bad key length 0\n" + advice + "\nGo on?"},
        {"box: an ok status leaves no empty line", Status::ok(), "The table X is not known.", "", ErrorLayout::Box,
         "The table X is not known."},
        {"box: a reason without a file", Status::error(StatusCode::InUse, "", "held elsewhere"), "Lead", "",
         ErrorLayout::Box, "Lead\nheld elsewhere\n" + busy},
        // The user's other window may have changed it: no blame, and no path.
        {"a record changed since it was read",
         Status::error(StatusCode::Changed, "/data/Link.dbf", "record 5 was changed by another user since it was read"),
         "Lead", "", ErrorLayout::Box, "Lead\nLink.dbf: changed since it was read, by another window or user"},
        // A lock wait that ran out on a sound index is no damage.
        {"an index in use", Status::error(StatusCode::InUse, "/data/Link.ntx", "locked by another user"),
         "The table LINK could not be opened.", "", ErrorLayout::Box,
         "The table LINK could not be opened.\n/data/Link.ntx: locked by another user\n" + busy},
    };
    // In Line layout, lead, status and tail join with no separators. In Box layout each takes its
    // own line, with advice placed before the tail. The case name is printed when a case fails.
    for (const auto& c : cases) EXPECT_EQ(databaseErrorText(c.status, c.lead, c.tail, c.layout), c.text) << c.what;

    // The message carries the same text as the box layout, with a fixed title and the box kind
    // passed in.
    const Message box = databaseErrorMessage(damaged, "Lead", "", ErrorLayout::Box, BoxKind::YesNo);
    EXPECT_EQ(box.title, "Database Error!");
    EXPECT_EQ(box.kind, BoxKind::YesNo);
    EXPECT_EQ(box.text, "Lead\n/data/ridude.ntx: bad key length 0\n" + advice);
}

// A record added that could not be taken back: the second failure follows the
// first, and one Reindex mends both, so its advice comes at most once.
TEST(DatabaseErrorTest, SecondFailureGivesTheAdviceOnce)
{
    const Status unreadable = Status::error(StatusCode::IoError, "/data/RIDUDE.DBF", "cannot write");
    const Status damaged = Status::error(StatusCode::Corrupt, "/data/ridude.ntx", "bad key length 0");
    const Status damagedToo = Status::error(StatusCode::Corrupt, "/data/RIDUDE2.NTX", "page past end");
    const std::string advice = "The index file is damaged or does not match its table: close the table and case "
                               "windows, then run Reindex All Files (menu: System) to rebuild it.";
    // The prefix put before the second status's own text.
    const std::string_view back = "Not taken back: ";
    const struct {
        const char* what;
        Status first;
        Status second;
        ErrorLayout layout;
        std::string text;
    } cases[] = {
        {"neither names a damaged index", unreadable, unreadable, ErrorLayout::Box,
         "Lead\n/data/RIDUDE.DBF: cannot write\nNot taken back: /data/RIDUDE.DBF: cannot write\nTail"},
        {"the first alone", damaged, unreadable, ErrorLayout::Box,
         "Lead\n/data/ridude.ntx: bad key length 0\n" + advice +
             "\nNot taken back: /data/RIDUDE.DBF: cannot write\nTail"},
        {"the second alone", unreadable, damaged, ErrorLayout::Box,
         "Lead\n/data/RIDUDE.DBF: cannot write\nNot taken back: /data/ridude.ntx: bad key length 0\n" + advice +
             "\nTail"},
        {"both", damaged, damagedToo, ErrorLayout::Box,
         "Lead\n/data/ridude.ntx: bad key length 0\n" + advice +
             "\nNot taken back: /data/RIDUDE2.NTX: page past end\nTail"},
        {"both, as a line", damaged, damagedToo, ErrorLayout::Line,
         "Lead/data/ridude.ntx: bad key length 0Tail\n" + advice +
             "\nNot taken back: /data/RIDUDE2.NTX: page past end"},
        {"an ok second says nothing", damaged, Status::ok(), ErrorLayout::Box,
         "Lead\n/data/ridude.ntx: bad key length 0\n" + advice + "\nTail"},
    };
    // In Box layout the second status comes after the first and its advice, before the tail. In
    // Line layout it comes after the advice. An ok second adds nothing, and a second damaged index
    // adds no second advice.
    for (const auto& c : cases)
        EXPECT_EQ(databaseErrorText(c.first, "Lead", "Tail", c.layout, {c.second, back}), c.text) << c.what;
}

}  // namespace
}  // namespace vldx::bridge
