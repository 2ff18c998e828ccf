// Transport: the repeat mode and shuffle, and the engine's gapless look-ahead that follows them.
#include "Player/Transport/TransportControl.h"

#include "Media/OpenableFile.h"
#include "Player/Hud/HudControl.h"
#include "Player/Queue/QueueModel.h"

#include <optional>

namespace quarl {

void TransportControl::cycleRepeat() {
    queue_.setRepeatMode(quarl::next(queue_.queue().repeatMode()));
    refreshLookahead();
    const RepeatMode mode = queue_.queue().repeatMode();
    hud_.show(mode == RepeatMode::one ? "repeat.1" : "repeat", std::string(label(mode)));
    pushNowPlaying();
    emit saveRequested();
}

void TransportControl::setRepeat(RepeatMode mode) {
    if (queue_.queue().repeatMode() == mode) {
        return;
    }
    // Stepped through the cycle, each step a change observers see.
    while (queue_.queue().repeatMode() != mode) {
        queue_.setRepeatMode(quarl::next(queue_.queue().repeatMode()));
    }
    refreshLookahead();
    hud_.show(mode == RepeatMode::one   ? "repeat.1"
              : mode == RepeatMode::all ? "repeat"
                                        : "arrow.right",
              std::string(label(mode)));
    pushNowPlaying();
    emit saveRequested();
}

void TransportControl::chooseRepeatMode(const QString& name) {
    if (const auto mode = fromString<RepeatMode>(name.toStdString())) {
        setRepeat(*mode);
    }
}

void TransportControl::toggleShuffle() {
    queue_.setShuffle(!queue_.queue().shuffle());
    refreshLookahead();
    hud_.show("shuffle", queue_.queue().shuffle() ? "随机播放" : "顺序播放");
    pushNowPlaying();
    emit saveRequested();
}

void TransportControl::setShuffle(bool on) {
    if (queue_.queue().shuffle() != on) {
        toggleShuffle();
    }
}

void TransportControl::refreshLookahead() {
    if (!hasMedia_ || !engine_) {
        return;
    }
    engine_->command({mpv::command::playlistClear});
    lookahead_.reset();
    const PlayQueue& queue = queue_.queue();
    if (queue.repeatMode() == RepeatMode::one) {
        engine_->setString(mpv::property::loopFile, "inf");
        return;
    }
    engine_->setString(mpv::property::loopFile, "no");
    std::optional<int> next = queue.nextIndex(false);
    const std::optional<int> current = queue.currentIndex();
    // Items already known not to play are passed over, back to the current one when nothing else
    // plays: a failing look-ahead would leave the engine idle, and an idle engine closes its audio
    // output, so that the song after it would start on a new output, which holds its first seconds.
    bool passedOver = false;
    std::optional<PlayQueue> walk; // copied only when there is something to pass over
    for (size_t step = 0; next && next != current && step < queue.items().size(); ++step) {
        if (!failedToPlay(queue.items()[static_cast<size_t>(*next)].id())) {
            break;
        }
        if (!walk) {
            walk = queue;
        }
        passedOver = true;
        walk->select(*next);
        next = walk->nextIndex(false);
    }
    // With every other item passed over, the current one goes behind itself.
    if (next && (next != current || passedOver)) {
        const MediaItem& item = queue.items()[static_cast<size_t>(*next)];
        // A FIFO or device is not appended: the idle engine hands it to `makeCurrent`, which
        // refuses it.
        if (item.url.isFileUrl() && !opensWithoutBlocking(item.url.path())) {
            return;
        }
        const std::optional<int64_t> entry = engine_->load(item.url, std::nullopt, mpv::loadMode::append);
        lookahead_ = QueueRow{item.id(), *next};
        if (entry && loadEntries_) {
            (*loadEntries_)[*entry] = *lookahead_;
        }
        return;
    }
    if (next && queue.items().size() == 1 && queue.repeatMode() == RepeatMode::all) {
        engine_->setString(mpv::property::loopFile, "inf");
    }
}

} // namespace quarl
