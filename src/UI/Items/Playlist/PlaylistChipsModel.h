#pragma once
// PlaylistChipsModel: the user playlists as the playlist panel's chips.

#include "UI/Items/Playlist/PlaylistChip.h"
#include "UI/Items/Shared/RowsModel.h"

#include <QtQml/qqmlregistration.h>

#include <utility>
#include <vector>

namespace quarl {

// One row per user playlist in library order: "listID" and "name". The rows are replaced only when
// a playlist was added, removed, renamed or moved, so the chips stay as they are through other
// changes of the library.
class PlaylistChipsModel : public quarl::RowsModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the playlist rows model owns its chips")

public:
    enum Role { ListIDRole = Qt::UserRole + 1, NameRole };

    explicit PlaylistChipsModel(QObject* parent = nullptr);

    const std::vector<PlaylistChip>& rows() const { return rowsOf<PlaylistChip>(); }
    void setRows(std::vector<PlaylistChip> rows) { replaceRows(std::move(rows)); }
};

} // namespace quarl
