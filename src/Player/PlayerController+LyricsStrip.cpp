// The controller's side of the play bar's lyrics strip and of the lyrics button.
#include "Player/PlayerController.h"

namespace quarl {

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
