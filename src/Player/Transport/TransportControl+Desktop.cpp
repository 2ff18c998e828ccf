// Transport: what the desktop is told — the display held awake while a video plays, and the Now
// Playing information.
#include "Player/Transport/TransportControl.h"

#include "Player/Covers/CoverControl.h"
#include "Player/Queue/QueueModel.h"
#include "System/Desktop/DisplayAwake.h"
#include "System/Desktop/NowPlayingPort.h"

namespace quarl {

// Safe to call after any change of play state or item: `activityHeld_` remembers the last request,
// so `begin` and `end` alternate, and repeated calls while a video keeps playing send nothing
// more.
void TransportControl::applyDisplayAwakeRule() {
    if (isPlaying_ && queue_.currentIsVideo()) {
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

void TransportControl::pushNowPlaying() {
    if (!nowPlaying_) {
        return;
    }
    const MediaItem* item = queue_.current();
    // With no current item, the previous one's details are cleared rather than left showing.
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
    // The speed goes out unchanged during a pause: at 1.5 it stays 1.5, and `isPlaying` alone
    // tells that the position stands still.
    info.rate = speed_;
    info.isPlaying = isPlaying_;
    // Playing wins over a `stopped_` still set, so the two states are never reported together.
    info.stopped = stopped_ && !isPlaying_;
    const PlayQueue& queue = queue_.queue();
    info.loop = queue.repeatMode() == RepeatMode::one   ? NowPlayingLoop::track
                : queue.repeatMode() == RepeatMode::all ? NowPlayingLoop::playlist
                                                        : NowPlayingLoop::none;
    info.shuffle = queue.shuffle();
    info.isVideo = item->kind == MediaKind::video;
    info.itemId = item->id();
    info.artwork = covers_.nowPlayingArtwork();
    nowPlaying_->update(info);
}

} // namespace quarl
