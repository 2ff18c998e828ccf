// Transport: the engine's events — a loaded file, a file's end or failure, the observed
// properties, the idle engine — and the walk past files that fail to open.
#include "Player/Transport/TransportControl.h"

#include "Engine/MPVObservedProperty.h"
#include "Player/Hud/HudControl.h"
#include "Player/Queue/QueueModel.h"
#include "System/Time/Clock.h"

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

bool TransportControl::fromOtherLoad(const PlaybackEngine::Event& event) const {
    return event.entry != 0 && loadEntries_ && loadEntries_->count(event.entry) == 0;
}

void TransportControl::handle(const PlaybackEngine::Event& event) {
    switch (event.kind) {
    case MPVEvent::Kind::fileLoaded:
        if (!fromOtherLoad(event)) {
            handleFileLoaded(event.path(), event.entry);
        }
        break;
    case MPVEvent::Kind::endFile:
        if (fromOtherLoad(event)) {
            break; // the replaced file's end, or its failure, says nothing of what plays now
        }
        if (event.reason() == mpv::endFileReason::redirect && loadEntries_) {
            // A playlist file: the entries that took its place are this load's too, and play its row.
            QueueRow row;
            if (auto known = loadEntries_->find(event.entry); known != loadEntries_->end()) {
                row = known->second;
            }
            for (int i = 0; i < event.insertedCount; ++i) {
                loadEntries_->emplace(event.insertedEntry + i, row);
            }
        } else if (event.reason() == mpv::endFileReason::eof) {
            reachedEnd_ = true;
        } else if (event.reason() == mpv::endFileReason::error ||
                   event.reason() == mpv::endFileReason::audioOutput) {
            // A failure moments after a device switch is the device's: the audio concern puts the
            // previous device back and plays the item again.
            const std::optional<DeviceSwitchWatch> watch = std::exchange(deviceSwitchWatch_, std::nullopt);
            if (watch && watch->until > clock_.now() && watch->index >= 0 &&
                watch->index < static_cast<int>(queue_.queue().items().size())) {
                emit deviceSwitchFailed();
            } else if (event.reason() == mpv::endFileReason::audioOutput) {
                holdForMissingOutput(); // no file is to blame
            } else {
                noteOpenFailure(event.entry);
            }
        }
        break;
    case MPVEvent::Kind::property:
        // The length and position of a file still loading (or of one already replaced) are not
        // the current item's: the loaded event reads both from the engine itself.
        if ((event.name() == mpv::property::timePos || event.name() == mpv::property::duration) &&
            (fromOtherLoad(event) || (loadPending_ && event.entry != 0))) {
            break;
        }
        handleProperty(event.name(), event.value);
        break;
    case MPVEvent::Kind::idle:
        handleIdle();
        break;
    case MPVEvent::Kind::shutdown:
        break;
    }
}

void TransportControl::watchDeviceSwitch(int index, double until) {
    deviceSwitchWatch_ = DeviceSwitchWatch{index, until};
}

std::optional<int> TransportControl::positionOf(const QueueRow& row) const {
    const auto& items = queue_.queue().items();
    const auto holds = [&](std::optional<int> index) {
        return index && *index >= 0 && *index < static_cast<int>(items.size()) &&
               items[static_cast<size_t>(*index)].id() == row.itemId;
    };
    if (holds(row.index)) {
        return row.index;
    }
    // The queue changed since the load: the current copy, else the first one.
    if (const std::optional<int> current = queue_.queue().currentIndex(); holds(current)) {
        return current;
    }
    auto found = std::find_if(items.begin(), items.end(),
                              [&](const MediaItem& item) { return item.id() == row.itemId; });
    if (found == items.end()) {
        return std::nullopt;
    }
    return static_cast<int>(found - items.begin());
}

const TransportControl::QueueRow* TransportControl::rowOfEntry(int64_t entry) const {
    if (!loadEntries_ || entry == 0) {
        return nullptr;
    }
    auto known = loadEntries_->find(entry);
    return known != loadEntries_->end() && !known->second.itemId.empty() ? &known->second : nullptr;
}

std::optional<int> TransportControl::loadedPosition(const std::string& path, int64_t entry) const {
    if (const QueueRow* row = rowOfEntry(entry)) {
        return positionOf(*row);
    }
    // Without it, by path: a load still pending is the current item's, else the look-ahead's copy,
    // else the current item's, else the first item with the path.
    const PlayQueue& queue = queue_.queue();
    const auto& items = queue.items();
    const auto hasPath = [&](std::optional<int> index) {
        return index && *index >= 0 && *index < static_cast<int>(items.size()) &&
               items[static_cast<size_t>(*index)].url.path() == path;
    };
    if (loadPending_ && hasPath(queue.currentIndex())) {
        return queue.currentIndex();
    }
    if (lookahead_) {
        if (const std::optional<int> next = positionOf(*lookahead_); hasPath(next)) {
            return next;
        }
    }
    if (hasPath(queue.currentIndex())) {
        return queue.currentIndex();
    }
    auto found = std::find_if(items.begin(), items.end(),
                              [&](const MediaItem& item) { return item.url.path() == path; });
    if (found == items.end()) {
        return std::nullopt;
    }
    return static_cast<int>(found - items.begin());
}

void TransportControl::handleFileLoaded(const std::string& path, int64_t entry) {
    // The queue row the engine loaded. One other than the current row is the appended look-ahead
    // (a gapless advance), so the queue, carousel and details catch up with it.
    const bool started = std::exchange(playsOnLoad_, false);
    if (const std::optional<int> loaded = loadedPosition(path, entry)) {
        const int index = *loaded;
        if (queue_.queue().currentIndex() != index) {
            // The engine walked past a file that failed to open: the item it reached starts, as
            // one the walk after a failure plays does.
            const bool pastFailure = failedOpen_.has_value();
            makeCurrent(index, CurrentLoad::advance, std::nullopt);
            const MediaItem reached = queue_.queue().items()[static_cast<size_t>(index)];
            if (pastFailure) {
                emit itemStarted(index, reached);
            }
            emit itemPlayed(index, reached);
        } else if (started) {
            // The item started on purpose: its file opened, so it plays.
            const MediaItem item = queue_.queue().items()[static_cast<size_t>(index)];
            emit itemPlayed(index, item);
        }
    }
    // Duration and position: the engine's, else the item's duration and 0 s (or the position of a
    // seek asked for since the load, which the engine may not have taken yet).
    pendingStart_.reset();
    loadPending_ = false;
    failedOpen_.reset();
    reachedEnd_ = false;
    std::optional<double> engineDuration =
        engine_ ? engine_->getDouble(mpv::property::duration) : std::nullopt;
    if (engineDuration && std::isfinite(*engineDuration)) {
        setDuration(engineDuration);
    } else {
        const MediaItem* item = queue_.current();
        setDuration(item ? item->duration : std::nullopt);
    }
    if (!std::exchange(soughtWhileLoading_, false)) {
        std::optional<double> enginePosition =
            engine_ ? engine_->getDouble(mpv::property::timePos) : std::nullopt;
        setPosition(enginePosition && std::isfinite(*enginePosition) ? *enginePosition : 0.0);
        basePos_ = position_;
        baseTime_ = clock_.now();
    }
    awaitEngineSound();
    // Tracks, and a network item with a real picture becomes a video.
    refreshTracks();
    promoteToVideoIfNeeded();
    // What belonged to the previous file (the A-B loop, its seam, the sections) and the saved
    // subtitles follow the signal; then the next item's look-ahead, the display-awake hold and
    // Now Playing.
    emit fileLoaded();
    refreshLookahead();
    applyDisplayAwakeRule();
    pushNowPlaying();
}

void TransportControl::handleProperty(const std::string& name, const PlaybackEngine::PropertyValue& value) {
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
        } else {
            stopClock();
            saveResumeForCurrent();
        }
        // The window's controls follow (a video that starts playing hides them after a while).
        emit pauseReported(isPlaying_);
        applyDisplayAwakeRule();
        pushNowPlaying();
        break;
    }
    case MPVObservedProperty::timePos: {
        auto t = numberOf(value);
        if (!t || !std::isfinite(*t) || isScrubbing_) {
            return;
        }
        followEnginePosition(*t);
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
        if (!v || !std::isfinite(*v) || volumeReportsHeld_) {
            return;
        }
        if (awaitedVolume_) {
            if (std::abs(*v - *awaitedVolume_) > 1e-9) {
                return;
            }
            awaitedVolume_.reset();
        }
        assign(volume_, std::min(*v, 100.0), &TransportControl::volumeChanged);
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
        assign(muted_, m, &TransportControl::mutedChanged);
        break;
    }
    case MPVObservedProperty::speed: {
        auto s = numberOf(value);
        assign(speed_, s && std::isfinite(*s) ? *s : 1.0, &TransportControl::speedChanged);
        break;
    }
    case MPVObservedProperty::pausedForCache:
        assign(isBuffering_, value.asFlag().value_or(false), &TransportControl::isBufferingChanged);
        break;
    case MPVObservedProperty::trackListCount:
    case MPVObservedProperty::aid:
    case MPVObservedProperty::sid:
        refreshTracks();
        break;
    case MPVObservedProperty::videoAspect: {
        auto a = numberOf(value);
        if (a && std::isfinite(*a) && *a > 0.1) {
            emit videoAspectReported(*a);
        }
        break;
    }
    // Read on their own events (idle, file loaded) or not yet used by the transport.
    case MPVObservedProperty::idleActive:
    case MPVObservedProperty::audioSampleRate:
    case MPVObservedProperty::path:
        break;
    }
}

void TransportControl::handleIdle() {
    std::optional<bool> idle = engine_ ? engine_->getFlag(mpv::property::idleActive) : std::nullopt;
    if (idle != std::optional<bool>(true)) {
        return;
    }
    if (failedOpen_) {
        const QueueRow failed = *failedOpen_;
        failedOpen_.reset();
        continueAfterFailure(failed);
        return;
    }
    if (std::optional<int> next = queue_.queue().nextIndex(false)) {
        // A file shorter than the trip of its loaded event to this thread ends before its
        // look-ahead is appended; the engine then idles with that look-ahead unplayed.
        if (reachedEnd_ && !loadPending_ && queue_.queue().currentIndex() != next) {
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

void TransportControl::noteOpenFailure(int64_t entry) {
    // The row that failed: the one its entry was loaded for; without it, the one started with
    // "replace" while its load is pending, else the appended look-ahead the engine moved on to,
    // else the current item.
    std::optional<QueueRow> failed;
    if (const QueueRow* row = rowOfEntry(entry)) {
        failed = *row;
    } else {
        if (!loadPending_ && lookahead_) {
            failed = lookahead_;
        } else if (const MediaItem* item = queue_.current()) {
            failed = QueueRow{item->id(), queue_.queue().currentIndex().value_or(-1)};
        }
    }
    loadPending_ = false;
    playsOnLoad_ = false;
    hud_.show("exclamationmark.triangle", "这个文件无法播放");
    if (!failed) {
        return;
    }
    failedOpen_ = failed;
    markFailed(failed->itemId);
}

void TransportControl::continueAfterFailure(const QueueRow& failed) {
    // The play order is walked from the failed row, as if it had played.
    const auto& items = queue_.queue().items();
    std::optional<int> next;
    if (const std::optional<int> failedIndex = positionOf(failed)) {
        PlayQueue walk = queue_.queue();
        walk.select(*failedIndex);
        // Items already known not to play are passed over (two broken files side by side under
        // repeat-all); once round the whole queue without a playable item, nothing plays.
        for (size_t step = 0; step < items.size(); ++step) {
            next = walk.nextIndex(true);
            if (!next || *next == *failedIndex) {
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

void TransportControl::forgetEngineLoads() {
    positionItem_.reset();
    loadPending_ = false;
    reachedEnd_ = false;
    playsOnLoad_ = false;
    lookahead_.reset();
    failedOpen_.reset();
    if (loadEntries_) {
        loadEntries_->clear(); // whatever the stopped engine still reports is of no current item
    }
}

void TransportControl::promoteToVideoIfNeeded() {
    const MediaItem* item = queue_.current();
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
    queue_.update(video);
    emit promotedToVideo();
}

} // namespace quarl
