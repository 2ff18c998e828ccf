// PlaylistChipsModel: the user playlists as the playlist panel's chips.
#include "UI/Items/Playlist/PlaylistChipsModel.h"

namespace quarl {

PlaylistChipsModel::PlaylistChipsModel(QObject* parent)
    : RowsModel(
          std::vector<Field<PlaylistChip>>{
              {ListIDRole, "listID", [](const PlaylistChip& chip) -> QVariant { return chip.listID; }},
              {NameRole, "name", [](const PlaylistChip& chip) -> QVariant { return chip.name; }}},
          parent) {}

} // namespace quarl
