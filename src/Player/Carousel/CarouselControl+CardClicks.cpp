// Clicks on carousel cards: a single click waits briefly for a double click, a double click opens
// the cover viewer, and the clicks that follow either are ignored for a moment.
#include "Player/Carousel/CarouselControl.h"

#include "Player/Queue/QueueModel.h"
#include "Player/Transport/TransportControl.h"
#include "PlayerCore/ViewMath/Carousel/CardClickTiming.h"
#include "System/TestHooks/TestHooks.h"

#include <QPointer>

#include <cmath>

namespace quarl {

void CarouselControl::cardClicked(int index) {
    const PlayQueue& queue = queue_.queue();
    if (index < 0 || index >= static_cast<int>(queue.items().size())) {
        return;
    }
    const bool audio = queue.items()[static_cast<size_t>(index)].kind == MediaKind::audio;
    const double now = clock_.now();
    const bool suppressed = now < drive_.suppressCardTapUntil;
    // The open cover viewer lies over the cards: a click that reaches one meanwhile is none of the
    // card's, such as the release of the double click that opened the viewer, which the window may
    // take long after its press.
    const bool covered = coverViewerOpen_;
    TestHooks::log("  卡片单击 #" + std::to_string(index) + "（" + (audio ? "专辑" : "视频") + "）" +
                   (covered ? "：观赏封面盖着，忽略" : suppressed ? "：双击余波，忽略" : ""));
    if (suppressed || covered) {
        return;
    }
    if (audio && CardClickTiming::isLateDoubleClick(now, drive_.cardDoubleDownAt)) {
        drive_.cardDoubleDownAt = 0;
        doubleOpen(index);
        return;
    }
    if (!audio) {
        // A video card acts at once and never opens the viewer.
        drive_.suppressCardTapUntil = CardClickTiming::suppressionAfterVideoClick(now, drive_.doubleClickInterval);
        emit videoCardClicked(drive_.suppressCardTapUntil);
        carouselTap(index);
        return;
    }
    cancelTask(drive_.pendingCardWork);
    drive_.pendingCardClick = CarouselDriveState::PendingClick{index, now};
    QPointer<CarouselControl> self(this);
    drive_.pendingCardWork = clock_.after(CardClickTiming::singleClickDelay(drive_.doubleClickInterval), [self, index] {
        if (!self || !self->drive_.pendingCardClick || self->drive_.pendingCardClick->index != index) {
            return;
        }
        const double clickTime = self->drive_.pendingCardClick->time;
        self->drive_.pendingCardClick.reset();
        self->drive_.lastCardClickDelay = self->clock_.now() - clickTime;
        self->carouselTap(index);
    });
}

bool CarouselControl::cardDoubleClicked() {
    const double now = clock_.now();
    const PlayQueue& queue = queue_.queue();
    if (const auto& pending = drive_.pendingCardClick;
        pending && CardClickTiming::acceptsDoubleClick(now, pending->time, drive_.doubleClickInterval) &&
        pending->index >= 0 && pending->index < static_cast<int>(queue.items().size()) &&
        queue.items()[static_cast<size_t>(pending->index)].kind == MediaKind::audio) {
        doubleOpen(pending->index);
        return true;
    }
    drive_.cardDoubleDownAt = now;
    return false;
}

void CarouselControl::doubleOpen(int index) {
    cancelTask(drive_.pendingCardWork);
    drive_.pendingCardClick.reset();
    drive_.suppressCardTapUntil = CardClickTiming::suppressionAfterDoubleOpen(clock_.now());
    if (index == physics_.centeredIndex()) {
        openCoverViewer(isLifted_ ? ViewerSource::lifted : ViewerSource::carousel, index, std::nullopt,
                        false);
        return;
    }
    openCoverViewer(ViewerSource::carousel, index, carouselCoverRect(index), false);
    setLifted(false);
    glideTo(index);
    transport_.play(index, std::nullopt);
}

std::optional<SourceRect> CarouselControl::carouselCoverRect(int index) const {
    const PlayQueue& queue = queue_.queue();
    if (index < 0 || index >= static_cast<int>(queue.items().size())) {
        return std::nullopt;
    }
    if (index == physics_.centeredIndex()) {
        const std::string key = "card:" + queue.items()[static_cast<size_t>(index)].url.path();
        if (auto probed = drive_.rects.find(key)) {
            return probed;
        }
    }
    return SourceRects::estimatedCardCover(drive_.rects.carouselFrame(), index - physics_.position());
}

void CarouselControl::openCoverViewer(ViewerSource source, std::optional<int> index,
                                      std::optional<SourceRect> fromRect, bool enterFullScreen) {
    drive_.viewerRequest = CoverViewerRequest{source, index, fromRect, enterFullScreen};
    // The viewer carries it out; it drops any card click still waiting.
    emit coverViewerRequested(*drive_.viewerRequest);
}

void CarouselControl::dropPendingCardClick() {
    cancelTask(drive_.pendingCardWork);
    drive_.pendingCardClick.reset();
}

void CarouselControl::setSourceHiddenKey(std::optional<std::string> key) {
    if (drive_.rects.setHiddenKey(std::move(key))) {
        emit sourceHiddenKeyChanged();
    }
}

void CarouselControl::setDoubleClickInterval(double seconds) {
    if (std::isfinite(seconds) && seconds > 0) {
        drive_.doubleClickInterval = seconds;
    }
}

} // namespace quarl
