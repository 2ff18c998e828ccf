// RowsModel: the base of the views' list models of typed rows.
#include "UI/Items/Shared/RowsModel.h"

namespace quarl {

RowsModel::~RowsModel() = default;

int RowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant RowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) {
        return {};
    }
    return store_->value(index.row(), role);
}

} // namespace quarl
