// How the concerns meet: the signal -> slot connections between the controller's concern objects,
// all made here once at start-up, so this file shows who reacts to whom.
#include "Player/PlayerController.h"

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
    // fetched and the history notes it.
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
    connect(transport, &TransportControl::itemStarted, history_.get(),
            [this](int, const MediaItem& item) { history_->notePlayed(item); });
    // The play command brings a dismissed video stage back; a skip past either end bumps the row.
    connect(transport, &TransportControl::playAsked, window_.get(), &WindowControl::enterVideoStage);
    connect(transport, &TransportControl::edgeReached, carousel_.get(), &CarouselControl::bumpEdge);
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
    connect(transport, &TransportControl::hasMediaChanged, cards_.get(), &CardControl::updateCardOpen);
    // What the session holds changed (resume positions, volume, the current item, the play order).
    connect(transport, &TransportControl::saveRequested, this, &PlayerController::scheduleSave);

    // ---- Covers, viewer, cards and library ----
    // Cover palette: taken again when the system's dark setting changes.
    connect(theme_.get(), &ThemeControl::systemDarkChanged, covers_.get(),
            &CoverControl::updatePaletteForCurrent);

    // ---- History and the online features ----
    // Lyrics strip: follows the switch, the current item and its details.
    connect(lyricsControl_.get(), &LyricsControl::lyricsEnabledChanged, lyricsControl_.get(),
            &LyricsControl::lyricsStripChanged);
    connect(this, &PlayerController::queueChanged, lyricsControl_.get(), &LyricsControl::lyricsStripChanged);
    connect(covers_.get(), &CoverControl::detailsChanged, lyricsControl_.get(), &LyricsControl::lyricsStripChanged);
    // Shown lyrics: taken again when the current item or its details change; the online lookup
    // waits for a known length.
    connect(this, &PlayerController::queueChanged, lyricsControl_.get(), &LyricsControl::refreshForCurrent);
    connect(transport_.get(), &TransportControl::durationChanged, lyricsControl_.get(),
            &LyricsControl::refreshForCurrent);
    connect(covers_.get(), &CoverControl::detailsChanged, lyricsControl_.get(), &LyricsControl::refreshForCurrent);
    connect(lyricsControl_.get(), &LyricsControl::lyricsChanged, lyricsControl_.get(),
            &LyricsControl::lyricsStripChanged);

    // ---- Carousel, window, queue, loop and audio ----
}

} // namespace quarl
