// How the concerns meet: the signal -> slot connections between the controller's concern objects,
// all made here once at start-up, and the rules they run, so this file shows who reacts to whom.
#include "Player/PlayerController.h"
#include "Player/Audio/AudioControl.h"
#include "Player/Cards/CardControl.h"
#include "Player/Carousel/CarouselControl.h"
#include "Player/Covers/CoverControl.h"
#include "Player/History/HistoryControl.h"
#include "Player/Library/LibraryControl.h"
#include "Player/Loop/LoopControl.h"
#include "Player/Online/LyricsControl.h"
#include "Player/Online/SubtitleControl.h"
#include "Player/Queue/QueueControl.h"
#include "Player/Theme/ThemeControl.h"
#include "Player/Transport/ScanControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Viewer/ViewerControl.h"
#include "Player/Window/WindowControl.h"
#include "Player/Online/SpeechControl.h"

namespace quarl {

void PlayerController::wireConcerns() {
    TransportControl* transport = transport_.get();
    CarouselControl* carousel = carousel_.get();
    WindowControl* window = window_.get();
    QueueControl* queueing = queueing_.get();
    HistoryControl* history = history_.get();
    ViewerControl* viewer = viewer_.get();

    // ---- Transport: what follows the engine, the position and the current item ----
    connect(transport, &TransportControl::itemBecameCurrent, this, &PlayerController::readCurrentDetails);
    connect(transport, &TransportControl::itemBecameCurrent, this, &PlayerController::followNewCurrent);
    // A started item: a video's stage comes back and its tab shows, the neighbours' covers are
    // fetched. The history notes every item that begins to play, started by hand or reached by
    // advancing.
    connect(transport, &TransportControl::itemStarted, this, &PlayerController::showStartedVideoStage);
    connect(transport, &TransportControl::itemStarted, covers_.get(), &CoverControl::prefetchAround);
    connect(transport, &TransportControl::itemStarted, this, &PlayerController::showStartedVideoTab);
    connect(transport, &TransportControl::itemPlayed, this, &PlayerController::notePlayedInHistory);
    // The play command brings a dismissed video stage back; a skip past either end bumps the row.
    connect(transport, &TransportControl::playAsked, window, &WindowControl::enterVideoStage);
    connect(transport, &TransportControl::edgeReached, carousel, &CarouselControl::bumpEdge);
    // The queue's background reads and the covers wait while the carousel moves.
    connect(carousel, &CarouselControl::movingChanged, this, &PlayerController::holdQueueReadsWhileMoving);
    connect(carousel, &CarouselControl::movingChanged, this, &PlayerController::holdCoversWhileMoving);
    // A loaded file: the A-B loop, its seam and the sections belonged to the previous one; the
    // subtitles saved for a video are attached.
    connect(transport, &TransportControl::fileLoaded, loop_.get(), &LoopControl::fileChanged);
    connect(transport, &TransportControl::fileLoaded, subtitleControl_.get(), &SubtitleControl::attachSaved);
    connect(transport, &TransportControl::promotedToVideo, this, &PlayerController::showNowPlayingTab);
    connect(transport, &TransportControl::pauseReported, this, &PlayerController::chromeFollowsPause);
    connect(transport, &TransportControl::videoAspectReported, window, &WindowControl::setVideoAspect);
    connect(scan_.get(), &ScanControl::scanMoved, this, &PlayerController::pokeChromeOverVideo);
    connect(transport, &TransportControl::hasMediaChanged, this, &PlayerController::cardsFollowMedia);
    // What the session holds changed (resume positions, volume, the current item, the play order).
    connect(transport, &TransportControl::saveRequested, this, &PlayerController::scheduleSave);

    // ---- Queue: what follows its edits ----
    // The carousel follows the rows; new items settle (carousel, details, playback); what was
    // opened by hand goes to the recent list; locating the current row brings it into view.
    connect(queueing, &QueueControl::rowsEdited, carousel, &CarouselControl::followRows);
    connect(queueing, &QueueControl::itemsArrived, this, &PlayerController::settleArrivedItems);
    connect(queueing, &QueueControl::recentOpened, history, &HistoryControl::noteRecent);
    connect(queueing, &QueueControl::locatingCurrent, this, &PlayerController::bringCurrentIntoView);

    // ---- Covers, viewer, cards and library ----
    // Cover palette: taken again when the system's dark setting changes.
    connect(theme_.get(), &ThemeControl::systemDarkChanged, covers_.get(),
            &CoverControl::updatePaletteForCurrent);
    // What a file's read tells the transport and the desktop: the current item's duration, and Now
    // Playing again when the current item's record or cover changed.
    connect(covers_.get(), &CoverControl::durationLearned, transport, &TransportControl::learnDuration);
    connect(covers_.get(), &CoverControl::nowPlayingChanged, transport, &TransportControl::pushNowPlaying);
    // Clearing the online caches forgets the lyrics found online too.
    connect(covers_.get(), &CoverControl::onlineCacheCleared, lyricsControl_.get(),
            &LyricsControl::clearOnlineLyrics);
    connect(library_.get(), &LibraryControl::viewingPlaylistIDChanged, this,
            &PlayerController::showPlaylistForProperties);
    // Playing a user playlist makes the queue its copy; the library asks for the session's save
    // after that and after a tag edit was read back.
    connect(library_.get(), &LibraryControl::playRequested, queueing, &QueueControl::playAsQueue);
    connect(library_.get(), &LibraryControl::saveRequested, this, &PlayerController::scheduleSave);
    // Cards: the chrome stays up while a card is open.
    connect(cards_.get(), &CardControl::showChromeRequested, window, &WindowControl::showChrome);
    connect(cards_.get(), &CardControl::pokeChromeRequested, window, &WindowControl::pokeChrome);
    // Viewer: the cover it hides is the carousel's; the open viewer follows the current item; what
    // covers the carousel closes as it opens, and as a song's full screen brings it.
    connect(carousel, &CarouselControl::sourceHiddenKeyChanged, viewer, &ViewerControl::hiddenKeyChanged);
    connect(this, &PlayerController::queueChanged, viewer, &ViewerControl::followQueue);
    connect(viewer, &ViewerControl::aboutToOpen, cards_.get(), &CardControl::closeOpenCard);
    connect(viewer, &ViewerControl::takingFullScreen, this, &PlayerController::closePlayHistoryForFullScreen);
    connect(viewer, &ViewerControl::takingFullScreen, cards_.get(), &CardControl::closeOpenCard);
    connect(viewer, &ViewerControl::takingFullScreen, library_.get(), &LibraryControl::closeTagEditor);
    // Window: what covers the cards closes as a tab is chosen, as the cards go to full screen and
    // as they come back; card mode counts the play history as covering them.
    connect(window, &WindowControl::tabChoiceClosesCovers, this, &PlayerController::closeHistoryAndCard);
    connect(window, &WindowControl::fullScreenClosesCardExtras, this,
            &PlayerController::closeCardAndTagEditor);
    connect(window, &WindowControl::cardsReturnCloseCovers, this, &PlayerController::closeWhatCoversTheCards);
    connect(history, &HistoryControl::showPlayHistoryChanged, this,
            &PlayerController::windowFollowsPlayHistory);
    windowFollowsPlayHistory();

    // ---- History and the online features ----
    // History: an entry is opened by the queue, replayed by the transport, its panel's tab shown by
    // the window.
    connect(history, &HistoryControl::openFilesRequested, this, &PlayerController::openRecentFiles);
    connect(history, &HistoryControl::openRemoteRequested, this, &PlayerController::openRecentAddress);
    connect(history, &HistoryControl::playRequested, this, &PlayerController::replayFromHistory);
    connect(history, &HistoryControl::tabRequested, window, &WindowControl::setTab);
    // Lyrics strip: follows the switch, the current item and its details.
    connect(lyricsControl_.get(), &LyricsControl::lyricsEnabledChanged, lyricsControl_.get(),
            &LyricsControl::lyricsStripChanged);
    connect(this, &PlayerController::queueChanged, lyricsControl_.get(), &LyricsControl::lyricsStripChanged);
    connect(covers_.get(), &CoverControl::detailsChanged, lyricsControl_.get(), &LyricsControl::lyricsStripChanged);
    // Shown lyrics: taken again when the current item or its details change; the online lookup
    // waits for a known length, which the engine's duration gives.
    connect(this, &PlayerController::queueChanged, lyricsControl_.get(), &LyricsControl::refreshForCurrent);
    connect(transport, &TransportControl::durationChanged, this, &PlayerController::lyricsTakeDuration);
    connect(covers_.get(), &CoverControl::detailsChanged, lyricsControl_.get(), &LyricsControl::refreshForCurrent);
    connect(lyricsControl_.get(), &LyricsControl::lyricsChanged, lyricsControl_.get(),
            &LyricsControl::lyricsStripChanged);
    // Recognised and downloaded lyrics are shown; subtitles given to the engine show in its track list.
    connect(speechControl_.get(), &SpeechControl::lyricsRecognised, lyricsControl_.get(), &LyricsControl::setLyrics);
    connect(subtitleControl_.get(), &SubtitleControl::lyricsDownloaded, lyricsControl_.get(),
            &LyricsControl::setLyrics);
    connect(speechControl_.get(), &SpeechControl::subtitlesAttached, transport, &TransportControl::refreshTracksSoon);
    connect(subtitleControl_.get(), &SubtitleControl::subtitlesAttached, transport,
            &TransportControl::refreshTracksSoon);

    // ---- Carousel, window, queue and audio ----
    // The carousel's double click and the window's song full screen open the cover viewer; the
    // viewer takes the full-screen toggle while it is open and follows the window's full screen.
    connect(carousel, &CarouselControl::coverViewerRequested, this, &PlayerController::openRequestedViewer);
    connect(window, &WindowControl::songFullScreenRequested, this,
            &PlayerController::openViewerForSongFullScreen);
    connect(window, &WindowControl::viewerFullScreenToggleRequested, viewer,
            &ViewerControl::viewerToggleFullScreen);
    connect(viewer, &ViewerControl::isOpenChanged, this, &PlayerController::cardsFollowViewer);
    connect(window, &WindowControl::windowFullScreenChanged, this,
            &PlayerController::viewerFollowsFullScreen);
    // Back to the cards, the carousel faces the current item; a tap on the centred video card
    // shows its stage, whose blank clicks then wait out the rest of that double click.
    connect(window, &WindowControl::cardsShownAgain, carousel, &CarouselControl::faceCurrent);
    connect(carousel, &CarouselControl::videoStageRequested, window, &WindowControl::enterVideoStage);
    connect(carousel, &CarouselControl::videoCardClicked, window, &WindowControl::ignoreBlankClicksUntil);
    // A device picked moments before the item failed to play is undone and the item plays again.
    connect(transport, &TransportControl::deviceSwitchFailed, audio_.get(), &AudioControl::recoverFromDeviceFailure);
    connect(transport, &TransportControl::soundOutputFailed, audio_.get(), &AudioControl::soundOutputFailed);
    // The queue's edits and the equalizer are saved with the session.
    connect(queueing, &QueueControl::saveRequested, this, &PlayerController::scheduleSave);
    connect(audio_.get(), &AudioControl::saveRequested, this, &PlayerController::scheduleSave);
}

// ---- The rules ----

// A new current item: its details are read and its palette taken.
void PlayerController::readCurrentDetails(int, const MediaItem& item) {
    covers_->ensureDetails(item);
    covers_->updatePaletteForCurrent();
}

// Unless the carousel cued it, a new current item drops the lift and the row glides to it (not mid-drag).
void PlayerController::followNewCurrent(int index, const MediaItem&, CurrentLoad load) {
    if (load == CurrentLoad::cue) {
        return;
    }
    carousel_->setLifted(false);
    if (!carousel_->physics().isDragging()) {
        carousel_->glideTo(index);
    }
}

// A started video's stage comes back.
void PlayerController::showStartedVideoStage(int, const MediaItem& item) {
    if (item.kind == MediaKind::video) {
        window_->showVideoStage();
    }
}

// A started video shows on the Now Playing tab.
void PlayerController::showStartedVideoTab(int, const MediaItem& item) {
    if (item.kind == MediaKind::video && window_->tab() != MainTab::nowPlaying) {
        window_->setTab(MainTab::nowPlaying);
    }
}

// The history notes every item that begins to play.
void PlayerController::notePlayedInHistory(int, const MediaItem& item) {
    history_->notePlayed(item);
}

// The queue's files are neither read nor applied while the carousel moves.
void PlayerController::holdQueueReadsWhileMoving() {
    queueing_->holdReads(carousel_->isMoving());
}

// Covers wait while the carousel moves; at rest the cards around the centre come first.
void PlayerController::holdCoversWhileMoving() {
    covers_->setCarouselMoving(carousel_->isMoving(), carousel_->physics().centeredIndex());
}

// A network item found to be a video shows on the Now Playing tab.
void PlayerController::showNowPlayingTab() {
    window_->setTab(MainTab::nowPlaying);
}

// A pause shows the window's controls; a video that starts playing hides them after a while.
void PlayerController::chromeFollowsPause(bool playing) {
    if (!playing) {
        window_->showChrome();
    } else if (isVideo()) {
        window_->pokeChrome();
    }
}

// A hold-to-scan step over a video counts as activity for its controls.
void PlayerController::pokeChromeOverVideo() {
    if (isVideo()) {
        window_->pokeChrome();
    }
}

// The parameter cards that need media follow whether media was started.
void PlayerController::cardsFollowMedia() {
    cards_->setHasMedia(transport_->hasMedia());
}

// New items in the queue: the carousel follows, their details are read, then one plays or the look-ahead.
void PlayerController::settleArrivedItems(const std::vector<MediaItem>& detailsFirst,
                                          std::optional<int> start, std::optional<double> from, bool steers) {
    carousel_->followRows(steers);
    for (const MediaItem& item : detailsFirst) {
        covers_->ensureDetails(item);
    }
    if (start) {
        transport_->play(*start, from);
    } else {
        transport_->refreshLookahead();
    }
}

// Locating the current row: the playlist's tab instead of the equalizer's, on Now Playing its card.
void PlayerController::bringCurrentIntoView() {
    if (window_->tab() == MainTab::equalizer) {
        window_->setTab(MainTab::playlist);
    }
    if (window_->tab() == MainTab::nowPlaying) {
        carousel_->steerToCurrent();
    }
}

// The properties of a row that is not queued are looked up in the playlist shown.
void PlayerController::showPlaylistForProperties() {
    covers_->setShownPlaylist(library_->viewingPlaylistID());
}

// A song's full screen closes the play history panel.
void PlayerController::closePlayHistoryForFullScreen() {
    if (history_->showPlayHistory()) {
        history_->closePlayHistory();
    }
}

// A tab chosen: the play history and an open card close.
void PlayerController::closeHistoryAndCard() {
    history_->hidePlayHistory();
    cards_->setActiveCard(std::nullopt);
}

// From the cards to full screen: an open card and the tag editor close.
void PlayerController::closeCardAndTagEditor() {
    cards_->setActiveCard(std::nullopt);
    library_->dropTagEditor();
}

// Back to the cards: the play history, an open card, the tag editor and the properties sheet close.
void PlayerController::closeWhatCoversTheCards() {
    history_->hidePlayHistory();
    cards_->setActiveCard(std::nullopt);
    library_->dropTagEditor();
    covers_->closeProperties();
}

// The window counts the shown play history as covering the cards.
void PlayerController::windowFollowsPlayHistory() {
    window_->setPlayHistoryShown(history_->showPlayHistory());
}

// A history entry's files are opened and play.
void PlayerController::openRecentFiles(const std::vector<Url>& urls) {
    queueing_->openListed(urls, true);
}

// A history entry's address is opened and plays.
void PlayerController::openRecentAddress(const Url& url) {
    queueing_->openRemote(url, true);
}

// A played entry of the history plays again from its queue row.
void PlayerController::replayFromHistory(int index) {
    transport_->play(index, std::nullopt);
}

// The online lyrics lookup learns the engine's duration.
void PlayerController::lyricsTakeDuration() {
    lyricsControl_->setEngineDuration(transport_->duration());
}

// The carousel's double click opens the cover viewer as it asked (a rect only from the carousel).
void PlayerController::openRequestedViewer(const CoverViewerRequest& request) {
    viewer_->openCoverViewer(request.source, request.index,
                             request.source == ViewerSource::carousel ? request.fromRect : std::nullopt,
                             request.enterFullScreen);
}

// A song going full screen opens the cover viewer in full screen.
void PlayerController::openViewerForSongFullScreen() {
    viewer_->openCoverViewer(ViewerSource::carousel, std::nullopt, std::nullopt, true);
}

// The open viewer covers the cards (and takes the full-screen toggle).
void PlayerController::cardsFollowViewer() {
    carousel_->setCoverViewerOpen(viewer_->isOpen());
}

// The viewer follows the window's full screen.
void PlayerController::viewerFollowsFullScreen() {
    viewer_->windowFullScreenChanged(window_->windowFullScreen());
}

} // namespace quarl
