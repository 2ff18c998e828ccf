// How the concerns meet: the signal -> slot connections between the controller's concern objects,
// all made here once at start-up, so this file shows who reacts to whom.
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
    // ---- Transport: what follows the engine, the position and the current item ----
    TransportControl* transport = transport_.get();
    // A new current item: its details and palette; unless the carousel itself cued it, the card
    // drops its lift and the carousel glides to it (not while the user drags the row).
    connect(transport, &TransportControl::itemBecameCurrent, covers_.get(),
            [this](int, const MediaItem& item, TransportControl::CurrentLoad) {
                covers_->ensureDetails(item);
                covers_->updatePaletteForCurrent();
            });
    connect(transport, &TransportControl::itemBecameCurrent, window_.get(),
            [this](int index, const MediaItem&, TransportControl::CurrentLoad load) {
                if (load == TransportControl::CurrentLoad::cue) {
                    return;
                }
                window_->setLifted(false);
                if (!carousel_->physics().isDragging()) {
                    carousel_->glideTo(index);
                }
            });
    // A started item: a video's stage comes back and its tab shows, the neighbours' covers are
    // fetched. The history notes every item that begins to play, started by hand or reached by
    // advancing.
    connect(transport, &TransportControl::itemStarted, window_.get(), [this](int, const MediaItem& item) {
        if (item.kind == MediaKind::video) {
            window_->showVideoStage();
        }
    });
    connect(transport, &TransportControl::itemStarted, covers_.get(),
            [this](int index, const MediaItem&) { covers_->prefetchAround(index); });
    connect(transport, &TransportControl::itemStarted, window_.get(), [this](int, const MediaItem& item) {
        if (item.kind == MediaKind::video && window_->tab() != MainTab::nowPlaying) {
            window_->setTab(MainTab::nowPlaying);
        }
    });
    connect(transport, &TransportControl::itemPlayed, history_.get(),
            [this](int, const MediaItem& item) { history_->notePlayed(item); });
    // The play command brings a dismissed video stage back; a skip past either end bumps the row.
    connect(transport, &TransportControl::playAsked, window_.get(), &WindowControl::enterVideoStage);
    connect(transport, &TransportControl::edgeReached, carousel_.get(), &CarouselControl::bumpEdge);
    // Covers wait while the carousel moves; at rest the cards around the centre come first.
    connect(carousel_.get(), &CarouselControl::movingChanged, covers_.get(), [this] {
        covers_->setCarouselMoving(carousel_->isMoving(), carousel_->physics().centeredIndex());
    });
    // A loaded file: the A-B loop, its seam and the sections belonged to the previous one; the
    // subtitles saved for a video are attached.
    connect(transport, &TransportControl::fileLoaded, loop_.get(), &LoopControl::fileChanged);
    connect(transport, &TransportControl::fileLoaded, subtitleControl_.get(), &SubtitleControl::attachSaved);
    // A network item found to be a video shows on the Now Playing tab.
    connect(transport, &TransportControl::promotedToVideo, window_.get(),
            [this] { window_->setTab(MainTab::nowPlaying); });
    // The window's controls: a video that starts playing hides them after a while, pointer moved or
    // not; a pause shows them.
    connect(transport, &TransportControl::pauseReported, window_.get(), [this](bool playing) {
        if (!playing) {
            window_->showChrome();
        } else if (isVideo()) {
            window_->pokeChrome();
        }
    });
    connect(transport, &TransportControl::videoAspectReported, window_.get(), &WindowControl::setVideoAspect);
    // A hold-to-scan step over a video counts as activity for its controls.
    connect(scan_.get(), &ScanControl::scanMoved, window_.get(), [this] {
        if (isVideo()) {
            window_->pokeChrome();
        }
    });
    // The parameter cards that need media follow whether media was started.
    connect(transport, &TransportControl::hasMediaChanged, cards_.get(),
            [this] { cards_->setHasMedia(transport_->hasMedia()); });
    // What the session holds changed (resume positions, volume, the current item, the play order).
    connect(transport, &TransportControl::saveRequested, this, &PlayerController::scheduleSave);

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
    // The properties of a row that is not queued are looked up in the playlist shown.
    connect(library_.get(), &LibraryControl::viewingPlaylistIDChanged, covers_.get(),
            [this] { covers_->setShownPlaylist(library_->viewingPlaylistID()); });
    // Playing a user playlist makes the queue its copy; the library asks for the session's save
    // after that and after a tag edit was read back.
    connect(library_.get(), &LibraryControl::playRequested, queueing_.get(), &QueueControl::playAsQueue);
    connect(library_.get(), &LibraryControl::saveRequested, this, &PlayerController::scheduleSave);
    // Cards: the chrome stays up while a card is open.
    connect(cards_.get(), &CardControl::showChromeRequested, window_.get(), &WindowControl::showChrome);
    connect(cards_.get(), &CardControl::pokeChromeRequested, window_.get(), &WindowControl::pokeChrome);
    // Viewer: the cover it hides is the carousel's; the open viewer follows the current item; what
    // covers the carousel closes as it opens, and as a song's full screen brings it.
    connect(carousel_.get(), &CarouselControl::sourceHiddenKeyChanged, viewer_.get(),
            &ViewerControl::hiddenKeyChanged);
    connect(this, &PlayerController::queueChanged, viewer_.get(), &ViewerControl::followQueue);
    connect(viewer_.get(), &ViewerControl::aboutToOpen, cards_.get(), &CardControl::closeOpenCard);
    connect(viewer_.get(), &ViewerControl::takingFullScreen, history_.get(), [history = history_.get()] {
        if (history->showPlayHistory()) {
            history->closePlayHistory();
        }
    });
    connect(viewer_.get(), &ViewerControl::takingFullScreen, cards_.get(), &CardControl::closeOpenCard);
    connect(viewer_.get(), &ViewerControl::takingFullScreen, library_.get(), &LibraryControl::closeTagEditor);

    // ---- History and the online features ----
    // History: an entry is opened by the queue, replayed by the transport, its panel's tab shown by
    // the window.
    connect(history_.get(), &HistoryControl::openFilesRequested, queueing_.get(),
            [this](const std::vector<Url>& urls) { queueing_->openListed(urls, true); });
    connect(history_.get(), &HistoryControl::openRemoteRequested, queueing_.get(),
            [this](const Url& url) { queueing_->openRemote(url, true); });
    connect(history_.get(), &HistoryControl::playRequested, transport,
            [transport](int index) { transport->play(index, std::nullopt); });
    connect(history_.get(), &HistoryControl::tabRequested, window_.get(), &WindowControl::setTab);
    // Lyrics strip: follows the switch, the current item and its details.
    connect(lyricsControl_.get(), &LyricsControl::lyricsEnabledChanged, lyricsControl_.get(),
            &LyricsControl::lyricsStripChanged);
    connect(this, &PlayerController::queueChanged, lyricsControl_.get(), &LyricsControl::lyricsStripChanged);
    connect(covers_.get(), &CoverControl::detailsChanged, lyricsControl_.get(), &LyricsControl::lyricsStripChanged);
    // Shown lyrics: taken again when the current item or its details change; the online lookup
    // waits for a known length, which the engine's duration gives.
    connect(this, &PlayerController::queueChanged, lyricsControl_.get(), &LyricsControl::refreshForCurrent);
    connect(transport, &TransportControl::durationChanged, lyricsControl_.get(),
            [this] { lyricsControl_->setEngineDuration(transport_->duration()); });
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
    connect(carousel_.get(), &CarouselControl::coverViewerRequested, viewer_.get(),
            [viewer = viewer_.get()](const CoverViewerRequest& request) {
                viewer->openCoverViewer(request.source, request.index,
                                        request.source == ViewerSource::carousel ? request.fromRect : std::nullopt,
                                        request.enterFullScreen);
            });
    connect(window_.get(), &WindowControl::songFullScreenRequested, viewer_.get(), [viewer = viewer_.get()] {
        viewer->openCoverViewer(ViewerSource::carousel, std::nullopt, std::nullopt, true);
    });
    connect(window_.get(), &WindowControl::viewerFullScreenToggleRequested, viewer_.get(),
            &ViewerControl::viewerToggleFullScreen);
    connect(viewer_.get(), &ViewerControl::isOpenChanged, window_.get(),
            [this] { window_->setCoverViewerOpen(viewer_->isOpen()); });
    connect(window_.get(), &WindowControl::windowFullScreenChanged, viewer_.get(),
            [this] { viewer_->windowFullScreenChanged(window_->windowFullScreen()); });
    // Back to the cards, the carousel faces the current item.
    connect(window_.get(), &WindowControl::cardsShownAgain, carousel_.get(), &CarouselControl::faceCurrent);
    // A device picked moments before the item failed to play is undone and the item plays again.
    connect(transport, &TransportControl::deviceSwitchFailed, audio_.get(), &AudioControl::recoverFromDeviceFailure);
    connect(transport, &TransportControl::soundOutputFailed, audio_.get(), &AudioControl::soundOutputFailed);
    // The queue's edits and the equalizer are saved with the session.
    connect(queueing_.get(), &QueueControl::saveRequested, this, &PlayerController::scheduleSave);
    connect(audio_.get(), &AudioControl::saveRequested, this, &PlayerController::scheduleSave);
}

} // namespace quarl
