// Tabs, parameter cards, card mode, the switch between the cards and full screen, and the
// shortcuts panel.
#include "Player/PlayerController.h"

namespace quarl {

void PlayerController::setActiveCard(std::optional<ParamCard> card) {
    const std::optional<ParamCard> before = commands_.activeCard;
    commands_.activeCard = card;
    // Every assignment counts, also of the same value: the card change runs each time.
    emit activeCardChanged();
    // A real change: the card mirror, the keyboard focus out of a closed card's text field and
    // the video's blur behind an open card.
    if (before != card) {
        updateCardOpen();
        if (before && env_.window && env_.window->exists() && env_.window->textFieldHasFocus()) {
            env_.window->clearFocus();
        }
        applyCardBlur();
    }
    // The chrome shows while a card is open and starts its hiding delay when none is.
    if (!card) {
        pokeChrome();
    } else {
        assign(chromeVisible_, true, &PlayerController::chromeVisibleChanged);
    }
}

void PlayerController::cardFlag(ParamCard card, bool on) {
    if (on) {
        setActiveCard(card);
    } else if (commands_.activeCard == card) {
        setActiveCard(std::nullopt);
    }
}

void PlayerController::selectTab(MainTab tab) {
    history_->hidePlayHistory();
    setActiveCard(std::nullopt);
    setTab(tab);
}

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
    const bool fullScreen = commands_.windowFullScreen;
    const bool video = isVideo();
    const bool cardsShowing = tab_ == MainTab::nowPlaying && !history_->showPlayHistory() && !fullScreen &&
                              (!video || videoStageDismissed_) && !isLifted_;
    if (cardsShowing) {
        // To full screen: the cards' extras closed, a video's stage entered and playing.
        setActiveCard(std::nullopt);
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
    setActiveCard(std::nullopt);
    library_->dropTagEditor();
    closeProperties();
    setLifted(false);
    setTab(MainTab::nowPlaying);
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
