// Tabs, card mode, the switch between the cards and full screen, and the shortcuts panel.
#include "Player/PlayerController.h"

namespace quarl {

// Changing tabs also closes the play history and drops the active card, so neither stays open over
// the tab that setTab then shows.
void PlayerController::selectTab(MainTab tab) {
    history_->hidePlayHistory();
    cards_->setActiveCard(std::nullopt);
    setTab(tab);
}

// A video counts as cards only once its stage has been dismissed; audio skips that test. The
// result is computed on each call and not stored, so a change to an input has to be announced
// through cardModeInputsChanged.
bool PlayerController::inCardMode() const {
    return tab_ == MainTab::nowPlaying && !history_->showPlayHistory() && (!isVideo() || videoStageDismissed_) &&
           !commands_.windowFullScreen && !isLifted_;
}

void PlayerController::setWindowFullScreen(bool fullScreen) {
    if (assign(commands_.windowFullScreen, fullScreen, &PlayerController::cardModeInputsChanged)) {
        emit windowFullScreenChanged();
    }
}

void PlayerController::toggleCardOrFullscreen() {
    if (queue_.isEmpty()) {
        return;
    }
    // Both values are read before any step below, because the stage and full-screen calls can
    // change the state they come from.
    const bool fullScreen = commands_.windowFullScreen;
    const bool video = isVideo();
    const bool cardsShowing = tab_ == MainTab::nowPlaying && !history_->showPlayHistory() && !fullScreen &&
                              (!video || videoStageDismissed_) && !isLifted_;
    if (cardsShowing) {
        // To full screen: the cards' extras closed, a video's stage entered and playing.
        cards_->setActiveCard(std::nullopt);
        library_->dropTagEditor();
        setLifted(false);
        if (video) {
            enterVideoStage();
            if (!isPlaying_) {
                play();
            }
        }
        toggleFullScreen();
        return;
    }
    // Back to the cards.
    history_->hidePlayHistory();
    cards_->setActiveCard(std::nullopt);
    library_->dropTagEditor();
    covers_->closeProperties();
    setLifted(false);
    setTab(MainTab::nowPlaying);
    // A video whose stage is still up leaves through exitVideoStage, even from full screen;
    // toggleFullScreen runs only in the other case.
    if (video && !videoStageDismissed_) {
        exitVideoStage();
    } else if (fullScreen) {
        toggleFullScreen();
    }
    if (auto index = queue_.currentIndex(); index && carousel_.centeredIndex() != *index) {
        steerCarouselToCurrent();
    }
}

void PlayerController::toggleShortcutsHelp() {
    commands_.showShortcuts = !commands_.showShortcuts;
    emit showShortcutsChanged();
}

} // namespace quarl
