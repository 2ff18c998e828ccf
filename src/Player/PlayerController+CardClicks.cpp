// Clicks on carousel cards: a single click waits briefly for a double click, a double click opens
// the cover viewer, and the clicks that follow either are ignored for a moment.
#include "Player/PlayerController.h"

#include "PlayerCore/ViewMath/Carousel/CardClickTiming.h"
#include "System/TestHooks/TestHooks.h"

#include <QPointer>

#include <cmath>

namespace quarl {

// Tells single from double clicks by comparing clock times kept in drive_. A click on an audio
// card waits as pendingCardClick; either its timer runs out and carouselTap acts, or
// cardDoubleClicked finds it and calls doubleOpen. If the double click is reported with no usable
// click waiting, its time is kept in cardDoubleDownAt and the next cardClicked may complete it.
// Opening the viewer ends the wait, and suppressCardTapUntil swallows the clicks that trail
// behind.
void PlayerController::cardClicked(int index) {
    if (index < 0 || index >= static_cast<int>(queue_.items().size())) {
        return;
    }
    const bool audio = queue_.items()[static_cast<size_t>(index)].kind == MediaKind::audio;
    const double now = clock_.now();
    const bool suppressed = now < drive_.suppressCardTapUntil;
    TestHooks::log("  卡片单击 #" + std::to_string(index) + "（" + (audio ? "专辑" : "视频") + "）" +
                   (suppressed ? "：双击余波，忽略" : ""));
    if (suppressed) {
        return;
    }
    if (audio && CardClickTiming::isLateDoubleClick(now, drive_.cardDoubleDownAt)) {
        // Cleared so that one reported double click can complete only one later click.
        drive_.cardDoubleDownAt = 0;
        doubleOpen(index);
        return;
    }
    if (!audio) {
        // A video card acts at once and never opens the viewer.
        drive_.suppressCardTapUntil = CardClickTiming::suppressionAfterVideoClick(now, drive_.doubleClickInterval);
        carouselTap(index);
        return;
    }
    // A second click replaces the first, so only the last card clicked acts.
    cancelTask(drive_.pendingCardWork);
    drive_.pendingCardClick = CarouselDriveState::PendingClick{index, now};
    QPointer<PlayerController> self(this);
    drive_.pendingCardWork = after(CardClickTiming::singleClickDelay(drive_.doubleClickInterval), [self, index] {
        if (!self || !self->drive_.pendingCardClick || self->drive_.pendingCardClick->index != index) {
            return;
        }
        // Copied first, because the reset on the next line destroys the stored click.
        const double clickTime = self->drive_.pendingCardClick->time;
        self->drive_.pendingCardClick.reset();
        self->drive_.lastCardClickDelay = self->clock_.now() - clickTime;
        self->carouselTap(index);
    });
}

// Returns true only when the viewer was asked for. The queue may have changed since the click was
// stored, so its index and media kind are checked again.
bool PlayerController::cardDoubleClicked() {
    const double now = clock_.now();
    if (const auto& pending = drive_.pendingCardClick;
        pending && CardClickTiming::acceptsDoubleClick(now, pending->time, drive_.doubleClickInterval) &&
        pending->index >= 0 && pending->index < static_cast<int>(queue_.items().size()) &&
        queue_.items()[static_cast<size_t>(pending->index)].kind == MediaKind::audio) {
        // `pending` refers to the optional that doubleOpen resets; the index is passed by value
        // and so survives that reset.
        doubleOpen(pending->index);
        return true;
    }
    drive_.cardDoubleDownAt = now;
    return false;
}

void PlayerController::doubleOpen(int index) {
    cancelTask(drive_.pendingCardWork);
    drive_.pendingCardClick.reset();
    drive_.suppressCardTapUntil = CardClickTiming::suppressionAfterDoubleOpen(clock_.now());
    // The centred card opens in place: the carousel stays put and playback is left alone. Another
    // card is also brought to the centre and played.
    if (index == carousel_.centeredIndex()) {
        openCoverViewer(window_->isLifted() ? ViewerSource::lifted : ViewerSource::carousel, index,
                        std::nullopt, false);
        return;
    }
    // The cover's rect has to be taken before jump and runCarousel set the cards moving, so that
    // it matches what was clicked.
    openCoverViewer(ViewerSource::carousel, index, carouselCoverRect(index), false);
    window_->setLifted(false);
    carousel_.jump(index, true);
    emit carouselChanged();
    runCarousel();
    play(index, std::nullopt);
}

// Only the centred card uses a measured rect, if one is stored under its path. For the others the
// place is estimated from the distance to the carousel's position: index 5 at position 3 is an
// offset of 2.
std::optional<SourceRect> PlayerController::carouselCoverRect(int index) const {
    if (index < 0 || index >= static_cast<int>(queue_.items().size())) {
        return std::nullopt;
    }
    if (index == carousel_.centeredIndex()) {
        const std::string key = "card:" + queue_.items()[static_cast<size_t>(index)].url.path();
        if (auto probed = drive_.rects.find(key)) {
            return probed;
        }
    }
    return SourceRects::estimatedCardCover(drive_.rects.carouselFrame(), index - carousel_.position());
}

void PlayerController::openCoverViewer(ViewerSource source, std::optional<int> index,
                                       std::optional<SourceRect> fromRect, bool enterFullScreen) {
    // The viewer is not part of this build yet: the request is kept for it, and it ends any card
    // click still waiting, as an opening viewer does.
    cancelTask(drive_.pendingCardWork);
    drive_.pendingCardClick.reset();
    // A start rect is kept only for requests from the carousel.
    if (source != ViewerSource::carousel) {
        fromRect.reset();
    }
    drive_.viewerRequest = CoverViewerRequest{source, index, fromRect, enterFullScreen};
    emit coverViewerRequested();
}

void PlayerController::setSourceHiddenKey(std::optional<std::string> key) {
    if (drive_.rects.setHiddenKey(std::move(key))) {
        emit sourceHiddenKeyChanged();
    }
}

// Zero, negative and non-finite values are ignored, and the interval in use stays.
void PlayerController::setDoubleClickInterval(double seconds) {
    if (std::isfinite(seconds) && seconds > 0) {
        drive_.doubleClickInterval = seconds;
    }
}

} // namespace quarl
