#pragma once
// A browse view over a table server: one row per record in the server's order,
// columns with captions and widths from the field specifications. The view's
// current row is the server's current record: selecting a row moves the
// server, and after the server was moved by a command, follow() selects its
// record.

#include <QTableView>
#include <vector>

#include "platform/ui/cursor_model.h"

namespace vldx::ui {

class BrowseView : public QTableView {
  Q_OBJECT
 public:
  BrowseView(RecordCursor& cursor, std::vector<BrowseColumn> columns, QWidget* parent = nullptr);

  CursorModel& model() { return model_; }
  RecordCursor& cursor() { return cursor_; }

  // Selects the row of the server's current record.
  void follow();
  // Reads the rows from the server again and keeps its record selected.
  void refresh();
  // No redrawing between suspendUpdate and the matching restoreUpdate.
  void suspendUpdate();
  void restoreUpdate();
  // Why the move to the row the user chose failed; ok when it did not.
  const xbase::Status& moveStatus() const { return moveStatus_; }

 signals:
  void moveFailed();

 private:
  void rowChosen(const QModelIndex& current);

  RecordCursor& cursor_;
  CursorModel model_;
  int suspended_ = 0;
  bool following_ = false;
  xbase::Status moveStatus_;
};

}  // namespace vldx::ui
