#pragma once
// The rows of a browse view: a window of consecutive records of the server's
// order, read through the server with their values, around the rows the view
// shows. Only the window is held, however large the table: the view fills it
// anew (from the top, to the bottom, around a record or at a fraction of the
// order) or grows it at one end and cuts it at the other, so that time and
// memory go with the window and not with the table. Reading puts the server
// back on the record it stood on; showing a row never moves it. A read that
// fails ends the window on that side, with readFailed(), until it is filled
// anew.

#include <QAbstractTableModel>
#include <QString>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/ui/record_cursor.h"

namespace vldx::ui {

struct BrowseColumn {
    std::string field;    // the field shown
    QString caption;      // the column heading
    int widthChars = 10;  // the column's width in characters
    QString description;  // spoken with the heading
    // For a key field, its width: the column shows that many capitals, so that
    // no key is cut off where it tells the records apart.
    int keyChars = 0;
};

class CursorModel : public QAbstractTableModel {
    Q_OBJECT
public:
    CursorModel(RecordCursor& cursor, std::vector<BrowseColumn> columns, QObject* parent = nullptr);

    const std::vector<BrowseColumn>& columns() const { return columns_; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Rows are numbered from the top of the order while the window's place
    // there is known, and left without a number otherwise.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    std::uint32_t recordAt(int row) const;  // 0 outside the window
    int rowOf(std::uint32_t recno) const;   // -1 when the record is not in the window
    // The window holds the first (last) record of the order.
    bool atTop() const { return atTop_; }
    bool atBottom() const { return atBottom_; }

    // Where the window starts: the number of records of the order before its
    // first row, counted when exact() and else estimated from the server's
    // position; and the records of the order, exact when the window holds
    // them all and otherwise what the table counts (records marked deleted
    // included).
    double firstOrdinal() const { return firstOrdinal_; }
    bool exact() const { return exact_; }
    double orderSize() const;

    // Fills the window anew with up to `above` records before the place and
    // `below` from it on (the place included), more on one side when the
    // other ends early. A record the order no longer holds is replaced by
    // the one that took its place. Returns the row of the place; -1 when the
    // order is empty.
    enum class Place { Top, Bottom, Record, Fraction };
    int fill(Place place, int above, int below, std::uint32_t recno = 0, double fraction = 0);
    // Grows the window by up to `count` records before its first row (after
    // its last); returns how many came. None come while outOfDate().
    int extendAbove(int count);
    int extendBelow(int count);
    void trimAbove(int count);
    void trimBelow(int count);

    // The record at the window's end no longer stands beside the row before
    // it (another program changed its key or deleted it, or the row's): the
    // window is to be filled anew, reading on from it would skip or repeat rows.
    bool outOfDate() const { return outOfDate_; }

    // Why the last read stopped short; ok when it did not. The rows read before
    // the failure stay and no more are asked for on that side.
    const Status& readStatus() const { return readStatus_; }

signals:
    void readFailed();

private:
    struct Row {
        std::uint32_t recno;
        std::vector<QString> values;
    };
    Row readRow() const;
    // Puts the server on the place fill() was asked for.
    Status goToPlace(Place place, std::uint32_t recno, double fraction);
    // The records around the server's record, as fill() takes them: up to
    // `above` before it and `below` from it on, more below when the top comes
    // early. `placed` is how the server was put there; a failure ends the
    // window on both sides.
    struct Surroundings {
        std::vector<Row> before;  // nearest first
        std::vector<Row> after;   // the place's record first
        bool topEnded = true;
        bool bottomEnded = true;
        double estimate = 0;  // records of the order before the place, from the server's position
        Status read;          // ok unless a read failed
    };
    Surroundings readAround(Place place, int above, int below, const Status& placed);
    // Reads up to `count` records from the server's record on (it included
    // when `withCurrent`) in direction `forward`; `ended` when the order ended
    // before, or a read failed. `read` stays ok until one fails, and then
    // holds why.
    std::vector<Row> readRun(int count, bool forward, bool withCurrent, bool& ended, Status& read);
    // Reads up to `count` records past the window's last row (`forward`) or
    // before its first, and puts the server back where it stood.
    std::vector<Row> readBeyond(int count, bool forward, bool& ended, Status& read);
    // From the window's last (first) record, whether the order still has the
    // row before (after) it there; the server stands on that record again.
    // `read`, as with readRun, is ok unless a step failed.
    bool edgeInPlace(bool forward, Status& read);
    // Puts the server back where a read found it.
    struct Standing {
        std::uint32_t recno;
        bool eof;
    };
    Standing standing() const { return {cursor_.recNo(), cursor_.eof()}; }
    Status restore(const Standing& s);
    void noteFailure(const Status& failure);

    RecordCursor& cursor_;
    std::vector<BrowseColumn> columns_;
    std::vector<int> positions_;
    std::deque<Row> rows_;
    bool atTop_ = true;
    bool atBottom_ = true;
    double firstOrdinal_ = 0;
    bool exact_ = true;
    bool outOfDate_ = false;
    Status readStatus_;
};

}  // namespace vldx::ui
