#pragma once
// The rows of a browse view: the server's records in its order, read in
// batches as the view scrolls to them, so that a table of any size opens at
// once. Values are read when a batch is loaded and kept; showing a row never
// moves the server. Loading puts the server back on the record it stood on.
// A read that fails ends the rows where it failed, with readFailed().

#include <QAbstractTableModel>
#include <QString>
#include <cstdint>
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
    static constexpr int kBatch = 100;

    CursorModel(RecordCursor& cursor, std::vector<BrowseColumn> columns, QObject* parent = nullptr);

    const std::vector<BrowseColumn>& columns() const { return columns_; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    std::uint32_t recordAt(int row) const;  // 0 when the row is not loaded
    // The row of a record, loading further batches until it is found; -1 when
    // the record is not in the server's order.
    int rowOf(std::uint32_t recno);
    // Reads the rows again (as many as were loaded, at least one batch).
    void refresh();
    // Why the last load stopped short; ok when it did not. The rows read before
    // the failure stay and no more are asked for.
    const Status& readStatus() const { return readStatus_; }

signals:
    void readFailed();

private:
    void load(int count);

    RecordCursor& cursor_;
    std::vector<BrowseColumn> columns_;
    std::vector<int> positions_;
    std::vector<std::uint32_t> records_;
    std::vector<std::vector<QString>> values_;
    bool complete_ = false;
    Status readStatus_;
};

}  // namespace vldx::ui
