// How the concerns meet: the signal -> slot connections between the controller's concern objects,
// all made here once at start-up, so this file shows who reacts to whom.
#include "Player/PlayerController.h"
#include "Player/Online/SpeechControl.h"

namespace quarl {

void PlayerController::wireConcerns() {
    // ---- Transport: what follows the engine, the position and the current item ----

    // ---- Covers, viewer, cards and library ----
    // Cover palette: taken again when the system's dark setting changes.
    connect(theme_.get(), &ThemeControl::systemDarkChanged, covers_.get(),
            &CoverControl::updatePaletteForCurrent);
    // What a file's read tells the transport and the desktop: the current item's duration, and Now
    // Playing again when the current item's record or cover changed.
    connect(covers_.get(), &CoverControl::durationLearned, this, &PlayerController::learnDuration);
    connect(covers_.get(), &CoverControl::nowPlayingChanged, this, &PlayerController::pushNowPlaying);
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
    // Cards: the ones needing media wait for it; the chrome stays up while a card is open.
    connect(this, &PlayerController::hasMediaChanged, cards_.get(), [this] { cards_->setHasMedia(hasMedia()); });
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
    connect(history_.get(), &HistoryControl::playRequested, this,
            [this](int index) { play(index, std::nullopt); });
    connect(history_.get(), &HistoryControl::tabRequested, window_.get(), &WindowControl::setTab);
    // Lyrics strip: follows the switch, the current item and its details.
    connect(lyricsControl_.get(), &LyricsControl::lyricsEnabledChanged, lyricsControl_.get(),
            &LyricsControl::lyricsStripChanged);
    connect(this, &PlayerController::queueChanged, lyricsControl_.get(), &LyricsControl::lyricsStripChanged);
    connect(covers_.get(), &CoverControl::detailsChanged, lyricsControl_.get(), &LyricsControl::lyricsStripChanged);
    // Shown lyrics: taken again when the current item or its details change; the online lookup
    // waits for a known length, which the engine's duration gives.
    connect(this, &PlayerController::queueChanged, lyricsControl_.get(), &LyricsControl::refreshForCurrent);
    connect(this, &PlayerController::durationChanged, lyricsControl_.get(),
            [this] { lyricsControl_->setEngineDuration(duration()); });
    connect(covers_.get(), &CoverControl::detailsChanged, lyricsControl_.get(), &LyricsControl::refreshForCurrent);
    connect(lyricsControl_.get(), &LyricsControl::lyricsChanged, lyricsControl_.get(),
            &LyricsControl::lyricsStripChanged);
    // Recognised and downloaded lyrics are shown; subtitles given to the engine show in its track list.
    connect(speechControl_.get(), &SpeechControl::lyricsRecognised, lyricsControl_.get(), &LyricsControl::setLyrics);
    connect(subtitleControl_.get(), &SubtitleControl::lyricsDownloaded, lyricsControl_.get(),
            &LyricsControl::setLyrics);
    connect(speechControl_.get(), &SpeechControl::subtitlesAttached, this, &PlayerController::refreshTracksSoon);
    connect(subtitleControl_.get(), &SubtitleControl::subtitlesAttached, this, &PlayerController::refreshTracksSoon);

    // ---- Carousel, window, queue, loop and audio ----
}

} // namespace quarl
