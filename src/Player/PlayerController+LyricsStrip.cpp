// The controller's side of the play bar's lyrics strip and of the lyrics button: the current item's
// lyrics and whether the strip shows them.
#include "Player/PlayerController.h"

namespace quarl {

std::optional<Lyrics> PlayerController::lyrics() const {
    return lyricsControl_ ? lyricsControl_->lyrics() : std::nullopt;
}

bool PlayerController::hasLyrics() const {
    return lyrics().has_value();
}

bool PlayerController::showsLyricsStrip() const {
    if (!lyricsEnabled_ || !current() || isVideo()) {
        return false;
    }
    // The strip scrolls with time: plain lyrics have no place in it.
    const std::optional<Lyrics> shown = lyrics();
    return shown && shown->isSynced && !shown->lines.empty();
}

void PlayerController::toggleLyrics() {
    setLyricsEnabled(!lyricsEnabled_, false);
}

} // namespace quarl
