// Escape exits: the one-step exit over the transient states in their fixed order, dropping a
// lifted card, leaving the video stage, and the on-screen chrome.
#include "Player/PlayerController.h"

#include <QPointer>

namespace quarl {

std::optional<ExitState> PlayerController::escapeOnce() {
    // The checks run in a fixed order; the first state found is left and named. The cover viewer,
    // the headphone-correction card's brand page, the pinned mini window and speech-to-text come
    // in their places once they exist.
    // Tag editor: closed, unless a save runs (it stays open and is still named).
    if (library_->tagEditorItemID()) {
        library_->closeTagEditor();
        return ExitState::tagEditor;
    }
    // Theme picker's reorder mode: ended.
    if (theme_->isReorderingThemes()) {
        theme_->endThemeReorder();
        return ExitState::themeReorder;
    }
    // Parameter card: closed.
    if (cards_->activeCard()) {
        cards_->setActiveCard(std::nullopt);
        return ExitState::paramCard;
    }
    // Keyboard-shortcuts panel: hidden.
    if (commands_.showShortcuts) {
        toggleShortcutsHelp();
        return ExitState::shortcuts;
    }
    // Play history: closed.
    if (history_->showPlayHistory()) {
        history_->closePlayHistory();
        return ExitState::playHistory;
    }
    // A playlist's name field: closed without renaming.
    if (library_->renamingPlaylistID()) {
        library_->cancelRenamePlaylist();
        return ExitState::playlistRename;
    }
    // A playlist row turned over to its properties: turned back.
    if (covers_->flippedRowID()) {
        covers_->closeProperties();
        return ExitState::properties;
    }
    // Seek-bar drag: dropped without seeking.
    if (isScrubbing_) {
        cancelScrub();
        return ExitState::scrubbing;
    }
    // Hold-to-scan: ended with its exact seek.
    if (scan_->scanDirection() != 0) {
        scan_->endScan();
        return ExitState::scanning;
    }
    // Lifted centre card: dropped.
    if (isLifted_) {
        setLifted(false);
        return ExitState::lifted;
    }
    // Full screen: the window's own toggle.
    if (commands_.windowFullScreen) {
        requestFullScreenToggle();
        return ExitState::fullScreen;
    }
    // Mini window: back to the normal window.
    if (commands_.isPinnedMini) {
        if (env_.window && env_.window->exists()) {
            togglePinnedMini();
        } else {
            setPinnedMini(false);
        }
        return ExitState::mini;
    }
    // Video stage of the playing video on the Now Playing tab.
    if (isVideo() && !videoStageDismissed_ && tab_ == MainTab::nowPlaying) {
        exitVideoStage();
        return ExitState::videoStage;
    }
    // Tabs: a shown user playlist goes back to the queue first, then the tab to Now Playing.
    if (tab_ == MainTab::equalizer) {
        setTab(MainTab::nowPlaying);
        return ExitState::equalizerTab;
    }
    if (tab_ == MainTab::playlist && library_->viewingPlaylistID()) {
        library_->viewPlaylist(QString());
        return ExitState::playlistBrowse;
    }
    if (tab_ == MainTab::playlist) {
        setTab(MainTab::nowPlaying);
        return ExitState::playlistTab;
    }
    // A-B loop: cleared.
    if (loop_->abA() || loop_->abB()) {
        loop_->clearABLoop();
        return ExitState::abLoop;
    }
    // Speed or pitch off normal: both reset.
    if (speed_ != 1.0 || audio_->pitchSemitones() != 0 || audio_->pitchCents() != 0) {
        audio_->resetSpeedPitch();
        return ExitState::speedPitch;
    }
    return std::nullopt;
}

void PlayerController::exitLift() {
    if (isLifted_) {
        setLifted(false);
    }
}

void PlayerController::exitVideoStage() {
    if (!isVideo() || videoStageDismissed_) {
        return;
    }
    if (commands_.windowFullScreen) {
        requestFullScreenToggle();
    }
    if (isPlaying_ && engine_) {
        engine_->setFlag(mpv::property::pause, true);
    }
    if (auto index = queue_.currentIndex(); index && *index != carousel_.centeredIndex()) {
        carousel_.jump(*index, true);
        emit carouselChanged();
        runCarousel();
    }
    assign(videoStageDismissed_, true, &PlayerController::videoStageDismissedChanged);
}

void PlayerController::showChrome() {
    assign(chromeVisible_, true, &PlayerController::chromeVisibleChanged);
}

void PlayerController::pokeChrome() {
    assign(chromeVisible_, true, &PlayerController::chromeVisibleChanged);
    cancelTask(chromeWork_);
    if (!isVideo() || !isPlaying_ || tab_ != MainTab::nowPlaying) {
        return;
    }
    QPointer<PlayerController> self(this);
    chromeWork_ = after(2.5, [self] {
        if (self && self->isVideo() && self->isPlaying_ && !self->isScrubbing_ &&
            !self->cards_->activeCard()) {
            self->assign(self->chromeVisible_, false, &PlayerController::chromeVisibleChanged);
        }
    });
}

} // namespace quarl
