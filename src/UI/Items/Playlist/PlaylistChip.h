#pragma once
// PlaylistChip: one user playlist as a chip of the playlist panel.

#include <QString>

namespace quarl {

struct PlaylistChip {
    QString listID;
    QString name;
    friend bool operator==(const PlaylistChip&, const PlaylistChip&) = default;
};

} // namespace quarl
