// The controller's side of the play bar's lyrics strip and of the lyrics button: the current item's
// lyrics and whether the strip shows them.
#include "Player/PlayerController.h"

namespace quarl {

std::optional<Lyrics> PlayerController::lyrics() const {
    const MediaItem* item = current();
    if (!item) {
        return std::nullopt;
    }
    const MediaDetails* read = covers_->details(*item);
    if (!read) {
        return std::nullopt;
    }
    return read->lyrics;
}

bool PlayerController::hasLyrics() const {
    return lyrics().has_value();
}

bool PlayerController::showsLyricsStrip() const {
    if (!lyricsEnabled_ || !current() || isVideo()) {
        return false;
    }
    const std::optional<Lyrics> shown = lyrics();
    return shown && !shown->lines.empty();
}

void PlayerController::toggleLyrics() {
    setLyricsEnabled(!lyricsEnabled_, false);
}

} // namespace quarl
