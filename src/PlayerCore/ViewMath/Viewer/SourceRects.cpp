// SourceRects: where on screen each cover the viewer can fly from sits, and which of them is hidden.
#include "PlayerCore/ViewMath/Viewer/SourceRects.h"

#include "PlayerCore/ViewMath/Carousel/CardPose.h"
#include "PlayerCore/ViewMath/Carousel/CarouselLayout.h"

#include <algorithm>

namespace quarl {

// Keeps the last known on-screen frame of each cover by key, along with the one key whose cover is
// hidden. A publisher overwrites its entry as it moves and withdraws it with its own frame, so a
// late withdrawal leaves a newer, different frame in place. When no frame was published,
// estimatedCardCover can compute one from the carousel's geometry.
void SourceRects::withdraw(const std::string& key, const ViewerFrost::Rect& rect) {
    const auto found = rects_.find(key);
    if (found != rects_.end() && found->second.rect == rect) {
        rects_.erase(found);
    }
}

std::optional<SourceRect> SourceRects::find(const std::string& key) const {
    const auto found = rects_.find(key);
    if (found == rects_.end()) {
        return std::nullopt;
    }
    return found->second;
}

bool SourceRects::setHiddenKey(std::optional<std::string> key) {
    // An unchanged key returns false, so a caller can skip reacting to it.
    if (hiddenKey_ == key) {
        return false;
    }
    hiddenKey_ = std::move(key);
    return true;
}

std::optional<SourceRect> SourceRects::estimatedCardCover(const ViewerFrost::Rect& frame, double relative) {
    if (frame.width <= 10) {
        return std::nullopt;
    }
    // The tightest limit sets the card side: a 1000 × 800 frame gives min(300, 480, 440) = 300.
    const double side = std::min({0.3 * frame.width, 0.6 * frame.height, 440.0});
    const CardPose pose = CardPose::pose(relative, CarouselLayout::visibleSide);
    const double s = pose.scale;
    const double c = 0.91 * side * s;
    const double midX = frame.x + frame.width / 2;
    const double midY = frame.y + frame.height / 2;
    SourceRect out;
    // At pose scale 1 and side 300, the cover is 273 wide and its top lies 162 above the frame's
    // middle.
    out.rect = {midX + side * pose.x - c / 2, midY - 0.585 * side * s + 0.045 * side * s, c, c};
    out.radius = side * 0.085 * 0.62 * s;
    return out;
}

} // namespace quarl
