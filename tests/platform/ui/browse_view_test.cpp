// The browse view: the rows of the server's order around the rows in view,
// the current record, and the moves of the child menu, the keyboard, the
// wheel and the scroll bar.

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <functional>

#include "memory_cursor.h"
#include "platform/ui/browse_view.h"

namespace vldx::ui {
namespace {

using vldx::testing::MemoryCursor;

MemoryCursor smallTable()
{
    return MemoryCursor(
        {"NAME", "NSEV"},
        {{{"FIRST     ", " 1"}}, {{"GONE      ", " 2"}, true}, {{"THIRD     ", " 3"}}, {{"FOURTH    ", "12"}}}, 2);
}

TEST(BrowseViewTest, ShowsLiveRecordsInOrderWithCaptionsAndFollowsTheServer)
{
    MemoryCursor cursor = smallTable();
    BrowseView view(cursor, {{"NAME", "Name:", 12, "The set's name"}, {"NSEV", "NSEV", 4, {}}});
    CursorModel& model = view.model();

    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(1, 0), Qt::DisplayRole).toString(), QStringLiteral("THIRD"));
    EXPECT_EQ(model.data(model.index(2, 1), Qt::DisplayRole).toString(), QStringLiteral("12"));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Name:"));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::AccessibleDescriptionRole).toString(),
              QStringLiteral("The set's name"));
    EXPECT_EQ(view.currentIndex().row(), 0);

    // The user picks a row: the server moves there.
    view.setCurrentIndex(model.index(2, 0));
    EXPECT_EQ(cursor.recNo(), 4u);
    // A command moves the server: the view follows.
    ASSERT_TRUE(cursor.goTop());
    view.follow();
    EXPECT_EQ(view.currentIndex().row(), 0);
}

TEST(BrowseViewTest, RefreshShowsChangesAndKeepsTheRecord)
{
    MemoryCursor cursor = smallTable();
    BrowseView view(cursor, {{"NAME", "Name:", 12, {}}});
    ASSERT_TRUE(cursor.goTo(3));
    view.follow();
    cursor.rows()[0].deleted = true;
    cursor.rows()[2].values[0] = "CHANGED   ";
    ASSERT_TRUE(cursor.goTo(3));
    view.refresh();
    EXPECT_EQ(view.model().rowCount(), 2);
    EXPECT_EQ(view.model().data(view.model().index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("CHANGED"));
    EXPECT_EQ(view.currentIndex().row(), 0);
    EXPECT_EQ(cursor.recNo(), 3u);

    view.suspendUpdate();
    EXPECT_FALSE(view.updatesEnabled());
    view.restoreUpdate();
    EXPECT_TRUE(view.updatesEnabled());
}

// Records behind a damaged page: the rows before it are shown, the failure
// is told once however often the view reloads, no further batch is asked for,
// and every move the user asks for that meets it is told of again.
TEST(BrowseViewTest, AReadFailureShowsTheRowsReadAndIsToldOnce)
{
    MemoryCursor cursor({"NAME"});
    cursor.pretendRecords(1000);
    cursor.failFrom(51);
    BrowseView view(cursor, {{"NAME", "Name:", 12, {}}});
    int told = 0;
    QObject::connect(&view, &BrowseView::failed, [&] { ++told; });
    EXPECT_EQ(view.failure().code(), StatusCode::Corrupt);
    EXPECT_EQ(view.model().rowCount(), 50);
    view.refresh();
    EXPECT_EQ(view.model().rowCount(), 50);
    EXPECT_EQ(told, 0) << "the failure met at the start was already there to be told";

    view.goBottom();
    EXPECT_EQ(told, 1);
    ASSERT_TRUE(cursor.goTo(50));
    view.follow();
    view.skipNext();
    EXPECT_EQ(told, 2);
    EXPECT_EQ(view.failure().code(), StatusCode::Corrupt);
}

// A view of every record, as a browse of a small table has always been: what
// the windowed view must show after the same moves.
class AllRows {
public:
    AllRows(std::uint32_t records, const BrowseView& like) : model_(static_cast<int>(records), 1)
    {
        for (std::uint32_t r = 1; r <= records; ++r)
            model_.setItem(static_cast<int>(r - 1), 0, new QStandardItem("R" + QString::number(r)));
        model_.setHorizontalHeaderLabels({QStringLiteral("Name:")});
        view_.setModel(&model_);
        view_.setSelectionBehavior(QAbstractItemView::SelectRows);
        view_.setSelectionMode(QAbstractItemView::SingleSelection);
        view_.setEditTriggers(QAbstractItemView::NoEditTriggers);
        view_.setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        view_.verticalHeader()->setDefaultSectionSize(like.verticalHeader()->defaultSectionSize());
        view_.horizontalHeader()->setFixedHeight(like.horizontalHeader()->height());
        view_.resize(like.size());
        view_.show();
        view_.setCurrentIndex(model_.index(0, 0));
    }
    QTableView& view() { return view_; }
    // The server's record `recno` made current, as a command's move does.
    void follow(std::uint32_t recno)
    {
        const QModelIndex index = model_.index(static_cast<int>(recno - 1), 0);
        view_.setCurrentIndex(index);
        view_.scrollTo(index);
    }

private:
    QStandardItemModel model_;
    QTableView view_;
};

QString shownTop(const QTableView& view) { return view.indexAt(QPoint(1, 1)).data().toString(); }

// The moves of a browse: each reads about a window's rows, however large the
// table, and leaves the rows in view and the current record where a view of
// every record leaves them.
TEST(BrowseViewTest, EveryMoveReadsAWindowAndShowsWhatAViewOfAllRowsShows)
{
    struct Move {
        const char* name;
        std::function<void(BrowseView&, MemoryCursor&)> browse;
        std::function<void(AllRows&, std::uint32_t)> all;
    };
    const auto key = [](Qt::Key k, int times = 1) {
        return [k, times](auto& view, auto&...) {
            for (int i = 0; i < times; ++i) QTest::keyClick(&view, k);
        };
    };
    const auto wheel = [](int notches) {
        return [notches](QAbstractScrollArea& view) {
            QWheelEvent event(QPointF(5, 5), view.viewport()->mapToGlobal(QPointF(5, 5)), QPoint(),
                              QPoint(0, -120 * notches), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(view.viewport(), &event);
        };
    };
    // The middle record, found by a command (a seek) and followed.
    const auto seek = [](BrowseView& view, MemoryCursor& cursor) {
        ASSERT_TRUE(cursor.goTo(cursor.recCount() / 2));
        view.follow();
    };
    const std::vector<Move> moves = {
        {"next", [](BrowseView& v, MemoryCursor&) { v.skipNext(); },
         [](AllRows& a, std::uint32_t) { QTest::keyClick(&a.view(), Qt::Key_Down); }},
        {"page down", key(Qt::Key_PageDown, 3), [&](AllRows& a, std::uint32_t) { key(Qt::Key_PageDown, 3)(a.view()); }},
        {"seek", seek, [](AllRows& a, std::uint32_t n) { a.follow(n / 2); }},
        {"wheel down", [&](BrowseView& v, MemoryCursor&) { wheel(5)(v); },
         [&](AllRows& a, std::uint32_t) { wheel(5)(a.view()); }},
        {"page up", key(Qt::Key_PageUp, 2), [&](AllRows& a, std::uint32_t) { key(Qt::Key_PageUp, 2)(a.view()); }},
        {"go to bottom", [](BrowseView& v, MemoryCursor&) { v.goBottom(); },
         [](AllRows& a, std::uint32_t n) { a.follow(n); }},
        {"previous", [](BrowseView& v, MemoryCursor&) { v.skipPrevious(); },
         [](AllRows& a, std::uint32_t) { QTest::keyClick(&a.view(), Qt::Key_Up); }},
        {"wheel up", [&](BrowseView& v, MemoryCursor&) { wheel(-4)(v); },
         [&](AllRows& a, std::uint32_t) { wheel(-4)(a.view()); }},
        {"up", key(Qt::Key_Up, 20), [&](AllRows& a, std::uint32_t) { key(Qt::Key_Up, 20)(a.view()); }},
        {"go to top", [](BrowseView& v, MemoryCursor&) { v.goTop(); }, [](AllRows& a, std::uint32_t) { a.follow(1); }},
    };
    // Compared with a view of all rows where that is cheap; counted on a large table.
    for (const std::uint32_t records : {3'000u, 300'000u}) {
        MemoryCursor cursor({"NAME"});
        cursor.pretendRecords(records);
        BrowseView view(cursor, {{"NAME", "Name:", 12, {}}});
        view.resize(400, 300);
        view.show();
        QApplication::processEvents();
        // A fill reads a window's records and steps as many; a move may look at both ends.
        const long bound = 4 * (view.pageRows() + 2L * std::max(32, 2 * view.pageRows() + 2));
        EXPECT_LE(cursor.reads + cursor.moves, bound) << records << " records: the first rows";
        std::unique_ptr<AllRows> all;
        if (records <= 3'000) all = std::make_unique<AllRows>(records, view);
        for (const Move& m : moves) {
            const long before = cursor.reads + cursor.moves;
            m.browse(view, cursor);
            EXPECT_LE(cursor.reads + cursor.moves - before, bound) << records << " records: " << m.name;
            EXPECT_LE(view.model().rowCount(), bound) << m.name;
            if (!all) continue;
            m.all(*all, records);
            EXPECT_EQ(shownTop(view).toStdString(), shownTop(all->view()).toStdString()) << m.name;
            EXPECT_EQ(view.currentIndex().data().toString().toStdString(),
                      all->view().currentIndex().data().toString().toStdString())
                << m.name;
            EXPECT_EQ("R" + std::to_string(cursor.recNo()), all->view().currentIndex().data().toString().toStdString())
                << m.name;
        }
    }
}

// The scroll bar shows the place of the rows in view in the whole order and
// reaches any place at once; dragging it moves the rows, not the record.
TEST(BrowseViewTest, TheScrollBarReachesAnyPlaceOfTheOrder)
{
    MemoryCursor cursor({"NAME"});
    cursor.pretendRecords(1'000'000);
    BrowseView view(cursor, {{"NAME", "Name:", 12, {}}});
    view.resize(400, 300);
    view.show();
    QApplication::processEvents();
    QScrollBar& bar = *view.orderScrollBar();
    ASSERT_TRUE(bar.isVisible());
    EXPECT_EQ(bar.value(), bar.minimum());

    const long before = cursor.reads + cursor.moves;
    bar.setSliderDown(true);
    bar.setSliderPosition(bar.maximum() / 2);
    bar.setSliderDown(false);
    EXPECT_LE(cursor.reads + cursor.moves - before, 1000);
    const int shown = shownTop(view).mid(1).toInt();
    EXPECT_NEAR(shown, 500'000, 5'000);
    EXPECT_EQ(cursor.recNo(), 1u) << "scrolling leaves the current record";
    EXPECT_FALSE(view.currentIndex().isValid()) << "no row out there looks current";
    EXPECT_NEAR(bar.value(), bar.maximum() / 2, bar.maximum() / 100);

    bar.triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(view.indexAt(QPoint(1, view.viewport()->height() - 1)).isValid(), true);
    EXPECT_EQ(view.model().recordAt(view.model().rowCount() - 1), 1'000'000u);
    EXPECT_EQ(bar.value(), bar.maximum());

    // A step of the keyboard starts from the current record, wherever the rows in view are.
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(cursor.recNo(), 2u);
    EXPECT_EQ(shownTop(view), QStringLiteral("R1"));
}

}  // namespace
}  // namespace vldx::ui
