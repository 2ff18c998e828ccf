// VideoHost: the slot choice and the memo of the last placement.
#include "UI/Items/Stage/VideoHost.h"

#include "PlayerCore/ViewMath/Stage/VideoPlacement.h"
#include "UI/Items/Stage/VideoSlot.h"

#include <algorithm>

namespace quarl {

// Picks one of the registered slots and remembers where it lies, so that the one video surface can
// be put there. A slot's slotChanged and a changed input flag both run place() again. place()
// announces the memo only when it differs, while surfaceVisible() is worked out from the flags at
// each read.
VideoHost::VideoHost(QQuickItem* parent) : QQuickItem(parent) {
    connect(this, &VideoHost::inputsChanged, this, &VideoHost::place);
}

void VideoHost::setFlag(bool& field, bool value) {
    if (field != value) {
        field = value;
        emit inputsChanged();
        // place() stays silent when only the visibility changes through a flag, so the setter
        // announces it here.
        emit placementChanged(); // the shown test

    }
}

void VideoHost::setPinnedMini(bool on) { setFlag(pinnedMini_, on); }
void VideoHost::setVideo(bool on) { setFlag(video_, on); }
void VideoHost::setStageDismissed(bool on) { setFlag(stageDismissed_, on); }
void VideoHost::setNowPlaying(bool on) { setFlag(nowPlaying_, on); }
void VideoHost::setQueueHasItems(bool on) { setFlag(queueHasItems_, on); }

bool VideoHost::surfaceVisible() const {
    return hasSlot_ && VideoPlacement::surfaceShown(video_, pinnedMini_, stageDismissed_, nowPlaying_, queueHasItems_);
}

void VideoHost::addSlot(VideoSlot* slot) {
    // A slot added twice is stored and connected once; a second connection would run place() twice
    // per change.
    if (std::find(slots_.begin(), slots_.end(), slot) == slots_.end()) {
        slots_.emplace_back(slot);
        connect(slot, &VideoSlot::slotChanged, this, &VideoHost::place);
    }
    place();
}

void VideoHost::removeSlot(VideoSlot* slot) {
    slots_.erase(std::remove(slots_.begin(), slots_.end(), slot), slots_.end());
    disconnect(slot, nullptr, this, nullptr);
    place();
}

void VideoHost::place() {
    // Entries whose slot was destroyed read as null and must go before the loop below dereferences
    // them.
    slots_.erase(std::remove(slots_.begin(), slots_.end(), nullptr), slots_.end());
    std::vector<bool> minis;
    for (const auto& slot : slots_) {
        minis.push_back(slot->mini());
    }
    // The index counts in `minis`, which has the same order and length as slots_.
    const std::optional<std::size_t> chosen = VideoPlacement::chooseSlot(minis, pinnedMini_);
    const bool had = hasSlot_;
    const QRectF rect = rect_;
    const qreal radius = radius_;
    const bool fullScreen = fullScreen_;
    hasSlot_ = chosen.has_value();
    if (chosen) {
        VideoSlot* slot = slots_[*chosen];
        rect_ = slot->mapRectToItem(this, QRectF(0, 0, slot->width(), slot->height()));
        radius_ = slot->radius();
        fullScreen_ = slot->fullScreen();
    }
    // Without a slot the memo stays; only the visibility changes.
    if (had != hasSlot_ || rect != rect_ || radius != radius_ || fullScreen != fullScreen_) {
        emit placementChanged();
    }
}

} // namespace quarl
