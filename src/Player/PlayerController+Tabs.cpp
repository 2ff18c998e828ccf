// Tabs, parameter cards, card mode, the switch between the cards and full screen, and the
// shortcuts panel.
#include "Player/PlayerController.h"

namespace quarl {

void PlayerController::setActiveCard(std::optional<ParamCard> card) {
    commands_.activeCard = card;
    // Every assignment counts, also of the same value: the card change runs each time.
    emit activeCardChanged();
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
    assign(commands_.showPlayHistory, false, &PlayerController::showPlayHistoryChanged);
    setActiveCard(std::nullopt);
    setTab(tab);
}

bool PlayerController::inCardMode() const {
    return tab_ == MainTab::nowPlaying && !commands_.showPlayHistory && (!isVideo() || videoStageDismissed_) &&
           !commands_.windowFullScreen && !isLifted_;
}

void PlayerController::setWindowFullScreen(bool fullScreen) {
    assign(commands_.windowFullScreen, fullScreen, &PlayerController::cardModeInputsChanged);
}

void PlayerController::toggleCardOrFullscreen() {
    if (queue_.isEmpty()) {
        return;
    }
    const bool fullScreen = commands_.windowFullScreen;
    const bool video = isVideo();
    const bool cardsShowing = tab_ == MainTab::nowPlaying && !commands_.showPlayHistory && !fullScreen &&
                              (!video || videoStageDismissed_) && !isLifted_;
    if (cardsShowing) {
        // To full screen: the cards' extras closed, a video's stage entered and playing.
        setActiveCard(std::nullopt);
        commands_.tagEditorItemID.reset();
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
    assign(commands_.showPlayHistory, false, &PlayerController::showPlayHistoryChanged);
    setActiveCard(std::nullopt);
    commands_.tagEditorItemID.reset();
    commands_.flippedRowID.reset();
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
