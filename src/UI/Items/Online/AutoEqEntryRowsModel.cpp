// AutoEqEntryRowsModel: headphone entries as rows of the headphone-correction card's lists.
#include "UI/Items/Online/AutoEqEntryRowsModel.h"

namespace quarl {

void AutoEqEntryRowsModel::setRows(std::vector<Row> rows) {
    if (rows == rows_) {
        return;
    }
    const int before = count();
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
    if (count() != before) {
        emit countChanged();
    }
}

int AutoEqEntryRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant AutoEqEntryRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) {
        return {};
    }
    const Row& row = rows_[static_cast<size_t>(index.row())];
    switch (role) {
    case KeyRole:
        return row.key;
    case NameRole:
        return row.name;
    case SourceRole:
        return row.source;
    default:
        return {};
    }
}

QHash<int, QByteArray> AutoEqEntryRowsModel::roleNames() const {
    return {{KeyRole, "key"}, {NameRole, "name"}, {SourceRole, "source"}};
}

} // namespace quarl
