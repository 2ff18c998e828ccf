// Transport: making an item current, start, pause, skip, seek, scrub, volume, mute, speed, repeat
// and shuffle, and the engine's shutdown at quit.
#include "Player/PlayerController.h"

#include "Media/OpenableFile.h"
#include "PlayerCore/Foundation/Numbers.h"
#include "PlayerCore/Audio/SpeedPitch.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace quarl {

void PlayerController::makeCurrent(int index, CurrentLoad load, std::optional<double> start) {
    // The item left keeps its resume position; the new one becomes current.
    saveResumeForCurrent();
    launchPosition_.reset();
    const MediaItem item = queue().items()[static_cast<size_t>(index)];
    positionItem_ = item;
    queueModel_.select(index);
    setHasMedia(true);
    if (load != CurrentLoad::advance) {
        // Chosen by the user: an earlier failure of this item is forgotten, and a failure waiting
        // for the engine's idle no longer decides what plays. An automatic advance keeps the mark.
        failedOpenId_.reset();
        reachedEnd_ = false;
        if (failedItems_.erase(item.id()) > 0) {
            emit queueChanged();
        }
        // The engine loads it at the given start, else at its resume position, playing or paused.
        if (!start) {
            start = session_.resume.position(fileKey(item));
        }
        if (start && !std::isfinite(*start)) {
            start.reset();
        }
        pendingStart_ = start;
        const bool plays = load == CurrentLoad::play;
        if (engine_ && item.url.isFileUrl() && !opensWithoutBlocking(item.url.path())) {
            // A FIFO or device is never handed to the engine: its open would hold the engine (and
            // quit) until a writer came. It counts as a file that failed to open.
            engine_->command({mpv::command::stop});
            loadPending_ = false;
            lookaheadId_.reset();
            failedOpenId_ = item.id();
            if (failedItems_.insert(item.id()).second) {
                emit queueChanged();
            }
            hud_->show("exclamationmark.triangle", "这个文件无法播放");
            QPointer<PlayerController> self(this);
            QMetaObject::invokeMethod(
                this,
                [self, id = item.id()] {
                    if (self && self->failedOpenId_ == std::optional<std::string>(id)) {
                        self->failedOpenId_.reset();
                        self->continueAfterFailure(id);
                    }
                },
                Qt::QueuedConnection);
        } else if (engine_) {
            engine_->load(item.url, start, mpv::loadMode::replace);
            loadPending_ = true;
            soughtWhileLoading_ = false;
            lookaheadId_.reset();
            engine_->setFlag(mpv::property::pause, !plays);
        }
        if (plays && !isPlaying_) {
            setIsPlaying(true);
            startClock();
            applyDisplayAwakeRule();
        }
        setPosition(start.value_or(0.0));
        basePos_ = position_;
        baseTime_ = clock_.now();
        setDuration(item.duration);
    }
    covers_->ensureDetails(item);
    covers_->updatePaletteForCurrent();
    // The carousel glides to the new card, which is not lifted. A cue comes from the carousel
    // itself: the row and its lifted card stay as the user left them.
    if (load != CurrentLoad::cue) {
        window_->setLifted(false);
        if (!carousel_->physics().isDragging()) {
            carousel_->glideTo(index);
        }
    }
    scheduleSave();
}

void PlayerController::play(int index, std::optional<double> from) {
    // An index outside the queue starts nothing and leaves every state as it was.
    if (index < 0 || index >= static_cast<int>(queue().items().size())) {
        return;
    }
    makeCurrent(index, CurrentLoad::play, from);
    // A started item: a video's stage comes back and its tab shows, the neighbours' covers are
    // fetched and the history notes it.
    const MediaItem item = queue().items()[static_cast<size_t>(index)];
    if (item.kind == MediaKind::video) {
        window_->showVideoStage();
    }
    covers_->prefetchAround(index);
    if (item.kind == MediaKind::video && window_->tab() != MainTab::nowPlaying) {
        window_->setTab(MainTab::nowPlaying);
    }
    history_->notePlayed(item);
}

void PlayerController::play() {
    window_->enterVideoStage();
    if (hasMedia_) {
        std::optional<bool> idle = engine_ ? engine_->getFlag(mpv::property::idleActive) : std::nullopt;
        if (idle != std::optional<bool>(true)) {
            if (engine_) {
                engine_->setFlag(mpv::property::pause, false);
            }
            return;
        }
    }
    if (!queue().items().empty()) {
        // The first start after a resumed launch continues at the saved position; a restart after
        // the queue ended begins at 0 s.
        const int index = queue().currentIndex().value_or(0);
        const bool continues =
            launchPosition_ && launchPosition_->first == queue().items()[static_cast<size_t>(index)].id();
        play(index, continues ? launchPosition_->second : 0.0);
    }
}

void PlayerController::pause() {
    if (engine_) {
        engine_->setFlag(mpv::property::pause, true);
    }
}

void PlayerController::togglePlay() {
    if (isPlaying_) {
        pause();
    } else {
        play();
    }
}

void PlayerController::shutdownEngine() {
    if (engine_) {
        engine_->shutdown();
    }
}

void PlayerController::next() {
    if (auto n = queue().nextIndex(true)) {
        play(*n, 0.0);
        return;
    }
    carousel_->bumpEdge(+1);
}

void PlayerController::previous() {
    if (position_ > 3.0) {
        seekTo(0);
        return;
    }
    auto p = queue().previousIndex();
    if (p && queue().currentIndex() != p) {
        play(*p, 0.0);
        return;
    }
    carousel_->bumpEdge(-1);
    seekTo(0);
}

void PlayerController::seekTo(double seconds) {
    double target = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0;
    if (duration_ && std::isfinite(*duration_)) {
        target = std::min(target, std::max(*duration_ - 0.25, 0.0));
    }
    if (engine_) {
        engine_->commandAsync({mpv::command::seek, numtext::shortest(target), mpv::seekFlag::absoluteExact});
    }
    setPosition(target);
    basePos_ = target;
    baseTime_ = clock_.now();
    soughtWhileLoading_ = loadPending_;
    pushNowPlaying();
}

void PlayerController::rebasePosition(double seconds) {
    setPosition(seconds);
    basePos_ = seconds;
    baseTime_ = clock_.now();
}

void PlayerController::seekBy(double delta) {
    if (!std::isfinite(delta)) {
        return;
    }
    seekTo(position_ + delta);
    std::string seconds = numtext::integer(clampToInt<long long>(std::abs(delta)));
    if (delta > 0) {
        hud_->show("goforward", "快进 " + seconds + " 秒");
    } else {
        hud_->show("gobackward", "快退 " + seconds + " 秒");
    }
}

void PlayerController::beginScrub() {
    scrubOrigin_ = position_;
    assign(isScrubbing_, true, &PlayerController::isScrubbingChanged);
}

void PlayerController::scrub(double seconds) {
    if (isScrubbing_ && std::isfinite(seconds)) {
        setPosition(seconds);
    }
}

void PlayerController::endScrub(double seconds) {
    if (!isScrubbing_) {
        return;
    }
    assign(isScrubbing_, false, &PlayerController::isScrubbingChanged);
    scrubOrigin_.reset();
    seekTo(seconds);
}

void PlayerController::cancelScrub() {
    if (!isScrubbing_) {
        return;
    }
    assign(isScrubbing_, false, &PlayerController::isScrubbingChanged);
    if (scrubOrigin_) {
        setPosition(*scrubOrigin_);
    }
    scrubOrigin_.reset();
}

void PlayerController::setVolume(double volume, bool showsHUD) {
    double v = std::clamp(std::isfinite(volume) ? volume : volume_, 0.0, 100.0);
    assign(volume_, v, &PlayerController::volumeChanged);
    if (engine_) {
        engine_->setDouble(mpv::property::volume, v);
    }
    if (awaitedVolume_) {
        awaitedVolume_ = v; // the engine's report of this write ends the wait
    }
    if (muted_ && v > 0) {
        setMuted(false);
    }
    if (showsHUD) {
        hud_->show(v == 0 ? "speaker.slash" : "speaker.wave.2",
                "音量 " + numtext::integer(roundToInt<long long>(v)) + "%");
    }
    scheduleSave();
}

void PlayerController::setMuted(bool muted) {
    assign(muted_, muted, &PlayerController::mutedChanged);
    if (engine_) {
        engine_->setFlag(mpv::property::mute, muted);
    }
    if (awaitedMute_) {
        awaitedMute_ = muted;
    }
    scheduleSave();
}

void PlayerController::toggleMute() {
    setMuted(!muted_);
    if (muted_) {
        hud_->show("speaker.slash", "静音");
    } else {
        hud_->show("speaker.wave.2", "取消静音");
    }
}

void PlayerController::setSpeed(double speed, bool hud) {
    if (!std::isfinite(speed)) {
        return;
    }
    double x = SpeedPitch::clampSpeed(speed);
    assign(speed_, x, &PlayerController::speedChanged);
    if (engine_) {
        engine_->setDouble(mpv::property::speed, x);
    }
    if (hud) {
        hud_->show("speedometer",
                x == 1.0 ? "正常速度（100%）" : "速度 " + SpeedPitch::speedText(x) + "（音高不变）");
    }
}

void PlayerController::cycleRepeat() {
    queueModel_.setRepeatMode(quarl::next(queue().repeatMode()));
    refreshLookahead();
    hud_->show(queue().repeatMode() == RepeatMode::one ? "repeat.1" : "repeat",
            std::string(label(queue().repeatMode())));
    scheduleSave();
}

void PlayerController::setRepeat(RepeatMode mode) {
    if (queue().repeatMode() == mode) {
        return;
    }
    // Stepped through the cycle, each step a change observers see.
    while (queue().repeatMode() != mode) {
        queueModel_.setRepeatMode(quarl::next(queue().repeatMode()));
    }
    refreshLookahead();
    hud_->show(mode == RepeatMode::one ? "repeat.1" : mode == RepeatMode::all ? "repeat" : "arrow.right",
            std::string(label(mode)));
    scheduleSave();
}

void PlayerController::toggleShuffle() {
    queueModel_.setShuffle(!queue().shuffle());
    refreshLookahead();
    hud_->show("shuffle", queue().shuffle() ? "随机播放" : "顺序播放");
    scheduleSave();
}

void PlayerController::stopForEmptyQueue(bool resetTime) {
    if (engine_) {
        engine_->command({mpv::command::stop});
    }
    forgetEngineLoads();
    setHasMedia(false);
    setIsPlaying(false);
    stopClockKeepingPosition();
    applyDisplayAwakeRule();
    if (resetTime) {
        setDuration(std::nullopt);
        basePos_ = 0;
        setPosition(0);
    }
    // Nothing is playing any more: the desktop's Now Playing display must not keep the removed item.
    if (nowPlaying_) {
        nowPlaying_->clear();
    }
}

} // namespace quarl
