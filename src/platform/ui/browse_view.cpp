#include "platform/ui/browse_view.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionHeader>
#include <algorithm>
#include <cmath>

#include "platform/runtime/text.h"
#include "platform/ui/dialog_units.h"
#include "platform/ui/table_text.h"

#include "platform/ui/command_handlers.h"
#include "platform/ui/command_menu.h"

namespace vldx::ui {

namespace {

// The thumb's steps over an order too long to give each row one.
constexpr int kThumbSteps = 10000;

// Sets a flag for a scope and puts back what it was.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = was_; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
    bool was_;
};

}  // namespace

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
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Headings at the left, as their columns' values are: a wide column's
    // centred heading may lie beyond the view's right edge.
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    fitColumns();

    // The view's own bar scrolls within the window; the user sees and works
    // the order's bar, laid over it, which shows and reaches the whole order.
    QScrollBar* own = verticalScrollBar();
    thumb_ = new QScrollBar(Qt::Vertical, own);
    thumb_->setObjectName(QStringLiteral("ORDERSCROLLBAR"));
    thumb_->setGeometry(own->rect());
    own->installEventFilter(this);
    thumb_->installEventFilter(this);
    connect(own, &QScrollBar::valueChanged, this, [this] { keepMargins(); });
    connect(thumb_, &QScrollBar::actionTriggered, this, &BrowseView::thumbAction);
    connect(thumb_, &QScrollBar::sliderMoved, this, &BrowseView::jumpTo);
    connect(thumb_, &QScrollBar::valueChanged, this, [this](int value) {
        if (!thumb_->isSliderDown()) jumpTo(value);
    });
    connect(thumb_, &QScrollBar::sliderReleased, this, &BrowseView::updateThumb);

    connect(this, &BrowseView::rowsChanged, this, &BrowseView::fitRowNumbers);
    connect(&model_, &QAbstractItemModel::modelReset, this, &BrowseView::rowsChanged);
    connect(&model_, &QAbstractItemModel::rowsInserted, this, &BrowseView::rowsChanged);
    connect(&model_, &QAbstractItemModel::rowsRemoved, this, &BrowseView::rowsChanged);
    // A reload that meets the failure already told of does not tell it again.
    connect(&model_, &CursorModel::readFailed, this, [this] {
        if (failure_.toString() != model_.readStatus().toString()) (void)moved(model_.readStatus());
    });
    {
        const FlagScope quiet(quiet_);
        model_.fill(CursorModel::Place::Top, 0, pageRows() + 2 * margin());
    }
    follow();
    updateThumb();
}

void BrowseView::fitRowNumbers()
{
    const double largest = std::max(static_cast<double>(cursor_.recCount()), model_.orderSize());
    QStyleOptionHeader option;
    option.initFrom(verticalHeader());
    option.orientation = Qt::Vertical;
    option.text = QString(QString::number(static_cast<qulonglong>(std::max(1.0, largest))).size(), QLatin1Char('9'));
    const int width = style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), verticalHeader()).width();
    if (width > verticalHeader()->minimumWidth()) verticalHeader()->setMinimumWidth(width);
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
    if (event->type() == QEvent::FontChange) {
        fitColumns();
        verticalHeader()->setMinimumWidth(0);
        fitRowNumbers();
        keepMargins();
    }
}

bool BrowseView::live() const { return QAbstractItemView::model() == &model_; }

int BrowseView::pageRows() const
{
    const int rowHeight = std::max(1, verticalHeader()->defaultSectionSize());
    return std::max(1, viewport()->height() / rowHeight);
}

int BrowseView::margin() const { return std::max(32, 2 * pageRows() + 2); }

int BrowseView::topRow() const { return verticalScrollBar()->value(); }

void BrowseView::setTopRow(int row)
{
    // The range follows the rows only at the next layout: it must be right now.
    updateGeometries();
    verticalScrollBar()->setValue(std::max(0, row));
}

void BrowseView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // The server moves first: the view then scrolls to the row, and the
    // window it keeps around the rows in view must find the record there.
    if (!quiet_ && current.isValid()) {
        column_ = current.column();
        if (const std::uint32_t recno = model_.recordAt(current.row())) (void)moved(cursor_.goTo(recno));
    }
    QTableView::currentChanged(current, previous);
}

void BrowseView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (quiet_) return;
    QTableView::scrollTo(index, hint);
    keepMargins();
}

void BrowseView::keepMargins()
{
    if (quiet_ || !live()) return;
    {
        const FlagScope quiet(quiet_);
        // Another program's change at the window's end: the rows are read
        // again where the user is, not on from where its record went.
        if (!fitMargins()) {
            reread();
            (void)fitMargins();
        }
        showCurrent();
    }
    updateThumb();
}

bool BrowseView::fitMargins()
{
    const int page = pageRows();
    const int m = margin();
    int top = topRow();
    if (!model_.atBottom() && model_.rowCount() - (top + page) < m / 2)
        (void)model_.extendBelow(m + m / 2 - (model_.rowCount() - (top + page)));
    if (!model_.atTop() && top < m / 2) {
        top += model_.extendAbove(m + m / 2 - top);
        setTopRow(top);
    }
    const int below = model_.rowCount() - (top + page);
    if (below > 2 * m) model_.trimBelow(below - m);
    if (top > 2 * m) {
        model_.trimAbove(top - m);
        setTopRow(m);
    }
    return !model_.outOfDate();
}

void BrowseView::reread()
{
    const FlagScope quiet(quiet_);
    const std::uint32_t anchor = model_.recordAt(topRow());
    const int page = pageRows();
    const int m = margin();
    setTopRow(anchor ? model_.fill(CursorModel::Place::Record, m, page + m, anchor)
                     : model_.fill(CursorModel::Place::Top, 0, page + 2 * m));
}

void BrowseView::showCurrent()
{
    const FlagScope quiet(quiet_);
    const int row = cursor_.eof() ? -1 : model_.rowOf(cursor_.recNo());
    QItemSelectionModel* selection = selectionModel();
    if (row < 0) {
        // The current record lies outside the window: no other row may look current.
        if (currentIndex().isValid()) selection->clearCurrentIndex();
        selection->clearSelection();
        return;
    }
    if (currentIndex().row() != row || !selection->isRowSelected(row))
        selection->setCurrentIndex(model_.index(row, column_),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool BrowseView::liesAfterWindow()
{
    if (!hasRows() || model_.atBottom()) return false;
    if (model_.atTop()) return true;
    const std::uint32_t recno = cursor_.recNo();
    const Result<double> at = cursor_.position();
    Status back = cursor_.goTo(model_.recordAt(0));
    const Result<double> first = back ? cursor_.position() : Result<double>(back);
    back = cursor_.goTo(recno);
    if (!back) (void)moved(back);
    return !at || !first || at.value() >= first.value();
}

int BrowseView::placeCurrent()
{
    const std::uint32_t recno = cursor_.recNo();
    const bool after = liesAfterWindow();
    const int page = pageRows();
    const int m = margin();
    const FlagScope quiet(quiet_);
    const int row = after ? model_.fill(CursorModel::Place::Record, page - 1 + m, m + 1, recno)
                          : model_.fill(CursorModel::Place::Record, m, page + m, recno);
    if (row >= 0) setTopRow(after ? row - page + 1 : row);
    return model_.rowOf(recno);
}

void BrowseView::follow()
{
    if (!live() || cursor_.eof()) return;
    int row = model_.rowOf(cursor_.recNo());
    if (row < 0) row = placeCurrent();
    if (row < 0) return;
    const QModelIndex index = model_.index(row, column_);
    {
        const FlagScope quiet(quiet_);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    scrollTo(index);
}

void BrowseView::refresh()
{
    if (!live()) return;
    const std::uint32_t current = cursor_.eof() ? 0 : cursor_.recNo();
    reread();
    // A record that was deleted is no row any longer: the browse stands on
    // the record that took its place, so that no command acts on it.
    if (current && model_.rowOf(current) < 0) {
        Status look = cursor_.goTo(current);
        if (look) look = cursor_.skip(1);
        if (look) look = cursor_.skip(-1);
        const bool gone = !look || cursor_.eof() || cursor_.recNo() != current;
        if (!hasRows()) {
            (void)moved(cursor_.goBottom());
        } else if (gone) {
            Status next = cursor_.goTo(current);
            if (next) next = cursor_.skip(1);
            if (next && cursor_.eof()) next = cursor_.goBottom();
            (void)moved(next);
        }
    }
    follow();
    keepMargins();
}

void BrowseView::goTo(std::uint32_t recno)
{
    if (live() && moved(cursor_.goTo(recno))) follow();
}

void BrowseView::suspendUpdate()
{
    if (suspended_++ == 0) setUpdatesEnabled(false);
}

void BrowseView::restoreUpdate()
{
    if (suspended_ > 0 && --suspended_ == 0) setUpdatesEnabled(true);
}

void BrowseView::release()
{
    setModel(nullptr);
    thumb_->hide();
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

void BrowseView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool control = event->modifiers() & Qt::ControlModifier;
    // The view's own moves to the first and last row reach only the window.
    if (control && (key == Qt::Key_Home || key == Qt::Key_End)) {
        key == Qt::Key_Home ? goTop() : goBottom();
        event->accept();
        return;
    }
    // A step from a current record scrolled out of the window starts from it.
    const bool step = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
    if (step && live() && !cursor_.eof() && model_.rowOf(cursor_.recNo()) < 0) follow();
    QTableView::keyPressEvent(event);
}

void BrowseView::keyboardSearch(const QString& search)
{
    // Qt's own search would look only through the rows read, a few of the order's.
    const bool goesOn =
        !search.isEmpty() && lastKey_.isValid() && lastKey_.elapsed() <= QApplication::keyboardInputInterval();
    lastKey_.start();
    typed_ = goesOn ? typed_ + search : search;
    if (!live() || typed_.isEmpty() || !cursor_.indexed()) return;
    const std::uint32_t was = cursor_.eof() ? 0 : cursor_.recNo();
    // Keys are mostly typed in capitals: as typed first, then in capitals.
    std::vector<std::string> keys{cursor_.typedKey(toTable(typed_))};
    if (const std::string upper = vldx::text::upper1252(keys.front()); upper != keys.front()) keys.push_back(upper);
    for (const std::string& key : keys) {
        if (!moved(cursor_.seek(key))) break;
        if (cursor_.found()) {
            follow();
            return;
        }
    }
    // Nothing begins with it: the browse stays where it stood.
    const Status back = was ? cursor_.goTo(was) : cursor_.goBottom();
    if (back && !was) (void)cursor_.skip(1);
    if (!back) (void)moved(back);
    QApplication::beep();
}

void BrowseView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    keepMargins();
}

bool BrowseView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == verticalScrollBar() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        thumb_->setGeometry(verticalScrollBar()->rect());
    // The wheel scrolls rows, as it does over the rows themselves.
    if (watched == thumb_ && event->type() == QEvent::Wheel) {
        QCoreApplication::sendEvent(verticalScrollBar(), event);
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

void BrowseView::thumbAction(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
    case QAbstractSlider::SliderSingleStepSub:
    case QAbstractSlider::SliderPageStepAdd:
    case QAbstractSlider::SliderPageStepSub:
        // A row or a page, as the view's own bar steps.
        thumb_->setSliderPosition(thumb_->value());
        verticalScrollBar()->triggerAction(static_cast<QAbstractSlider::SliderAction>(action));
        break;
    case QAbstractSlider::SliderToMinimum:
    case QAbstractSlider::SliderToMaximum:
        thumb_->setSliderPosition(thumb_->value());
        showEnd(action == QAbstractSlider::SliderToMaximum);
        break;
    default:
        break;
    }
}

void BrowseView::showEnd(bool bottom)
{
    if (!live()) return;
    const int page = pageRows();
    const int m = margin();
    {
        const FlagScope quiet(quiet_);
        if (bottom && !model_.atBottom())
            model_.fill(CursorModel::Place::Bottom, page - 1 + 2 * m, 1);
        else if (!bottom && !model_.atTop())
            model_.fill(CursorModel::Place::Top, 0, page + 2 * m);
        setTopRow(bottom ? model_.rowCount() : 0);
    }
    keepMargins();
}

void BrowseView::jumpTo(int value)
{
    if (!live()) return;
    if (value <= thumb_->minimum() || value >= thumb_->maximum()) {
        showEnd(value >= thumb_->maximum());
        return;
    }
    const int page = pageRows();
    const int m = margin();
    const double size = model_.orderSize();
    const double ordinal = value * std::max(1.0, size - page) / thumb_->maximum();
    const double inWindow = ordinal - model_.firstOrdinal();
    {
        const FlagScope quiet(quiet_);
        // A place the window holds is scrolled to; any other is read.
        if (inWindow >= 0 && inWindow + page <= model_.rowCount()) {
            setTopRow(static_cast<int>(std::lround(inWindow)));
        } else {
            const int row = model_.fill(CursorModel::Place::Fraction, m, page + m, 0, ordinal / std::max(1.0, size));
            setTopRow(row);
        }
    }
    keepMargins();
}

void BrowseView::updateThumb()
{
    if (thumb_->isSliderDown()) return;
    const QSignalBlocker block(thumb_);
    const double page = pageRows();
    const double scrollable = std::max(1.0, model_.orderSize() - page);
    // An order short enough gets a step per row.
    const int steps = static_cast<int>(std::min<double>(kThumbSteps, std::ceil(scrollable)));
    const int top = topRow();
    int value = static_cast<int>(std::lround((model_.firstOrdinal() + top) / scrollable * steps));
    if (model_.atTop() && top == 0)
        value = 0;
    else if (model_.atBottom() && top >= verticalScrollBar()->maximum())
        value = steps;
    else if (steps > 1)
        value = std::clamp(value, 1, steps - 1);
    thumb_->setRange(0, steps);
    thumb_->setPageStep(std::max(1, static_cast<int>(std::lround(page / scrollable * steps))));
    thumb_->setSingleStep(1);
    thumb_->setValue(value);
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
