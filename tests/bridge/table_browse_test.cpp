// A browse of a large table through its server: every move reads about the
// rows in view, however many records the table holds, and shows the records
// of the index order around the current one.

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>

#include "bridge/table_record_cursor.h"
#include "platform/runtime/text.h"
#include "platform/ui/browse_view.h"
#include "support/table_servers.h"
#include "tables/table_fixture.h"

namespace vldx::bridge {
namespace {

// The server's cursor, counting each record it moves to or reads a field of.
class CountingCursor : public TableRecordCursor {
public:
    using TableRecordCursor::TableRecordCursor;
    Status goTop() override { return counted(TableRecordCursor::goTop()); }
    Status goBottom() override { return counted(TableRecordCursor::goBottom()); }
    Status skip(long count) override
    {
        touched += std::labs(count);
        return TableRecordCursor::skip(count);
    }
    Status goTo(std::uint32_t recno) override { return counted(TableRecordCursor::goTo(recno)); }
    Status goToPosition(double fraction) override { return counted(TableRecordCursor::goToPosition(fraction)); }
    std::string getString(int pos) const override
    {
        ++touched;
        return TableRecordCursor::getString(pos);
    }
    mutable long touched = 0;

private:
    Status counted(Status s)
    {
        ++touched;
        return s;
    }
};

class TableBrowseTest : public tables::testing::TableFixture {
protected:
    // LINK with `count` links named L0000000.. in shuffled record order, and its index.
    std::vector<std::string> makeLinks(std::uint32_t count)
    {
        makeTable("LINK", {}, false);
        auto opened = xbase::Table::open(db.path() + "/Link.dbf", {false, false});
        EXPECT_TRUE(opened) << opened.status().toString();
        xbase::Table& t = *opened.value();
        std::vector<std::string> names;
        for (std::uint32_t i = 0; i < count; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "L%07u", i);
            names.emplace_back(name);
        }
        std::vector<std::string> shuffled = names;
        std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(11));
        for (const std::string& n : shuffled) {
            EXPECT_TRUE(t.append());
            EXPECT_TRUE(t.putString(t.fieldPos("LINKNAME"), n));
        }
        EXPECT_TRUE(t.createIndex("Link", "linkname"));
        EXPECT_TRUE(t.close());
        return names;
    }

    static std::string name(const QModelIndex& index) { return index.data().toString().toStdString(); }
    // The names wholly in view, top to bottom.
    static std::vector<std::string> inView(ui::BrowseView& view)
    {
        std::vector<std::string> shown;
        for (int row = 0; row < view.model().rowCount(); ++row) {
            const QRect cell = view.visualRect(view.model().index(row, 0));
            if (cell.top() >= 0 && cell.bottom() < view.viewport()->height())
                shown.push_back(name(view.model().index(row, 0)));
        }
        return shown;
    }
    static std::string current(tables::TableServer& server) { return text::trimRight(server.getString("LINKNAME")); }
    // A view of LINK in its index order, standing on the first record.
    struct Browse {
        std::unique_ptr<tables::TableServer> server;
        std::unique_ptr<CountingCursor> cursor;
        std::unique_ptr<ui::BrowseView> view;
    };
    static Browse browse()
    {
        Browse b;
        b.server = vldx::testing::serverOf("LINK");
        EXPECT_TRUE(b.server && b.server->isOpen());
        EXPECT_TRUE(b.server->setOrder(1));
        EXPECT_TRUE(b.server->goTop());
        b.cursor = std::make_unique<CountingCursor>(*b.server);
        b.view =
            std::make_unique<ui::BrowseView>(*b.cursor, std::vector<ui::BrowseColumn>{{"LINKNAME", "Name:", 12, {}}});
        b.view->resize(400, 300);
        b.view->show();
        QApplication::processEvents();
        return b;
    }
    // The names of the order from `first` on, `count` of them.
    static std::vector<std::string> run(const std::vector<std::string>& names, std::size_t first, int count)
    {
        return {names.begin() + static_cast<long>(first), names.begin() + static_cast<long>(first + count)};
    }
};

TEST_F(TableBrowseTest, GoToBottomPagingAndASeekReadTheSameFewRecordsAtAnySize)
{
    long most[2] = {0, 0};
    for (const int size : {0, 1}) {
        const std::uint32_t count = size == 0 ? 2'000 : 40'000;
        const std::vector<std::string> names = makeLinks(count);
        auto server = vldx::testing::serverOf("LINK");
        ASSERT_TRUE(server && server->isOpen());
        ASSERT_TRUE(server->setOrder(1));
        ASSERT_TRUE(server->goTop());
        CountingCursor cursor(*server);
        ui::BrowseView view(cursor, {{"LINKNAME", "Name:", 12, {}}});
        view.resize(400, 300);
        view.show();
        QApplication::processEvents();
        const int page = view.pageRows();
        const auto measure = [&](const auto& move) {
            const long before = cursor.touched;
            move();
            most[size] = std::max(most[size], cursor.touched - before);
        };

        measure([&] { view.goBottom(); });
        EXPECT_EQ(name(view.currentIndex()), names.back());
        EXPECT_EQ(inView(view), run(names, count - page, page));

        measure([&] { QTest::keyClick(&view, Qt::Key_PageUp); });
        const auto at = std::find(names.begin(), names.end(), name(view.currentIndex())) - names.begin();
        EXPECT_EQ(current(*server), names[static_cast<std::size_t>(at)]);
        EXPECT_EQ(inView(view).front(), name(view.currentIndex())) << "a page up stands at the top of the view";
        EXPECT_EQ(inView(view), run(names, static_cast<std::size_t>(at), page));

        // A seek by a command, after the rows in view: the record comes at their bottom.
        const std::string sought = names[count / 2];
        measure([&] {
            ASSERT_TRUE(server->goTop());
            view.follow();
            ASSERT_TRUE(server->seek(sought));
            ASSERT_TRUE(server->found());
            view.follow();
        });
        EXPECT_EQ(name(view.currentIndex()), sought);
        EXPECT_EQ(inView(view), run(names, count / 2 - page + 1, page));

        measure([&] { QTest::keyClick(&view, Qt::Key_PageDown); });
        EXPECT_EQ(inView(view).back(), name(view.currentIndex()));
        EXPECT_EQ(current(*server), name(view.currentIndex()));
        view.close();
    }
    // The old browse read every record to reach the bottom.
    EXPECT_LE(most[1], 600);
    EXPECT_LE(most[1], most[0] + 50) << "twenty times the records, the same reads";
}

// Typing into the grid seeks in the index, however far the record lies
// from the rows read; a name that begins no key leaves the browse where the
// keys typed before it brought it.
TEST_F(TableBrowseTest, TypingSeeksTheIndexOrderBeyondTheRowsRead)
{
    makeLinks(20'000);
    Browse b = browse();
    // Keys typed within the interval seek together, however slow the machine.
    const int interval = QApplication::keyboardInputInterval();
    QApplication::setKeyboardInputInterval(3'600'000);
    const struct {
        const char* typed;
        const char* selected;
    } cases[] = {
        {"L0012", "L0012000"},    {"L0012399", "L0012399"},  {"l0019", "L0019000"}, {"LX", "L0000000"},
        {"L0019999", "L0019999"}, {"L00199999", "L0019999"}, {"X", "L0019999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        b.view->keyboardSearch({});  // a new search
        const long before = b.cursor->touched;
        QTest::keyClicks(b.view.get(), QString::fromLatin1(c.typed));
        EXPECT_EQ(name(b.view->currentIndex()), c.selected);
        EXPECT_EQ(current(*b.server), c.selected);
        const std::vector<std::string> shown = inView(*b.view);
        EXPECT_NE(std::find(shown.begin(), shown.end(), c.selected), shown.end());
        EXPECT_LE(b.cursor->touched - before, 2'000) << "a seek reads about the rows in view";
    }
    QApplication::setKeyboardInputInterval(interval);
}

// A deleted record's row goes and the record after it takes its place, and
// the selection: the rows above stay where they were, in the middle of the
// view as at its top; the last record's place goes to the one before it.
TEST_F(TableBrowseTest, ADeletedRecordsPlaceGoesToTheRecordAfterIt)
{
    std::vector<std::string> names = makeLinks(2'000);
    Browse b = browse();
    for (int i = 0; i < 5; ++i) QTest::keyClick(b.view.get(), Qt::Key_PageDown);
    const auto deleteCurrent = [&] {
        ASSERT_TRUE(b.server->deleteRecord());
        ASSERT_TRUE(b.server->commit());
        b.view->refresh();
    };
    for (const int row : {3, 0}) {
        SCOPED_TRACE(row);
        std::vector<std::string> shown = inView(*b.view);
        const auto top = std::find(names.begin(), names.end(), shown.front()) - names.begin();
        b.view->setCurrentIndex(b.view->model().index(b.view->rowAt(0) + row, 0));
        ASSERT_EQ(current(*b.server), shown[static_cast<std::size_t>(row)]);
        deleteCurrent();
        names.erase(std::find(names.begin(), names.end(), shown[static_cast<std::size_t>(row)]));
        shown.erase(shown.begin() + row);
        shown.push_back(names[static_cast<std::size_t>(top) + shown.size()]);
        EXPECT_EQ(inView(*b.view), shown);
        EXPECT_EQ(current(*b.server), shown[static_cast<std::size_t>(row)]);
        EXPECT_EQ(name(b.view->currentIndex()), shown[static_cast<std::size_t>(row)]);
    }
    b.view->goBottom();
    const std::string before = inView(*b.view)[inView(*b.view).size() - 2];
    deleteCurrent();
    EXPECT_EQ(current(*b.server), before);
    EXPECT_EQ(name(b.view->currentIndex()), before);
}

// The rows' numbers are shown only where they are counted, from the top;
// their column keeps its width everywhere, so the columns never move.
TEST_F(TableBrowseTest, TheRowNumbersKeepTheirWidth)
{
    makeLinks(20'000);
    Browse b = browse();
    QHeaderView* numbers = b.view->verticalHeader();
    EXPECT_EQ(b.view->model().headerData(0, Qt::Vertical, Qt::DisplayRole).toLongLong(), 1);
    const int width = numbers->width();
    const int left = b.view->viewport()->x();
    EXPECT_GE(width, numbers->fontMetrics().horizontalAdvance(QStringLiteral("20000")));
    for (const auto& move : std::vector<std::function<void()>>{
             [&] { b.view->goBottom(); }, [&] { QTest::keyClick(b.view.get(), Qt::Key_PageUp); },
             [&] { b.view->goTop(); }, [&] { QTest::keyClick(b.view.get(), Qt::Key_PageDown); }}) {
        move();
        QApplication::processEvents();
        EXPECT_EQ(numbers->width(), width);
        EXPECT_EQ(b.view->viewport()->x(), left);
    }
    b.view->goBottom();
    EXPECT_FALSE(b.view->model().headerData(0, Qt::Vertical, Qt::DisplayRole).isValid());
}

}  // namespace
}  // namespace vldx::bridge
