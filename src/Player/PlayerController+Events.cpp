// Engine events, the position clock, the gapless look-ahead, the display-awake rule and the
// Now Playing information.
#include "Player/PlayerController.h"

#include "Engine/MPVObservedProperty.h"
#include "Media/OpenableFile.h"
#include "System/Desktop/DisplayAwake.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace quarl {

namespace {

// A value read as a number: a double, or an integer taken as a double.
std::optional<double> numberOf(const PlaybackEngine::PropertyValue& value) {
    if (auto d = value.asDouble()) {
        return d;
    }
    if (auto i = value.asInt()) {
        return static_cast<double>(*i);
    }
    return std::nullopt;
}

} // namespace

void PlayerController::handle(const PlaybackEngine::Event& event) {
    switch (event.kind) {
    case MPVEvent::Kind::fileLoaded:
        handleFileLoaded(event.path());
        break;
    case MPVEvent::Kind::endFile:
        if (event.reason() == mpv::endFileReason::eof) {
            reachedEnd_ = true;
        } else if (event.reason() == mpv::endFileReason::error && !audio_->recoverFromDeviceFailure()) {
            noteOpenFailure();
        }
        break;
    case MPVEvent::Kind::property:
        handleProperty(event.name(), event.value);
        break;
    case MPVEvent::Kind::idle:
        handleIdle();
        break;
    case MPVEvent::Kind::shutdown:
        break;
    }
}

void PlayerController::handleFileLoaded(const std::string& path) {
    // Gapless advance: a loaded file found elsewhere in the queue is the appended next item, so
    // the queue, carousel and details catch up with it.
    const auto& items = queue().items();
    auto found = std::find_if(items.begin(), items.end(),
                              [&](const MediaItem& item) { return item.url.path() == path; });
    if (found != items.end()) {
        int index = static_cast<int>(found - items.begin());
        if (queue().currentIndex() != index) {
            makeCurrent(index, CurrentLoad::advance, std::nullopt);
        }
    }
    // Duration and position: the engine's, else the item's duration and 0 s (or the position of a
    // seek asked for since the load, which the engine may not have taken yet).
    pendingStart_.reset();
    loadPending_ = false;
    failedOpenId_.reset();
    reachedEnd_ = false;
    std::optional<double> engineDuration =
        engine_ ? engine_->getDouble(mpv::property::duration) : std::nullopt;
    if (engineDuration && std::isfinite(*engineDuration)) {
        setDuration(engineDuration);
    } else {
        const MediaItem* item = current();
        setDuration(item ? item->duration : std::nullopt);
    }
    if (!std::exchange(soughtWhileLoading_, false)) {
        std::optional<double> enginePosition =
            engine_ ? engine_->getDouble(mpv::property::timePos) : std::nullopt;
        setPosition(enginePosition && std::isfinite(*enginePosition) ? *enginePosition : 0.0);
        basePos_ = position_;
        baseTime_ = clock_.now();
    }
    // Tracks, and a network item with a real picture becomes a video.
    refreshTracks();
    promoteToVideoIfNeeded();
    // A-B loop, its seam and the sections: they belonged to the previous file.
    loop_->fileChanged();
    // Saved subtitles, the next item's look-ahead, the display-awake hold and Now Playing.
    attachSavedSubtitles();
    refreshLookahead();
    applyDisplayAwakeRule();
    pushNowPlaying();
}

void PlayerController::handleProperty(const std::string& name, const PlaybackEngine::PropertyValue& value) {
    const std::optional<MPVObservedProperty> property = fromString<MPVObservedProperty>(name);
    if (!property) {
        return;
    }
    switch (*property) {
    case MPVObservedProperty::pause: {
        auto paused = value.asFlag();
        setIsPlaying(paused == std::optional<bool>(false) && hasMedia_);
        basePos_ = position_;
        baseTime_ = clock_.now();
        if (isPlaying_) {
            startClock();
            // A video that starts playing hides its controls after a while, pointer moved or not.
            if (isVideo()) {
                window_->pokeChrome();
            }
        } else {
            stopClock();
            saveResumeForCurrent();
            window_->showChrome();
        }
        applyDisplayAwakeRule();
        pushNowPlaying();
        break;
    }
    case MPVObservedProperty::timePos: {
        auto t = numberOf(value);
        if (!t || !std::isfinite(*t) || isScrubbing_) {
            return;
        }
        basePos_ = *t;
        baseTime_ = clock_.now();
        if (!isPlaying_) {
            setPosition(*t);
        }
        if (std::abs(*t - lastResumeSave_) > 10) {
            lastResumeSave_ = *t;
            saveResumeForCurrent();
        }
        break;
    }
    case MPVObservedProperty::duration: {
        auto d = numberOf(value);
        if (d && std::isfinite(*d) && *d > 0) {
            setDuration(d);
        }
        break;
    }
    case MPVObservedProperty::volume: {
        auto v = numberOf(value);
        if (!v || !std::isfinite(*v) || scan_->scanVolumeOverride()) {
            return;
        }
        if (awaitedVolume_) {
            if (std::abs(*v - *awaitedVolume_) > 1e-9) {
                return;
            }
            awaitedVolume_.reset();
        }
        assign(volume_, std::min(*v, 100.0), &PlayerController::volumeChanged);
        break;
    }
    case MPVObservedProperty::mute: {
        const bool m = value.asFlag().value_or(false);
        if (awaitedMute_) {
            if (m != *awaitedMute_) {
                return;
            }
            awaitedMute_.reset();
        }
        assign(muted_, m, &PlayerController::mutedChanged);
        break;
    }
    case MPVObservedProperty::speed: {
        auto s = numberOf(value);
        assign(speed_, s && std::isfinite(*s) ? *s : 1.0, &PlayerController::speedChanged);
        break;
    }
    case MPVObservedProperty::pausedForCache:
        assign(isBuffering_, value.asFlag().value_or(false), &PlayerController::isBufferingChanged);
        break;
    case MPVObservedProperty::trackListCount:
    case MPVObservedProperty::aid:
    case MPVObservedProperty::sid:
        refreshTracks();
        break;
    case MPVObservedProperty::videoAspect: {
        auto a = numberOf(value);
        if (a && std::isfinite(*a) && *a > 0.1) {
            window_->setVideoAspect(*a);
        }
        break;
    }
    // Read on their own events (idle, file loaded) or not yet used by the controller.
    case MPVObservedProperty::idleActive:
    case MPVObservedProperty::audioSampleRate:
    case MPVObservedProperty::path:
        break;
    }
}

void PlayerController::handleIdle() {
    std::optional<bool> idle = engine_ ? engine_->getFlag(mpv::property::idleActive) : std::nullopt;
    if (idle != std::optional<bool>(true)) {
        return;
    }
    if (failedOpenId_) {
        std::string failed = *failedOpenId_;
        failedOpenId_.reset();
        continueAfterFailure(failed);
        return;
    }
    if (std::optional<int> next = queue().nextIndex(false)) {
        // A file shorter than the trip of its loaded event to this thread ends before its
        // look-ahead is appended; the engine then idles with that look-ahead unplayed.
        if (reachedEnd_ && !loadPending_ && queue().currentIndex() != next) {
            reachedEnd_ = false;
            makeCurrent(*next, CurrentLoad::play, 0.0);
        }
        return;
    }
    reachedEnd_ = false;
    setIsPlaying(false);
    stopClock();
    applyDisplayAwakeRule();
    pushNowPlaying();
}

void PlayerController::noteOpenFailure() {
    // The file that failed: the one started with "replace" while its load is pending, else the
    // appended look-ahead the engine moved on to, else the current item.
    std::optional<std::string> failed;
    if (!loadPending_ && lookaheadId_) {
        failed = lookaheadId_;
    } else if (const MediaItem* item = current()) {
        failed = item->id();
    }
    loadPending_ = false;
    hud_->show("exclamationmark.triangle", "这个文件无法播放");
    if (!failed) {
        return;
    }
    failedOpenId_ = failed;
    if (failedItems_.insert(*failed).second) {
        emit queueChanged();
    }
}

void PlayerController::continueAfterFailure(const std::string& failedId) {
    // The play order is walked from the failed item, as if it had played.
    const auto& items = queue().items();
    auto found = std::find_if(items.begin(), items.end(),
                              [&](const MediaItem& item) { return item.id() == failedId; });
    std::optional<int> next;
    if (found != items.end()) {
        int failedIndex = static_cast<int>(found - items.begin());
        PlayQueue walk = queue();
        walk.select(failedIndex);
        // Items already known not to play are passed over (two broken files side by side under
        // repeat-all); once round the whole queue without a playable item, nothing plays.
        for (size_t step = 0; step < items.size(); ++step) {
            next = walk.nextIndex(true);
            if (!next || *next == failedIndex) {
                next.reset();
                break;
            }
            if (!failedToPlay(items[static_cast<size_t>(*next)].id())) {
                break;
            }
            walk.select(*next);
            next.reset();
        }
    }
    if (next) {
        play(*next, 0.0);
        return;
    }
    // Nothing playable follows: playback stops.
    setIsPlaying(false);
    stopClock();
    applyDisplayAwakeRule();
    pushNowPlaying();
}

void PlayerController::forgetEngineLoads() {
    positionItem_.reset();
    loadPending_ = false;
    reachedEnd_ = false;
    lookaheadId_.reset();
    failedOpenId_.reset();
}

void PlayerController::refreshLookahead() {
    if (!hasMedia_ || !engine_) {
        return;
    }
    engine_->command({mpv::command::playlistClear});
    lookaheadId_.reset();
    if (queue().repeatMode() == RepeatMode::one) {
        engine_->setString(mpv::property::loopFile, "inf");
        return;
    }
    engine_->setString(mpv::property::loopFile, "no");
    std::optional<int> next = queue().nextIndex(false);
    if (next && queue().currentIndex() != next) {
        const MediaItem& item = queue().items()[static_cast<size_t>(*next)];
        // A FIFO or device is not appended: the idle engine hands it to `makeCurrent`, which
        // refuses it.
        if (item.url.isFileUrl() && !opensWithoutBlocking(item.url.path())) {
            return;
        }
        engine_->load(item.url, std::nullopt, mpv::loadMode::append);
        lookaheadId_ = item.id();
        return;
    }
    if (next && queue().items().size() == 1 && queue().repeatMode() == RepeatMode::all) {
        engine_->setString(mpv::property::loopFile, "inf");
    }
}

void PlayerController::refreshTracks() {
    std::vector<PlaybackEngine::Track> list;
    if (engine_) {
        for (auto& track : engine_->tracks()) {
            if (!track.isAlbumArt) {
                list.push_back(std::move(track));
            }
        }
    }
    assign(tracks_, std::move(list), &PlayerController::tracksChanged);
}

void PlayerController::refreshTracksSoon() {
    QPointer<PlayerController> self(this);
    after(0.15, [self] {
        if (self) {
            self->refreshTracks();
        }
    });
}

void PlayerController::startClock() {
    if (clockID_) {
        return;
    }
    QPointer<PlayerController> self(this);
    // Position clock: the value follows every frame, its notification (what seek bars redraw on) at
    // most ten times a second, and the time text only when its text changes.
    auto announced = std::make_shared<std::optional<double>>();
    clockID_ = frames_.subscribe([self, announced](double, double) {
        if (!self) {
            return false;
        }
        if (!self->isScrubbing_) {
            double now = self->clock_.now();
            double p = self->basePos_ + (now - self->baseTime_) * self->speed_;
            if (self->duration_ && std::isfinite(*self->duration_) && p > *self->duration_) {
                p = *self->duration_;
            }
            const bool due =
                !self->isPlaying_ || !*announced || now - **announced >= 0.1 || now < **announced;
            if (due) {
                *announced = now;
                self->setPosition(p);
            } else {
                self->position_ = p;
                self->emitTimeText();
            }
        }
        if (!self->isPlaying_) {
            self->clockID_.reset();
            return false;
        }
        return true;
    });
}

void PlayerController::stopClock() {
    if (clockID_) {
        frames_.unsubscribe(*clockID_);
    }
    clockID_.reset();
    setPosition(basePos_);
}

void PlayerController::stopClockKeepingPosition() {
    if (clockID_) {
        frames_.unsubscribe(*clockID_);
    }
    clockID_.reset();
}

void PlayerController::applyDisplayAwakeRule() {
    if (isPlaying_ && isVideo()) {
        if (!activityHeld_) {
            activityHeld_ = true;
            if (displayAwake_) {
                displayAwake_->begin("正在播放视频");
            }
        }
    } else if (activityHeld_) {
        activityHeld_ = false;
        if (displayAwake_) {
            displayAwake_->end();
        }
    }
}

void PlayerController::pushNowPlaying() {
    if (!nowPlaying_) {
        return;
    }
    const MediaItem* item = current();
    if (!item) {
        nowPlaying_->clear();
        return;
    }
    NowPlayingInfo info;
    info.title = item->title;
    info.artist = item->knownArtist();
    info.album = item->album;
    info.duration = duration_;
    info.position = position_;
    info.rate = speed_;
    info.isPlaying = isPlaying_;
    info.isVideo = item->kind == MediaKind::video;
    info.itemId = item->id();
    info.artwork = covers_->nowPlayingArtwork();
    nowPlaying_->update(info);
}

void PlayerController::promoteToVideoIfNeeded() {
    const MediaItem* item = current();
    if (!item || item->kind != MediaKind::audio || item->url.isFileUrl()) {
        return;
    }
    bool hasPicture = std::any_of(tracks_.begin(), tracks_.end(), [](const PlaybackEngine::Track& t) {
        return t.kind == MPVTrack::Kind::video && !t.isAlbumArt;
    });
    if (!hasPicture) {
        return;
    }
    MediaItem video = *item;
    video.kind = MediaKind::video;
    queueModel_.update(video);
    window_->setTab(MainTab::nowPlaying);
}

} // namespace quarl
