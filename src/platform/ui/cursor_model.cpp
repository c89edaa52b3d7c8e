#include "platform/ui/cursor_model.h"

#include "platform/runtime/text.h"
#include "platform/ui/table_text.h"

namespace vldx::ui {

CursorModel::CursorModel(RecordCursor& cursor, std::vector<BrowseColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), cursor_(cursor), columns_(std::move(columns))
{
    for (const BrowseColumn& c : columns_) positions_.push_back(cursor_.fieldPos(c.field));
}

int CursorModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(records_.size());
}

int CursorModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant CursorModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return values_[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())];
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
    if (orientation == Qt::Vertical && role == Qt::DisplayRole) return section + 1;
    return {};
}

bool CursorModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && !complete_; }

void CursorModel::fetchMore(const QModelIndex& parent)
{
    if (!parent.isValid()) load(kBatch);
}

void CursorModel::load(int count)
{
    if (complete_ || count <= 0) return;
    const std::uint32_t standing = cursor_.recNo();
    const bool standingEof = cursor_.eof();
    Status read = records_.empty() ? cursor_.goTop() : cursor_.goTo(records_.back());
    if (read && !records_.empty()) read = cursor_.skip(1);
    std::vector<std::uint32_t> records;
    std::vector<std::vector<QString>> values;
    while (read && !cursor_.eof() && static_cast<int>(records.size()) < count) {
        records.push_back(cursor_.recNo());
        std::vector<QString> row;
        for (std::size_t i = 0; i < positions_.size(); ++i) {
            const int pos = positions_[i];
            const std::string raw = pos ? cursor_.getString(pos) : std::string();
            row.push_back(fromTable(cursor_.isNumeric(pos) ? vldx::text::trim(raw) : vldx::text::trimRight(raw)));
        }
        values.push_back(std::move(row));
        read = cursor_.skip(1);
    }
    // A read that failed ends the rows: those read are shown, none is asked for again.
    if (!read || cursor_.eof()) complete_ = true;
    Status back = standingEof ? cursor_.goBottom() : cursor_.goTo(standing);
    if (standingEof && back) back = cursor_.skip(1);
    if (read && !back) read = back;
    if (!records.empty()) {
        const int first = rowCount();
        beginInsertRows({}, first, first + static_cast<int>(records.size()) - 1);
        records_.insert(records_.end(), records.begin(), records.end());
        for (auto& row : values) values_.push_back(std::move(row));
        endInsertRows();
    }
    if (!read) {
        readStatus_ = read;
        emit readFailed();
    }
}

std::uint32_t CursorModel::recordAt(int row) const
{
    return row >= 0 && row < rowCount() ? records_[static_cast<std::size_t>(row)] : 0;
}

int CursorModel::rowOf(std::uint32_t recno)
{
    std::size_t i = 0;
    while (true) {
        for (; i < records_.size(); ++i)
            if (records_[i] == recno) return static_cast<int>(i);
        if (complete_) return -1;
        const std::size_t before = records_.size();
        load(kBatch);
        if (records_.size() == before) return -1;
    }
}

void CursorModel::refresh()
{
    const int wanted = std::max(kBatch, rowCount());
    beginResetModel();
    records_.clear();
    values_.clear();
    complete_ = false;
    readStatus_ = Status::ok();
    endResetModel();
    load(wanted);
}

}  // namespace vldx::ui
