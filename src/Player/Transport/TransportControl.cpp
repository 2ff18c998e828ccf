// TransportControl: its start-up over a new engine, its reads and shared state setters, and the
// resume positions; each part of the transport has its own TransportControl+Part file.
#include "Player/Transport/TransportControl.h"

#include "Player/Queue/QueueModel.h"
#include "PlayerCore/Documents/ResumeBook.h"
#include "PlayerCore/Foundation/TimeFormat.h"
#include "System/Desktop/DisplayAwake.h"
#include "System/Desktop/NowPlayingPort.h"
#include "System/Frames/FrameTicker.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <sys/stat.h>

namespace quarl {

// Starts the transport from the restored session and holds the state setters and resume
// bookkeeping the other parts share. The setters go through assign, so observers hear only of real
// changes, and a changed position or duration also renews the two time texts. Resume positions are
// recorded for positionItem_, the item the shown position belongs to, which need not be the
// queue's current one. The engine, desktop display and display-awake hold may be null and are
// tested before use.
TransportControl::TransportControl(Clock& clock, FrameTicker& frames, QueueModel& queue, HudControl& hud,
                                   const CoverControl& covers, ResumeBook& resume,
                                   PlaybackEngine* engine, NowPlayingPort* nowPlaying,
                                   DisplayAwake* displayAwake, PanelPort* panels, Restored restored,
                                   QObject* parent)
    : QObject(parent), clock_(clock), frames_(frames), queue_(queue), hud_(hud),
      covers_(covers), resume_(resume), engine_(engine), nowPlaying_(nowPlaying), displayAwake_(displayAwake),
      panels_(panels), volume_(restored.volume), muted_(restored.muted),
      launchPosition_(std::move(restored.launchPosition)) {
    // Engine volume and mute: the restored ones.
    if (engine_ && engine_->hasHandle()) {
        // The wait begins only when the write succeeds; after a failed one no report is expected
        // to confirm it.
        if (engine_->setDouble(mpv::property::volume, volume_)) {
            awaitedVolume_ = volume_;
        }
        if (engine_->setFlag(mpv::property::mute, muted_)) {
            awaitedMute_ = muted_;
        }
    }
    // The desktop follows the shown position (playback, seeks, scans, a loop's jump) and the volume.
    if (nowPlaying_) {
        // Both connections are made only with a display present, so their lambdas use the pointer
        // without testing it again.
        nowPlaying_->setVolume(volume_);
        connect(this, &TransportControl::volumeChanged, this, [this] { nowPlaying_->setVolume(volume_); });
        connect(this, &TransportControl::positionChanged, this, [this] {
            if (const MediaItem* item = queue_.current()) {
                nowPlaying_->movePosition(item->id(), position_);
            }
        });
    }
    // A resumed session shows its current item at the saved position from the start, with the
    // time left from there: the item's own duration, else the one its resume entry was saved with.
    if (const MediaItem* item = queue_.current(); item && launchPosition_ && launchPosition_->first == item->id()) {
        // The fields are set directly, so no change signal goes out during construction. Setting
        // basePos_ too makes the clock's base agree with the shown position.
        position_ = launchPosition_->second;
        basePos_ = position_;
        duration_ = item->duration;
        if (!duration_) {
            if (auto entry = resume_.entries.find(fileKey(*item)); entry != resume_.entries.end()) {
                duration_ = entry->second.duration;
            }
        }
    }
    // Seeds the texts emitTimeText compares with, so that the first change after start-up is
    // measured against the restored time and not against an empty string.
    lastTimeText_ = timeText();
    lastRemainingText_ = remainingText();
}

TransportControl::~TransportControl() {
    // The ticker outlives the transport, so a subscription left behind would still be called after
    // the transport is gone.
    if (clockID_) {
        frames_.unsubscribe(*clockID_);
    }
    // Ends the hold only if this transport has one.
    if (displayAwake_ && activityHeld_) {
        displayAwake_->end();
    }
}

// ---- Reads ----

QString TransportControl::timeText() const {
    return QString::fromStdString(TimeFormat::clock(position_) + " / " + TimeFormat::clock(duration_));
}

QString TransportControl::remainingText() const {
    return QString::fromStdString(TimeFormat::remaining(position_, duration_));
}

std::vector<PlaybackEngine::Track> TransportControl::audioTracks() const {
    // A filtered copy in the engine's order; a later refreshTracks does not alter it.
    std::vector<PlaybackEngine::Track> list;
    std::copy_if(tracks_.begin(), tracks_.end(), std::back_inserter(list),
                 [](const PlaybackEngine::Track& t) { return t.kind == MPVTrack::Kind::audio; });
    return list;
}

std::vector<PlaybackEngine::Track> TransportControl::subtitleTracks() const {
    std::vector<PlaybackEngine::Track> list;
    std::copy_if(tracks_.begin(), tracks_.end(), std::back_inserter(list),
                 [](const PlaybackEngine::Track& t) { return t.kind == MPVTrack::Kind::sub; });
    return list;
}

// ---- Shared state ----

void TransportControl::emitTimeText() {
    // The texts are compared and not the position, because many small moves of the position give
    // the same text. Each text has its own signal, so one can change without the other being
    // announced.
    if (QString text = timeText(); text != lastTimeText_) {
        lastTimeText_ = std::move(text);
        emit timeTextChanged();
    }
    if (QString remaining = remainingText(); remaining != lastRemainingText_) {
        lastRemainingText_ = std::move(remaining);
        emit remainingTextChanged();
    }
}

void TransportControl::setPosition(double seconds) {
    if (assign(position_, seconds, &TransportControl::positionChanged)) {
        emitTimeText();
    }
}

void TransportControl::setDuration(std::optional<double> seconds) {
    if (assign(duration_, seconds, &TransportControl::durationChanged)) {
        emitTimeText();
    }
}

void TransportControl::setIsPlaying(bool playing) {
    // Only a start clears the stopped mark. Setting false leaves it, so a pause reported after
    // stop() does not undo it.
    if (playing) {
        stopped_ = false;
    }
    assign(isPlaying_, playing, &TransportControl::isPlayingChanged);
}

void TransportControl::setHasMedia(bool hasMedia) {
    assign(hasMedia_, hasMedia, &TransportControl::hasMediaChanged);
}

void TransportControl::markFailed(const std::string& itemId) {
    // The insertion succeeds only for an id not yet in the set, so marking the same item twice is
    // announced once.
    if (failedItems_.insert(itemId).second) {
        emit failedItemsChanged();
    }
}

void TransportControl::unmarkFailed(const std::string& itemId) {
    if (failedItems_.erase(itemId) > 0) {
        emit failedItemsChanged();
    }
}

void TransportControl::learnDuration(std::optional<double> seconds) {
    // Fills a gap and never replaces: with 180 s already known, a read that gives 181 s changes
    // nothing.
    if (!duration_ && seconds) {
        setDuration(seconds);
    }
}

// ---- Resume positions ----

void TransportControl::saveResumeForCurrent() {
    // Without a started item or a known duration nothing is recorded. makeCurrent calls this
    // before it replaces positionItem_ and the position; called later, it would store the new
    // item's position and lose the old one's.
    if (!positionItem_ || !duration_) {
        return;
    }
    // The queued copy when the item is still queued (its kind may have changed since), else the
    // item as it was started.
    const MediaItem* item = &*positionItem_;
    const std::string id = positionItem_->id();
    // With several copies of the item queued, the first one found supplies the kind.
    for (const MediaItem& queued : queue_.queue().items()) {
        if (queued.id() == id) {
            item = &queued;
            break;
        }
    }
    resume_.record(fileKey(*item), position_, *duration_, item->kind, std::chrono::system_clock::now());
    emit saveRequested();
}

std::string TransportControl::fileKey(const MediaItem& item) {
    const std::string path = item.url.path();
    std::optional<int64_t> size;
    std::optional<DocumentTime::TimePoint> modified;
    struct stat st {};
    // For a URL that is not a local file, or when stat fails, size and time stay none and the key
    // is made from the path alone.
    if (item.url.isFileUrl() && ::stat(path.c_str(), &st) == 0) {
        size = static_cast<int64_t>(st.st_size);
        // Whole seconds only: a file modified at 10.9 s counts as 10 s, so the fraction never
        // affects the key.
        modified = DocumentTime::TimePoint(std::chrono::seconds(st.st_mtim.tv_sec));
    }
    return ResumeBook::key(path, size, modified);
}

} // namespace quarl
