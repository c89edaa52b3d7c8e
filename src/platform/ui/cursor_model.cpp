/*
 * Holds a deque of rows, each a record number with its column texts, read from a RecordCursor one
 * window at a time. fill() saves where the server stands, puts it on the place with goToPlace,
 * reads forward and back around it through readAround and readRun, puts the server back and resets
 * the model. extendAbove and extendBelow read through readBeyond, which first checks with
 * edgeInPlace that the window's end still stands where it did. trimAbove and trimBelow drop rows
 * without reading. Those six methods keep atTop_, atBottom_, exact_ and firstOrdinal_ up to date,
 * and a failed read is kept in readStatus_ and announced after the model change ends.
 */
#include "platform/ui/cursor_model.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/table_text.h"

namespace vldx::ui {

CursorModel::CursorModel(RecordCursor& cursor, std::vector<BrowseColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), cursor_(cursor), columns_(std::move(columns))
{
    // Field positions are looked up once here. Below, a position of 0 counts as no field: that
    // column shows empty text and is left-aligned.
    for (const BrowseColumn& c : columns_) positions_.push_back(cursor_.fieldPos(c.field));
}

int CursorModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int CursorModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant CursorModel::data(const QModelIndex& index, int role) const
{
    // Bounds are checked against the window, so an index left from before a reset returns an empty
    // variant instead of reading past rows_.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return rows_[static_cast<std::size_t>(index.row())].values[static_cast<std::size_t>(index.column())];
    if (role == Qt::TextAlignmentRole) {
        const int pos = positions_[static_cast<std::size_t>(index.column())];
        return pos && cursor_.isNumeric(pos) ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                             : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

QVariant CursorModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < columnCount()) {
        const BrowseColumn& c = columns_[static_cast<std::size_t>(section)];
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return c.caption;
        if (role == Qt::AccessibleDescriptionRole || role == Qt::ToolTipRole)
            return c.description.isEmpty() ? QVariant() : QVariant(c.description);
    }
    // firstOrdinal_ counts the records before the first row, so the numbers start at one past it.
    // For example, with firstOrdinal_ 40, section 2 shows 43.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole && exact_)
        return static_cast<qlonglong>(std::llround(firstOrdinal_)) + section + 1;
    return {};
}

std::uint32_t CursorModel::recordAt(int row) const
{
    return row >= 0 && row < rowCount() ? rows_[static_cast<std::size_t>(row)].recno : 0;
}

int CursorModel::rowOf(std::uint32_t recno) const
{
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].recno == recno) return static_cast<int>(i);
    return -1;
}

// A window that holds both ends holds the whole order and counts it exactly. Otherwise the table's
// count is used, but never less than the window proves: firstOrdinal_ 950 with 100 rows and
// recCount 1000 gives 1050.
double CursorModel::orderSize() const
{
    const auto held = static_cast<double>(rows_.size());
    if (atTop_ && atBottom_) return held;
    return std::max(static_cast<double>(cursor_.recCount()), firstOrdinal_ + held);
}

CursorModel::Row CursorModel::readRow() const
{
    Row row{cursor_.recNo(), {}};
    row.values.reserve(positions_.size());
    for (const int pos : positions_) {
        const std::string raw = pos ? cursor_.getString(pos) : std::string();
        row.values.push_back(shownField(raw, cursor_.isNumeric(pos)));
    }
    return row;
}

// `read` is assigned only when a step fails, and `ended` only when the run stops short, so a
// caller can chain several runs through the same flags.
std::vector<CursorModel::Row> CursorModel::readRun(int count, bool forward, bool withCurrent, bool& ended, Status& read)
{
    std::vector<Row> run;
    if (count <= 0) return run;
    if (withCurrent) {
        // An eof cursor means the place lies past the last record: nothing is read, and that side
        // ends.
        if (cursor_.eof()) {
            ended = true;
            return run;
        }
        run.push_back(readRow());
    }
    while (static_cast<int>(run.size()) < count) {
        const std::uint32_t from = cursor_.recNo();
        if (Status s = cursor_.skip(forward ? 1 : -1); !s) {
            read = s;
            ended = true;
            break;
        }
        // A step back from the first record stays on it.
        if (forward ? cursor_.eof() : (cursor_.bof() || cursor_.recNo() == from)) {
            ended = true;
            break;
        }
        run.push_back(readRow());
    }
    return run;
}

// A standing past the end has no record number to go back to, so it is restored as the last record
// plus one step.
Status CursorModel::restore(const Standing& s)
{
    if (!s.eof) return cursor_.goTo(s.recno);
    Status back = cursor_.goBottom();
    if (back) back = cursor_.skip(1);
    return back;
}

void CursorModel::noteFailure(const Status& failure)
{
    readStatus_ = failure;
    emit readFailed();
}

Status CursorModel::goToPlace(Place place, std::uint32_t recno, double fraction)
{
    switch (place) {
    case Place::Top:
        return cursor_.goTop();
    case Place::Bottom:
        return cursor_.goBottom();
    // After goTo, one step forward and one back lands on the record the order keeps at that point.
    // If that is not recno, one step forward takes the record that followed it, and a step past
    // the end goes back to the last record.
    case Place::Record: {
        // On the record while the order holds it, else on the one that took
        // its place: the one after it, or before it when none follows.
        Status st = cursor_.goTo(recno);
        if (st && !cursor_.eof()) st = cursor_.skip(1);
        if (st) st = cursor_.skip(-1);
        if (st && !cursor_.eof() && !cursor_.bof() && cursor_.recNo() != recno) {
            st = cursor_.skip(1);
            if (st && cursor_.eof()) st = cursor_.skip(-1);
        }
        return st;
    }
    case Place::Fraction:
        return cursor_.goToPosition(fraction);
    }
    return Status::ok();
}

// Reads forward from the anchor first (at least the place itself), then reads back from it for
// `above` plus whatever the bottom left unread, then forward from the last row for what the top
// left. For example, with above 5 and below 10 near the top: 10 rows after, 2 before, so 3 more
// are read below.
CursorModel::Surroundings CursorModel::readAround(Place place, int above, int below, const Status& placed)
{
    Surroundings s;
    if (!placed) {
        s.read = placed;
        return s;
    }
    // At eof (an empty order, or past the end) both ends stay true and no row is read, so fill()
    // returns -1.
    if (cursor_.eof()) return s;
    s.topEnded = s.bottomEnded = false;
    const std::uint32_t anchor = cursor_.recNo();
    if (place != Place::Top) {
        const Result<double> at = cursor_.position();
        // The position is a fraction of the order: 0.25 of 2000 records estimates 500 before the
        // place.
        s.estimate = at ? at.value() * static_cast<double>(cursor_.recCount()) : 0;
    }
    s.after = readRun(std::max(1, below), true, true, s.bottomEnded, s.read);
    const int wanted = above + std::max(0, below - static_cast<int>(s.after.size()));
    if (place == Place::Top) {
        s.topEnded = true;
    } else if (Status back = cursor_.goTo(anchor); !back) {
        // Only the first failure is kept: a later one does not overwrite a forward read that
        // already failed.
        if (s.read) s.read = back;
        s.topEnded = true;
    } else {
        s.before = readRun(wanted, false, false, s.topEnded, s.read);
    }
    // The top came early: the rows it left go below.
    const int more = above + below - static_cast<int>(s.after.size() + s.before.size());
    if (more > 0 && !s.bottomEnded && s.read) {
        if (Status back = cursor_.goTo(s.after.back().recno); !back) {
            s.read = back;
            s.bottomEnded = true;
        } else {
            for (Row& r : readRun(more, true, false, s.bottomEnded, s.read)) s.after.push_back(std::move(r));
        }
    }
    return s;
}

int CursorModel::fill(Place place, int above, int below, std::uint32_t recno, double fraction)
{
    const Standing was = standing();
    Surroundings s = readAround(place, above, below, goToPlace(place, recno, fraction));
    // A failure to put the server back is reported only when the reading itself succeeded.
    if (Status back = restore(was); !back && s.read) s.read = back;

    beginResetModel();
    rows_.clear();
    // `before` is nearest first, so it is reversed here; the place's row is therefore
    // before.size().
    for (auto it = s.before.rbegin(); it != s.before.rend(); ++it) rows_.push_back(std::move(*it));
    for (Row& r : s.after) rows_.push_back(std::move(r));
    atTop_ = s.topEnded;
    atBottom_ = s.bottomEnded;
    // A window from the top counts its place; any other estimates it, from
    // the table's count when it ends at the bottom.
    exact_ = atTop_ && s.read;
    outOfDate_ = false;
    if (exact_)
        firstOrdinal_ = 0;
    else if (atBottom_ && s.read)
        firstOrdinal_ = std::max(0.0, static_cast<double>(cursor_.recCount()) - static_cast<double>(rows_.size()));
    else
        firstOrdinal_ = std::max(0.0, s.estimate - static_cast<double>(s.before.size()));
    // readStatus_ is cleared inside the reset, and noteFailure sets it only after endResetModel,
    // so slots on readFailed see the new rows.
    readStatus_ = Status::ok();
    endResetModel();
    if (!s.read) noteFailure(s.read);
    return rows_.empty() ? -1 : static_cast<int>(s.before.size());
}

std::vector<CursorModel::Row> CursorModel::readBeyond(int count, bool forward, bool& ended, Status& read)
{
    const Standing was = standing();
    // The precondition is a non-empty window; extendAbove and extendBelow check for it before
    // calling.
    read = cursor_.goTo(forward ? rows_.back().recno : rows_.front().recno);
    std::vector<Row> run;
    if (read && edgeInPlace(forward, read))
        run = readRun(count, forward, false, ended, read);
    else if (read)
        outOfDate_ = true;
    else
        ended = true;
    if (Status back = restore(was); !back && read) read = back;
    return run;
}

bool CursorModel::edgeInPlace(bool forward, Status& read)
{
    // With fewer than two rows there is no neighbour to compare, so the edge counts as in place.
    if (rows_.size() < 2) return true;
    const std::uint32_t edge = cursor_.recNo();
    const std::uint32_t beside = forward ? rows_[rows_.size() - 2].recno : rows_[1].recno;
    // One step inward must land on the row beside the edge, and the step back on the edge again.
    // For rows 7, 8, 9 read forward, from 9 the step back must give 8, then 9.
    read = cursor_.skip(forward ? -1 : 1);
    const bool there = read && !cursor_.eof() && !cursor_.bof() && cursor_.recNo() == beside;
    if (read) read = cursor_.skip(forward ? 1 : -1);
    return there && read && !cursor_.eof() && cursor_.recNo() == edge;
}

int CursorModel::extendAbove(int count)
{
    if (outOfDate_ || atTop_ || rows_.empty() || count <= 0) return 0;
    bool ended = false;
    Status read;
    std::vector<Row> run = readBeyond(count, false, ended, read);
    if (!run.empty()) {
        beginInsertRows({}, 0, static_cast<int>(run.size()) - 1);
        for (Row& r : run) rows_.push_front(std::move(r));
        // The start moves back by the rows gained, clamped at 0, since an estimated start may have
        // been too small.
        firstOrdinal_ = std::max(0.0, firstOrdinal_ - static_cast<double>(run.size()));
        endInsertRows();
    }
    if (ended) {
        atTop_ = true;
        // The top reached: the window's place is counted from here on.
        if (read && !exact_) {
            exact_ = true;
            firstOrdinal_ = 0;
            if (!rows_.empty()) emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
        }
    }
    if (!read) noteFailure(read);
    return static_cast<int>(run.size());
}

int CursorModel::extendBelow(int count)
{
    if (outOfDate_ || atBottom_ || rows_.empty() || count <= 0) return 0;
    bool ended = false;
    Status read;
    std::vector<Row> run = readBeyond(count, true, ended, read);
    if (!run.empty()) {
        const int first = rowCount();
        beginInsertRows({}, first, first + static_cast<int>(run.size()) - 1);
        for (Row& r : run) rows_.push_back(std::move(r));
        endInsertRows();
    }
    if (ended) atBottom_ = true;
    if (!read) noteFailure(read);
    return static_cast<int>(run.size());
}

void CursorModel::trimAbove(int count)
{
    count = std::min(count, rowCount());
    if (count <= 0) return;
    beginRemoveRows({}, 0, count - 1);
    rows_.erase(rows_.begin(), rows_.begin() + count);
    // Rows cut from the top add to the records before the window, exact or not, and the top is no
    // longer held.
    firstOrdinal_ += count;
    atTop_ = false;
    endRemoveRows();
}

void CursorModel::trimBelow(int count)
{
    count = std::min(count, rowCount());
    if (count <= 0) return;
    beginRemoveRows({}, rowCount() - count, rowCount() - 1);
    rows_.erase(rows_.end() - count, rows_.end());
    // Cutting at the bottom leaves the records before the window, and so firstOrdinal_, unchanged.
    atBottom_ = false;
    endRemoveRows();
}

}  // namespace vldx::ui
