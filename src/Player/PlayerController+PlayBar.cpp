// The play bar's side of the controller: its reads of the queue in QML form and the equalizer
// button.
#include "Player/PlayerController.h"
#include "Player/Window/WindowControl.h"

#include "PlayerCore/ViewMath/PlayBar/PlayBarText.h"

namespace quarl {

QString PlayerController::repeatModeName() const {
    return QString::fromUtf8(toString(queue().repeatMode()).data());
}

bool PlayerController::shuffleOn() const {
    return queue().shuffle();
}

QString PlayerController::currentSubtitle() const {
    const MediaItem* item = current();
    if (!item) {
        return {};
    }
    return QString::fromStdString(PlayBarText::subtitle(item->knownArtist(), item->album));
}

void PlayerController::toggleEqualizerTab() {
    window_->selectTab(window_->tab() == MainTab::equalizer ? MainTab::nowPlaying : MainTab::equalizer);
}

} // namespace quarl
