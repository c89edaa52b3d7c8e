// The Pasquill browser over a table whose runs of equal keys are out of
// record order, while another program of the DBFNTX family changes it.

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <set>

#include "platform/runtime/process.h"
#include "windows_fixture.h"

namespace vldx::windows::testing {
namespace {

class BrowseBesideOthers : public WindowsFixture {
protected:
    // A browser on a fresh copy of the table.
    void openOnCopy()
    {
        closeAll();
        for (const auto& [from, to] : {std::pair{"PASQMOVE.DBF", "Pasquill.dbf"}, {"Pasqmove.ntx", "Pasquill.ntx"}})
            fs::copy_file(std::string(VLDX_FIXTURES_DIR) + "/" + from, database_ + to,
                          fs::copy_options::overwrite_existing);
        shell_->show();
        browser_ = openBrowser("PASQUILLBROWSER");
        ASSERT_NE(browser_, nullptr);
        browser_->resize(600, 300);
        QApplication::processEvents();
    }

    // Another program's command on the table, run to its end.
    void other(const std::vector<std::string>& command)
    {
        std::vector<std::string> args{"Pasquill.dbf", "-i", "Pasquill.ntx"};
        args.insert(args.end(), command.begin(), command.end());
        ASSERT_TRUE(process::PosixLauncher().run(VLDX_OTHER_PROGRAM, args, database_).ok());
    }

    // The records of the order as a fresh server walks it.
    static std::vector<std::uint32_t> order()
    {
        auto server = vldx::testing::serverOf("PASQUILL");
        std::vector<std::uint32_t> recnos;
        vldx::testing::expectOk(server->walk([&] {
            recnos.push_back(server->recNo());
            return true;
        }));
        return recnos;
    }

    std::vector<std::uint32_t> window() const
    {
        std::vector<std::uint32_t> recnos;
        for (int row = 0; row < browser_->view().model().rowCount(); ++row)
            recnos.push_back(browser_->view().model().recordAt(row));
        return recnos;
    }

    DataBrowser* browser_ = nullptr;
};

// The window holds rows beyond those in view; another program moves the key
// of the record at its end, or deletes it. Paging on past it shows every
// record of the order, each once: none skipped between the record's old and
// new place, none read twice.
TEST_F(BrowseBesideOthers, PagingPastARecordAnotherProgramChangedAtTheWindowsEndShowsEveryRecordOnce)
{
    struct Case {
        const char* name;
        bool down;
        const char* field;  // numbered from 1: 1 PASQNAME, 2 PASQKAT; none: the record is deleted
        const char* value;
    };
    const std::vector<Case> cases = {
        {"down, key moved on", true, "1", "SET3"},   {"down, key moved back", true, "2", "A"},
        {"up, key moved back", false, "1", "SET1"},  {"up, key moved on", false, "2", "F"},
        {"down, record deleted", true, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openOnCopy();
        ui::BrowseView& view = browser_->view();
        c.down ? view.goTop() : view.goBottom();
        const std::uint32_t edge = c.down ? window().back() : window().front();
        if (c.field)
            other({"change", std::to_string(edge), c.field, c.value});
        else
            other({"delete", std::to_string(edge)});
        const std::vector<std::uint32_t> now = order();
        view.setFocus();
        std::set<std::uint32_t> seen;
        for (int page = 0; page < 100; ++page) {
            const int last = view.rowAt(view.viewport()->height() - 1);
            for (int row = view.rowAt(0); row >= 0 && row <= (last < 0 ? view.model().rowCount() - 1 : last); ++row)
                seen.insert(view.model().recordAt(row));
            const std::vector<std::uint32_t> rows = window();
            if (std::set<std::uint32_t>(rows.begin(), rows.end()).size() != rows.size()) {
                ADD_FAILURE() << "a record read twice into the rows";
                break;
            }
            if (browser_->server().recNo() == (c.down ? now.back() : now.front())) break;
            QTest::keyClick(&view, c.down ? Qt::Key_PageDown : Qt::Key_PageUp);
        }
        // The record moved may now lie behind the pages turned.
        std::vector<std::uint32_t> missed;
        for (const std::uint32_t recno : now)
            if (!seen.count(recno) && recno != edge) missed.push_back(recno);
        EXPECT_EQ(missed, std::vector<std::uint32_t>{}) << "records never shown";
    }
}

// Another program deletes the record a browser stands on, which no broadcast
// tells: Open says so, opens nothing, and the browse shows the records as they are.
TEST_F(BrowseBesideOthers, OpenOnARecordAnotherProgramDeletedOpensNothing)
{
    openOnCopy();
    const std::uint32_t deleted = browser_->server().recNo();
    ASSERT_GT(deleted, 0u);
    other({"delete", std::to_string(deleted)});
    const std::size_t windows = shell_->getChildWindows().size();
    browser_->commands().run(QStringLiteral("EDITBUTTON"));
    EXPECT_EQ(shell_->getChildWindows().size(), windows) << "an edit window opened on the deleted record";
    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_TRUE(dialogs_.boxes()[0].text.contains(QStringLiteral("deleted"))) << dialogs_.boxes()[0].text.toStdString();
    EXPECT_NE(browser_->server().recNo(), deleted);
    EXPECT_LT(browser_->view().model().rowOf(deleted), 0);
}

}  // namespace
}  // namespace vldx::windows::testing
