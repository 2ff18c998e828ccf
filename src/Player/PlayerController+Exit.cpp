// Escape exits: the one-step exit over the transient states in their fixed order.
#include "Player/PlayerController.h"
#include "Player/Audio/AudioControl.h"
#include "Player/Cards/CardControl.h"
#include "Player/Carousel/CarouselControl.h"
#include "Player/Covers/CoverControl.h"
#include "Player/History/HistoryControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Library/LibraryControl.h"
#include "Player/Loop/LoopControl.h"
#include "Player/Theme/ThemeControl.h"
#include "Player/Transport/ScanControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Viewer/ViewerControl.h"
#include "Player/Window/WindowControl.h"
#include "Player/Online/SpeechControl.h"

namespace quarl {

std::optional<ExitState> PlayerController::escapeOnce() {
    // The checks run in a fixed order; the first state found is left and named. The pinned mini
    // window comes in its place once it exists.
    // Cover viewer: zoomed back to the fit, else closed (leaving its full screen first).
    if (viewer_->isOpen()) {
        viewer_->viewerEscape();
        return ExitState::coverViewer;
    }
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
    // Headphone-correction card: an open brand's model list goes back to the brands first.
    if (audio_->autoEqBrandOpen()) {
        audio_->closeAutoEqBrand();
        return ExitState::autoEqBrand;
    }
    // Parameter card: closed.
    if (cards_->activeCard()) {
        cards_->setActiveCard(std::nullopt);
        return ExitState::paramCard;
    }
    // Keyboard-shortcuts panel: hidden.
    if (window_->showShortcuts()) {
        window_->toggleShortcutsHelp();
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
    if (transport_->isScrubbing()) {
        transport_->cancelScrub();
        return ExitState::scrubbing;
    }
    // Hold-to-scan: ended with its exact seek.
    if (scan_->scanDirection() != 0) {
        scan_->endScan();
        return ExitState::scanning;
    }
    // Lifted centre card: dropped.
    if (carousel_->isLifted()) {
        carousel_->setLifted(false);
        return ExitState::lifted;
    }
    // Full screen: the window's own toggle. The window's own state is asked, not the mirror the
    // window manager's answer updates: a key pressed right after full screen was asked for finds
    // the mirror not yet set, and would leave the stage beneath instead.
    if (window_->windowIsFullScreen()) {
        window_->requestFullScreenToggle();
        return ExitState::fullScreen;
    }
    // Mini window: back to the normal window.
    if (window_->isPinnedMini()) {
        if (window_->hasWindow()) {
            window_->togglePinnedMini();
        } else {
            window_->setPinnedMini(false);
        }
        return ExitState::mini;
    }
    // Video stage of the playing video on the Now Playing tab.
    if (isVideo() && !window_->videoStageDismissed() && window_->tab() == MainTab::nowPlaying) {
        window_->exitVideoStage();
        return ExitState::videoStage;
    }
    // Tabs: a shown user playlist goes back to the queue first, then the tab to Now Playing.
    if (window_->tab() == MainTab::equalizer) {
        window_->setTab(MainTab::nowPlaying);
        return ExitState::equalizerTab;
    }
    if (window_->tab() == MainTab::playlist && library_->viewingPlaylistID()) {
        library_->viewPlaylist(QString());
        return ExitState::playlistBrowse;
    }
    if (window_->tab() == MainTab::playlist) {
        window_->setTab(MainTab::nowPlaying);
        return ExitState::playlistTab;
    }
    // Speech to text: the running job is cancelled (its end says so too).
    if (speechControl_->asrRunning()) {
        speechControl_->cancelRecognition();
        hud_->show("xmark.circle", "已取消识别字幕");
        return ExitState::asr;
    }
    // A-B loop: cleared.
    if (loop_->abA() || loop_->abB()) {
        loop_->clearABLoop();
        return ExitState::abLoop;
    }
    // Speed or pitch off normal: both reset.
    if (transport_->speed() != 1.0 || audio_->pitchSemitones() != 0 || audio_->pitchCents() != 0) {
        audio_->resetSpeedPitch();
        return ExitState::speedPitch;
    }
    return std::nullopt;
}

} // namespace quarl
