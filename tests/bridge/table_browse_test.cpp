// A browse of a large table through its server: every move reads about the
// rows in view, however many records the table holds, and shows the records
// of the index order around the current one.

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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

}  // namespace
}  // namespace vldx::bridge
