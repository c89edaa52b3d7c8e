#include "platform/ui/browse_view.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <cmath>

#include "platform/ui/dialog_units.h"

#include "platform/ui/command_handlers.h"
#include "platform/ui/command_menu.h"

namespace vldx::ui {

BrowseView::BrowseView(RecordCursor& cursor, std::vector<BrowseColumn> columns, QWidget* parent)
    : QTableView(parent), cursor_(cursor), model_(cursor, std::move(columns), this),
      settle_([](RecordCursor& c) { return c.bof() ? c.goTop() : Status::ok(); })
{
    setObjectName(QStringLiteral("BROWSER"));
    setModel(&model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    // Headings at the left, as their columns' values are: a wide column's
    // centred heading may lie beyond the view's right edge.
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    fitColumns();
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { rowChosen(current); });
    connect(&model_, &QAbstractItemModel::modelReset, this, &BrowseView::rowsChanged);
    connect(&model_, &QAbstractItemModel::rowsInserted, this, &BrowseView::rowsChanged);
    connect(&model_, &QAbstractItemModel::rowsRemoved, this, &BrowseView::rowsChanged);
    // A reload that meets the failure already told of does not tell it again.
    connect(&model_, &CursorModel::readFailed, this, [this] {
        if (failure_.toString() != model_.readStatus().toString()) (void)moved(model_.readStatus());
    });
    if (model_.canFetchMore({})) model_.fetchMore({});
    follow();
}

void BrowseView::fitColumns()
{
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    const double charWidth = dialogunits::baseUnitsOf(font()).width;
    // Keys are typed in capitals, which are wider than the average letter.
    const QString capitals = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    const double keyCharWidth =
        std::max(charWidth, QFontMetricsF(font()).horizontalAdvance(capitals) / capitals.size());
    for (int c = 0; c < model_.columnCount(); ++c) {
        const BrowseColumn& column = model_.columns()[static_cast<std::size_t>(c)];
        const double width = std::max(column.widthChars * charWidth, column.keyChars * keyCharWidth);
        // The cell's margins and grid line.
        setColumnWidth(c, static_cast<int>(std::ceil(width)) + 8);
    }
}

void BrowseView::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) fitColumns();
}

void BrowseView::rowChosen(const QModelIndex& current)
{
    if (following_ || !current.isValid()) return;
    if (const std::uint32_t recno = model_.recordAt(current.row())) (void)moved(cursor_.goTo(recno));
}

void BrowseView::follow()
{
    if (cursor_.eof()) return;
    const int row = model_.rowOf(cursor_.recNo());
    if (row < 0) return;
    following_ = true;
    const QModelIndex index = model_.index(row, std::max(0, currentIndex().column()));
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
    following_ = false;
}

void BrowseView::refresh()
{
    const int row = cursor_.eof() ? -1 : model_.rowOf(cursor_.recNo());
    model_.refresh();
    // A record that another window deleted is no row any longer: the browse
    // stands on the row that took its place, so that no command acts on it.
    if (!cursor_.eof() && model_.rowOf(cursor_.recNo()) < 0) {
        if (!hasRows())
            (void)moved(cursor_.goBottom());
        else if (row < 0)
            (void)moved(cursor_.goTop());
        else
            (void)moved(cursor_.goTo(model_.recordAt(std::min(row, model_.rowCount() - 1))));
    }
    follow();
}

void BrowseView::suspendUpdate()
{
    if (suspended_++ == 0) setUpdatesEnabled(false);
}

void BrowseView::restoreUpdate()
{
    if (suspended_ > 0 && --suspended_ == 0) setUpdatesEnabled(true);
}

bool BrowseView::moved(const Status& status)
{
    failure_ = status;
    if (status) return true;
    emit failed();
    return false;
}

void BrowseView::settle() { (void)moved(settle_(cursor_)); }

void BrowseView::goTop()
{
    if (moved(cursor_.goTop())) follow();
}

void BrowseView::goBottom()
{
    if (moved(cursor_.goBottom())) follow();
}

void BrowseView::skipPrevious()
{
    if (moved(cursor_.skip(-1)) && moved(settle_(cursor_))) follow();
}

void BrowseView::skipNext()
{
    suspendUpdate();
    if (moved(cursor_.skip(1))) {
        if (cursor_.eof())
            skipPrevious();
        else
            follow();
    }
    restoreUpdate();
}

void declareBrowseMoves(CommandHandlers& commands, std::function<BrowseView*()> view)
{
    const auto declare = [&commands, &view](const char* symbol, void (BrowseView::*move)()) {
        commands.declare(QString::fromLatin1(symbol), [view, move] {
            if (BrowseView* v = view()) (v->*move)();
        });
    };
    declare("GOTOP", &BrowseView::goTop);
    declare("SKIPPREVIOUS", &BrowseView::skipPrevious);
    declare("SKIPNEXT", &BrowseView::skipNext);
    declare("GOBOTTOM", &BrowseView::goBottom);
}

void enableWhileRows(BrowseView& view, CommandMenu& menu, std::initializer_list<int> ids)
{
    const std::vector<int> items(ids);
    const auto update = [&view, &menu, items] {
        for (const int id : items) {
            if (view.hasRows())
                menu.enableItem(id);
            else
                menu.disableItem(id);
        }
    };
    // The menu as context: the connection ends with whichever of the two goes first.
    QObject::connect(&view, &BrowseView::rowsChanged, &menu, update);
    update();
}

}  // namespace vldx::ui
