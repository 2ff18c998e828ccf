// PlaylistChipsModel: the user playlists as the playlist panel's chips.
#include "UI/Items/Playlist/PlaylistChipsModel.h"

namespace quarl {

void PlaylistChipsModel::setChips(std::vector<Chip> chips) {
    if (chips == chips_) {
        return;
    }
    beginResetModel();
    chips_ = std::move(chips);
    endResetModel();
}

int PlaylistChipsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(chips_.size());
}

QVariant PlaylistChipsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) {
        return {};
    }
    const Chip& chip = chips_[static_cast<size_t>(index.row())];
    switch (role) {
    case ListIDRole:
        return chip.listID;
    case NameRole:
        return chip.name;
    default:
        return {};
    }
}

QHash<int, QByteArray> PlaylistChipsModel::roleNames() const { return {{ListIDRole, "listID"}, {NameRole, "name"}}; }

} // namespace quarl
