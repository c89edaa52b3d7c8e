#pragma once
// A browse view over a table server: one row per record in the server's order,
// columns with captions and widths from the field specifications. The view's
// current row is the server's current record: selecting a row moves the
// server, and after the server was moved by a command, follow() selects its
// record. The browse moves of the child menu are the view's, so that every
// browser steps the same way.
//
// Typing into the view seeks the typed text among the keys of the server's
// index order, however many records it has, a number where the key writes
// it (a category 5 as " 5"); the rows' numbers keep one width
// whether they are known or not, so the columns beside them never move.
//
// The view holds only the rows in view and some beyond them (see
// CursorModel), whatever the size of the table: its own scroll bar scrolls
// within them and is hidden under the order's scroll bar, whose thumb shows
// the place in the whole order and which reads the rows of any place it is
// dragged to.

#include <QElapsedTimer>
#include <QScrollBar>
#include <QTableView>
#include <functional>
#include <initializer_list>
#include <vector>

#include "platform/ui/cursor_model.h"

namespace vldx::ui {

class CommandHandlers;
class CommandMenu;

class BrowseView : public QTableView {
    Q_OBJECT
public:
    BrowseView(RecordCursor& cursor, std::vector<BrowseColumn> columns, QWidget* parent = nullptr);

    CursorModel& model() { return model_; }
    RecordCursor& cursor() { return cursor_; }

    // Selects the row of the server's current record, bringing it into view.
    void follow();
    // Reads the rows from the server again and keeps its record selected; when
    // that record is gone (marked deleted), the server moves to the record
    // that took its place in the order, the one before it when it was the
    // last, or to the end of file when no row is left. The rows in view stay
    // where they were, less the ones gone.
    void refresh();
    // The server moves to the record `recno` and the view follows.
    void goTo(std::uint32_t recno);
    // Seeks the keys typed so far, `search` the last of them, in the index
    // order; an empty `search` starts a new search.
    void keyboardSearch(const QString& search) override;
    // No redrawing between suspendUpdate and the matching restoreUpdate.
    void suspendUpdate();
    void restoreUpdate();
    // The view reads no more through its cursor, whose table is going away.
    void release();

    // The server moves and the view follows. A step back from the first record
    // stands on the first; a step forward from the last stays on the last,
    // redrawn once and never at the end of file. A move that cannot read leaves
    // the view where it was and reports through failed().
    void goTop();
    void goBottom();
    void skipPrevious();
    void skipNext();
    // What a step back must not leave the server on: by default the position
    // before the first record. `settle` moves it to where the browse stands then.
    void setSettle(std::function<Status(RecordCursor&)> settle) { settle_ = std::move(settle); }
    void settle();

    bool hasRows() const { return model_.rowCount() > 0; }
    // Why the last read of rows or move failed; ok after a move that succeeded.
    const Status& failure() const { return failure_; }

    // The scroll bar the user sees: its thumb stands where the rows in view
    // lie in the whole order, which it may estimate. Scrolling moves the rows
    // in view, not the current record, as in any list.
    QScrollBar* orderScrollBar() const { return thumb_; }
    // The rows wholly in view.
    int pageRows() const;

signals:
    // The rows were read again, or more of them were loaded.
    void rowsChanged();
    // A read of rows or a move failed: the rows read before it stay shown.
    void failed();

protected:
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitColumns();
    // The row numbers' column as wide as the largest number the order can
    // give; it never narrows.
    void fitRowNumbers();
    void changeEvent(QEvent* event) override;
    // Keeps a failure and reports it; true when `status` is ok.
    bool moved(const Status& status);
    bool live() const;
    // Rows kept beyond those in view, on either side: more than a page, so
    // that a step or a page of the keyboard or the wheel stays in the window.
    int margin() const;
    int topRow() const;
    void setTopRow(int row);
    // Grows the window where the rows in view come near its end, cuts it
    // where they are far, and shows the current record's row when it holds it.
    void keepMargins();
    // As keepMargins, the rows shown left alone; false when the window was
    // found out of date and grew no more.
    bool fitMargins();
    // Reads the window again around the first row in view, which stays there.
    void reread();
    void showCurrent();
    // Fills the window around the current record where scrolling to it
    // would put it: at the top of the view when it comes before the rows in
    // view, at the bottom when after. Its row, or -1.
    int placeCurrent();
    bool liesAfterWindow();
    void showEnd(bool bottom);
    void thumbAction(int action);
    void jumpTo(int value);
    void updateThumb();

    RecordCursor& cursor_;
    CursorModel model_;
    QScrollBar* thumb_ = nullptr;
    int suspended_ = 0;
    // While the view itself moves the window or the selection: no row the
    // selection lands on moves the server, and nothing scrolls.
    bool quiet_ = false;
    int column_ = 0;
    std::function<Status(RecordCursor&)> settle_;
    Status failure_;
    // The keys typed in a row, each within the platform's interval of the one
    // before, seek together.
    QString typed_;
    QElapsedTimer lastKey_;
};

// GOTOP, SKIPPREVIOUS, SKIPNEXT and GOBOTTOM move the view that `view` returns;
// nothing happens while it returns nullptr (a window without its table).
void declareBrowseMoves(CommandHandlers& commands, std::function<BrowseView*()> view);

// The items `ids` of `menu`, with their tool buttons, are enabled while the
// view has a row and greyed while it has none: commands that act on the
// current record must not look as if they could.
void enableWhileRows(BrowseView& view, CommandMenu& menu, std::initializer_list<int> ids);

}  // namespace vldx::ui
