// AutoEqBrandRowsModel: the brand browser's rows by section.
#include "UI/Items/Online/AutoEqBrandRowsModel.h"

namespace quarl {

void AutoEqBrandRowsModel::setRows(std::vector<Row> rows) {
    if (rows == rows_) {
        return;
    }
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int AutoEqBrandRowsModel::sectionRow(const QString& section) const {
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].section == section) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int AutoEqBrandRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant AutoEqBrandRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) {
        return {};
    }
    const Row& row = rows_[static_cast<size_t>(index.row())];
    switch (role) {
    case SectionRole:
        return row.section;
    case NameRole:
        return row.name;
    case CountRole:
        return row.count;
    default:
        return {};
    }
}

QHash<int, QByteArray> AutoEqBrandRowsModel::roleNames() const {
    return {{SectionRole, "section"}, {NameRole, "name"}, {CountRole, "count"}};
}

} // namespace quarl
