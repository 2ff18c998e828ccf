// Transport: making an item current, start, pause, stop, skip, the emptied queue and the engine's
// shutdown at quit.
#include "Player/Transport/TransportControl.h"

#include "Media/OpenableFile.h"
#include "Player/Hud/HudControl.h"
#include "Player/Queue/QueueModel.h"
#include "PlayerCore/Documents/ResumeBook.h"
#include "System/Desktop/NowPlayingPort.h"
#include "System/Time/Clock.h"

#include <QPointer>

#include <cmath>

namespace quarl {

void TransportControl::makeCurrent(int index, CurrentLoad load, std::optional<double> start) {
    // The item left keeps its resume position; the new one becomes current.
    saveResumeForCurrent();
    launchPosition_.reset();
    quietRetry_ = false;
    const MediaItem item = queue_.queue().items()[static_cast<size_t>(index)];
    positionItem_ = item;
    stopped_ = false;
    queue_.select(index);
    setHasMedia(true);
    if (load != CurrentLoad::advance) {
        // Chosen by the user: an earlier failure of this item is forgotten, and a failure waiting
        // for the engine's idle no longer decides what plays. An automatic advance keeps the mark.
        failedOpen_.reset();
        reachedEnd_ = false;
        unmarkFailed(item.id());
        // The engine loads it at the given start, else at its resume position, playing or paused.
        if (!start) {
            start = resume_.position(fileKey(item));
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
            playsOnLoad_ = false;
            lookahead_.reset();
            if (loadEntries_) {
                loadEntries_->clear();
            }
            const QueueRow refused{item.id(), index};
            failedOpen_ = refused;
            markFailed(item.id());
            hud_.show("exclamationmark.triangle", "这个文件无法播放");
            QPointer<TransportControl> self(this);
            QMetaObject::invokeMethod(
                this,
                [self, refused] {
                    if (self && self->failedOpen_ == std::optional<QueueRow>(refused)) {
                        self->failedOpen_.reset();
                        self->continueAfterFailure(refused);
                    }
                },
                Qt::QueuedConnection);
        } else if (engine_) {
            // From here on only this entry's events (and those of the look-ahead appended after
            // it) count: the file it replaced may still report its load, length and position.
            replaceEngineFile(item, index, start, plays);
            playsOnLoad_ = plays;
            // The next item goes behind it at once, so that a file failing to open is walked past
            // by the engine itself, even while this thread is busy (building the windows at launch).
            refreshLookahead();
        }
        if (plays && !isPlaying_) {
            setIsPlaying(true);
            startClock();
            applyDisplayAwakeRule();
        }
        setPosition(start.value_or(0.0));
        basePos_ = position_;
        baseTime_ = clock_.now();
        awaitEngineSound();
        setDuration(item.duration);
    }
    // Details, palette, the lift and the carousel follow the new current item.
    emit itemBecameCurrent(index, item, load);
    emit saveRequested();
}

void TransportControl::replaceEngineFile(const MediaItem& item, int index, std::optional<double> start, bool plays) {
    const std::optional<int64_t> entry = engine_->load(item.url, start, mpv::loadMode::replace);
    if (entry) {
        loadEntries_ = std::map<int64_t, QueueRow>{{*entry, QueueRow{item.id(), index}}};
    } else {
        loadEntries_.reset();
    }
    loadPending_ = true;
    soughtWhileLoading_ = false;
    engine_->setFlag(mpv::property::pause, !plays);
}

void TransportControl::play(int index, std::optional<double> from) {
    // An index outside the queue starts nothing and leaves every state as it was.
    if (index < 0 || index >= static_cast<int>(queue_.queue().items().size())) {
        return;
    }
    makeCurrent(index, CurrentLoad::play, from);
    // A started item: its stage, tab and neighbours' covers follow; it is told played (and noted
    // in the history) once the engine has loaded its file.
    const MediaItem item = queue_.queue().items()[static_cast<size_t>(index)];
    emit itemStarted(index, item);
}

void TransportControl::play() {
    emit playAsked();
    if (hasMedia_) {
        std::optional<bool> idle = engine_ ? engine_->getFlag(mpv::property::idleActive) : std::nullopt;
        if (idle != std::optional<bool>(true)) {
            if (engine_) {
                engine_->setFlag(mpv::property::pause, false);
            }
            return;
        }
    }
    const PlayQueue& queue = queue_.queue();
    if (!queue.items().empty()) {
        // The first start after a resumed launch continues at the saved position; a restart after
        // the queue ended begins at 0 s.
        const int index = queue.currentIndex().value_or(0);
        const bool continues =
            launchPosition_ && launchPosition_->first == queue.items()[static_cast<size_t>(index)].id();
        play(index, continues ? launchPosition_->second : 0.0);
    }
}

void TransportControl::pause() {
    if (engine_) {
        engine_->setFlag(mpv::property::pause, true);
    }
}

void TransportControl::togglePlay() {
    if (isPlaying_) {
        pause();
    } else {
        play();
    }
}

void TransportControl::stop() {
    if (!hasMedia()) {
        return;
    }
    pause();
    seekTo(0);
    stopped_ = true;
    pushNowPlaying();
}

void TransportControl::next() {
    if (auto n = queue_.queue().nextIndex(true)) {
        play(*n, 0.0);
        return;
    }
    emit edgeReached(+1);
}

void TransportControl::previous() {
    if (position_ > 3.0) {
        seekTo(0);
        return;
    }
    const PlayQueue& queue = queue_.queue();
    auto p = queue.previousIndex();
    if (p && queue.currentIndex() != p) {
        play(*p, 0.0);
        return;
    }
    emit edgeReached(-1);
    seekTo(0);
}

void TransportControl::stopForEmptyQueue(bool resetTime) {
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

void TransportControl::shutdownEngine() {
    if (engine_) {
        engine_->shutdown();
    }
}

} // namespace quarl
