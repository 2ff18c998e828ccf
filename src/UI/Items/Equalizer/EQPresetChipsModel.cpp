// EQPresetChipsModel: the equalizer card's preset chips as a list model.
#include "UI/Items/Equalizer/EQPresetChipsModel.h"

namespace quarl {

void EQPresetChipsModel::setChips(std::vector<Chip> chips) {
    if (chips == chips_) {
        return;
    }
    beginResetModel();
    chips_ = std::move(chips);
    endResetModel();
}

int EQPresetChipsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(chips_.size());
}

QVariant EQPresetChipsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) {
        return {};
    }
    const Chip& chip = chips_[static_cast<size_t>(index.row())];
    switch (role) {
    case PresetIDRole:
        return chip.presetID;
    case NameRole:
        return chip.name;
    case BuiltInRole:
        return chip.builtIn;
    default:
        return {};
    }
}

QHash<int, QByteArray> EQPresetChipsModel::roleNames() const {
    return {{PresetIDRole, "presetID"}, {NameRole, "name"}, {BuiltInRole, "builtIn"}};
}

} // namespace quarl
