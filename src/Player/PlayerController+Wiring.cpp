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
