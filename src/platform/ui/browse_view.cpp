#include "platform/ui/browse_view.h"

#include <QHeaderView>

namespace vldx::ui {

BrowseView::BrowseView(RecordCursor& cursor, std::vector<BrowseColumn> columns, QWidget* parent)
    : QTableView(parent), cursor_(cursor), model_(cursor, std::move(columns), this)
{
  setObjectName(QStringLiteral("BROWSER"));
  setModel(&model_);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTabKeyNavigation(false);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  const int charWidth = fontMetrics().averageCharWidth();
  for (int c = 0; c < model_.columnCount(); ++c)
    setColumnWidth(c, model_.columns()[static_cast<std::size_t>(c)].widthChars * charWidth + 8);
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { rowChosen(current); });
  if (model_.canFetchMore({})) model_.fetchMore({});
  follow();
}

void BrowseView::rowChosen(const QModelIndex& current)
{
  if (following_ || !current.isValid()) return;
  if (const std::uint32_t recno = model_.recordAt(current.row())) {
    moveStatus_ = cursor_.goTo(recno);
    if (!moveStatus_) emit moveFailed();
  }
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
  model_.refresh();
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

}  // namespace vldx::ui
