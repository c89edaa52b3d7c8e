// The family's windows on a table whose index a script left behind (its
// last row taken off after the index had it), or changed in place: the
// browser tells it in one box and, like the windows it opens, shows the
// table in record order for reading only, its caption saying so; every
// change is refused naming the index, and nothing is written. An index in
// use by another user is no such index.

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>

#include "support/peer.h"
#include "support/script_changes.h"
#include "windows_fixture.h"
#include "xbase/file_locks.h"

namespace vldx::windows::testing {
namespace {

// Another user's process holding an index file's lock until the test lets it go.
VLDX_PEER(HoldIndexLock)(const vldx::testing::PeerArgs& args, vldx::testing::PeerIo& io)
{
    const int fd = ::open(args.at(0).c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 || !xbase::lockRange(fd, xbase::kIndexLock, xbase::LockMode::Write, std::chrono::milliseconds(0)))
        return 1;
    io.sendByte('h');
    (void)io.readByte();
    ::close(fd);
    return 0;
}

class RecordOrder : public FamilyFixture {
protected:
    // Before the browser opens: the index names records the table no longer holds.
    static void leaveIndexBehind(const std::string& file, const std::vector<std::string>& indexes)
    {
        vldx::testing::leaveIndexBehind(file, indexes);
    }

    // The record numbers of the server's order, from its top.
    static std::vector<std::uint32_t> order(tables::TableServer& server)
    {
        std::vector<std::uint32_t> recnos;
        vldx::testing::expectOk(server.walk([&] {
            recnos.push_back(server.recNo());
            return true;
        }));
        return recnos;
    }

    // The one box shown since the last look, which names the index and the way out.
    void expectOneRefusal(const char* lead)
    {
        const auto boxes = dialogs_.boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, QStringLiteral("Database Error!"));
        for (const QString& said : {QString::fromLatin1(lead), QStringLiteral("Aratmz.ntx: "),
                                    QStringLiteral("close the table and case windows, then run Reindex All Files")})
            EXPECT_TRUE(boxes[0].text.contains(said)) << u8(boxes[0].text);
        dialogs_.clear();
    }
};

TEST_F(RecordOrder, TheWindowsReadInRecordOrderAndRefuseEveryChange)
{
    leaveIndexBehind(aratmzFile(), {"Aratmz.ntx"});
    const std::vector<std::string> before = records();
    DataBrowser* browser = openBrowser();
    ASSERT_NE(browser, nullptr);
    expectOneRefusal("The table ARATMZ is shown in record order, for reading only, until its index is rebuilt:");
    const QString mode = QStringLiteral(" (read only, in record order until Aratmz.ntx is rebuilt)");
    EXPECT_EQ(browser->windowTitle(), QStringLiteral("Accident rates for population densities") + mode);
    // The index order would put mode 10 before mode 2.
    EXPECT_EQ(order(browser->server()), (std::vector<std::uint32_t>{1, 2, 3}));
    browser->view().goTop();
    EXPECT_EQ(browser->view().model().rowCount(), 3);

    // Each change is refused with its own box, and opens nothing.
    const auto windows = shell_->getChildWindows().size();
    for (const char* change : {"NEWBUTTON", "COPYBUTTON", "DELETEBUTTON"}) {
        SCOPED_TRACE(change);
        EXPECT_TRUE(browser->commands().run(QLatin1String(change)));
        expectOneRefusal("The table ARATMZ cannot be changed until its index is rebuilt:");
        EXPECT_EQ(shell_->getChildWindows().size(), windows);
    }

    // The edit window reads, in record order, without a box of its own.
    auto* edit = command<RecordEditWindow>(browser, "EDITBUTTON");
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(dialogs_.boxes().empty());
    EXPECT_EQ(edit->windowTitle(), QStringLiteral("Edit accident rates") + mode);
    for (const RecordFormEdit& e : edit->form().edits) EXPECT_TRUE(e.edit->isReadOnly()) << e.control->name;
    edit->goBottom();
    EXPECT_EQ(edit->server().recNo(), 3u);
    edit->okButton();
    expectOneRefusal("The table ARATMZ cannot be changed until its index is rebuilt:");
    EXPECT_TRUE(registered(edit));
    EXPECT_TRUE(probe_->received.empty());
    edit->cancelButton();
    EXPECT_FALSE(registered(edit));

    std::vector<std::string> now = records();
    EXPECT_EQ(now, before) << "a refused window wrote";
}

// A key another program changed in place, met by a move after the windows
// opened: one box tells it, and from then on every window of the table reads
// in record order, read only and captioned so; OK in a window opened before
// is refused before anything is written.
TEST_F(RecordOrder, ARefusalMetAtAMoveLeavesTheWindowsReadOnlyBeforeAnyWrite)
{
    DataBrowser* browser = openBrowser();
    ASSERT_NE(browser, nullptr);
    browser->view().goTop();
    auto* first = command<RecordEditWindow>(browser, "EDITBUTTON");
    auto* other = command<RecordEditWindow>(browser, "EDITBUTTON");
    ASSERT_TRUE(first && other);
    ASSERT_EQ(first->server().recNo(), 1u);
    ASSERT_TRUE(dialogs_.boxes().empty());
    // Mode 10, record 3, next after mode 1 in the index order.
    {
        auto table = xbase::Table::open(aratmzFile());
        ASSERT_TRUE(table);
        vldx::testing::ScriptedTable scripted(aratmzFile());
        scripted.put(3, static_cast<std::size_t>((*table)->field(1).length), "CHANGED     ");
        ASSERT_TRUE((*table)->close());
        scripted.save();
    }
    const std::vector<std::string> before = records();

    first->skipNext();
    expectOneRefusal("Aratmz.ntx: gives record 3 a key the record does not hold");
    const QString mode = QStringLiteral(" (read only, in record order until Aratmz.ntx is rebuilt)");
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Edit accident rates") + mode);
    for (const RecordFormEdit& e : first->form().edits) EXPECT_TRUE(e.edit->isReadOnly()) << e.control->name;
    EXPECT_EQ(first->server().recNo(), 1u) << "the window left its record";
    first->skipNext();
    EXPECT_TRUE(dialogs_.boxes().empty());
    EXPECT_EQ(first->server().recNo(), 2u) << "record order";

    // The window opened before the refusal took typing; its OK writes nothing.
    ASSERT_FALSE(other->form().edits.front().edit->isReadOnly());
    other->form().edits.back().edit->setText(QStringLiteral("9.9"));
    other->okButton();
    expectOneRefusal("The table ARATMZ cannot be changed until its index is rebuilt:");
    EXPECT_TRUE(registered(other));
    EXPECT_EQ(other->windowTitle(), QStringLiteral("Edit accident rates") + mode);
    EXPECT_TRUE(other->form().edits.front().edit->isReadOnly());
    EXPECT_TRUE(probe_->received.empty());

    // The browser's next read in the index's order is refused, once; it then reads in record order.
    browser->view().refresh();
    QCoreApplication::processEvents();
    expectOneRefusal("Aratmz.ntx: gives record 3 a key the record does not hold");
    EXPECT_EQ(browser->windowTitle(), QStringLiteral("Accident rates for population densities") + mode);
    EXPECT_EQ(order(browser->server()), (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_EQ(browser->view().model().rowCount(), 3);
    EXPECT_TRUE(browser->commands().run(QStringLiteral("NEWBUTTON")));
    expectOneRefusal("The table ARATMZ cannot be changed until its index is rebuilt:");
    EXPECT_EQ(records(), before) << "a refused window wrote";
}

// An index another user holds past the wait is busy, not broken: the window
// does not open, one box says the file is in use and to try again, with no
// word of record order or Reindex; once it is let go the next open is the
// usual one.
TEST_F(RecordOrder, ABusyIndexFailsTheOpenAndTheNextOpenIsTheUsualOne)
{
    vldx::testing::Peer holder("HoldIndexLock", {database_ + "Aratmz.ntx"});
    ASSERT_EQ(holder.readByte(), 'h');
    {
        // The waits of the open end with this one, not after ten seconds.
        const xbase::LockWait shortened(std::chrono::milliseconds(200));
        EXPECT_EQ(openBrowser(), nullptr);
    }
    const auto boxes = dialogs_.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Database Error!"));
    for (const char* said : {"The table ARATMZ could not be opened.", "Aratmz.ntx: locked by another user",
                             "in use by another user, try again"})
        EXPECT_TRUE(boxes[0].text.contains(QLatin1String(said))) << u8(boxes[0].text);
    for (const char* unsaid : {"record order", "Reindex"})
        EXPECT_FALSE(boxes[0].text.contains(QLatin1String(unsaid))) << u8(boxes[0].text);
    dialogs_.clear();

    holder.closeInput();
    ASSERT_EQ(holder.wait(), 0);
    DataBrowser* browser = openBrowser();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(dialogs_.boxes().empty());
    EXPECT_EQ(browser->windowTitle(), QStringLiteral("Accident rates for population densities"));
    EXPECT_EQ(order(browser->server()), (std::vector<std::uint32_t>{1, 3, 2}));
}

// A move that meets the index busy leaves the edit window on its record,
// whose OK then saves to it once the index is free.
TEST_F(RecordOrder, AMoveThatMeetsABusyIndexLeavesTheEditWindowOnItsRecord)
{
    DataBrowser* browser = openBrowser();
    ASSERT_NE(browser, nullptr);
    browser->view().goTop();
    auto* edit = command<RecordEditWindow>(browser, "EDITBUTTON");
    ASSERT_NE(edit, nullptr);
    ASSERT_EQ(edit->server().recNo(), 1u);
    const QString shown = edit->form().edits.front().edit->text();
    vldx::testing::Peer holder("HoldIndexLock", {database_ + "Aratmz.ntx"});
    ASSERT_EQ(holder.readByte(), 'h');
    {
        const xbase::LockWait shortened(std::chrono::milliseconds(200));
        edit->skipNext();
    }
    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_TRUE(dialogs_.boxes()[0].text.contains(QStringLiteral("in use by another user, try again")))
        << u8(dialogs_.boxes()[0].text);
    dialogs_.clear();
    EXPECT_EQ(edit->server().recNo(), 1u);
    EXPECT_FALSE(edit->server().eof());
    EXPECT_EQ(edit->form().edits.front().edit->text(), shown);

    holder.closeInput();
    ASSERT_EQ(holder.wait(), 0);
    edit->form().edits.back().edit->setText(QStringLiteral("9.9"));
    edit->okButton();
    EXPECT_TRUE(dialogs_.boxes().empty()) << u8(dialogs_.boxes().front().text);
    EXPECT_FALSE(registered(edit));
    EXPECT_NE(records().front().find("9.9"), std::string::npos) << records().front();
}

// Of two index files the first refused and the second attached: the window
// takes neither order for the first's.
TEST_F(RecordOrder, AnotherAttachedIndexIsNotTakenForTheRefusedOne)
{
    closeAll();
    shell::windowClasses().clear();
    registerDataWindowFamily(shell::windowClasses(), sevfrcWindows());
    const std::string sevfrc = database_ + "Sevfrc.dbf";
    leaveIndexBehind(sevfrc, {"Sevfrc.ntx", "Sevfrc2.ntx"});
    // Sevfrc2.ntx is built anew over the changed table; Sevfrc.ntx stays behind.
    {
        auto server = vldx::testing::serverOf("SEVFRC");
        ASSERT_EQ(server->attachedIndexes().size(), 0u);
        ASSERT_TRUE(server->createIndex("Sevfrc2", "accname+nm+Str(Nsev,2,0)+npop"));
    }
    DataBrowser* browser = openBrowser("SEVFRCBROWSER");
    ASSERT_NE(browser, nullptr);
    ASSERT_EQ(browser->server().attachedIndexes().size(), 1u);
    std::vector<std::uint32_t> recordOrder(browser->server().recCount());
    for (std::uint32_t r = 0; r < recordOrder.size(); ++r) recordOrder[r] = r + 1;
    EXPECT_EQ(order(browser->server()), recordOrder);
    EXPECT_TRUE(browser->windowTitle().endsWith(QStringLiteral("until Sevfrc.ntx is rebuilt)")))
        << u8(browser->windowTitle());
}

}  // namespace
}  // namespace vldx::windows::testing
