// VideoLayout: where a picture sits inside a container when fitted whole and centred, with its empty margins.
#include "PlayerCore/ViewMath/Stage/VideoLayout.h"

#include <cmath>

namespace quarl::VideoLayout {

namespace {
// Decides from a few window-state flags which parts surround the video, and computes the centred
// rectangle a picture takes in its container. The functions keep no state, so equal inputs give
// equal results. The header rule is derived from the immersive rule, so the two cannot drift
// apart.
constexpr double narrowestAspect = 0.3;
constexpr double miniCornerRadius = 14;
} // namespace

bool isImmersiveVideo(bool /*fullscreen*/, bool videoStageOpen, bool mini, bool nowPlaying) {
    return videoStageOpen && nowPlaying && !mini;
}

bool showsApplicationHeader(bool videoStageOpen, bool mini, bool nowPlaying) {
    return !isImmersiveVideo(false, videoStageOpen, mini, nowPlaying);
}

bool showsPlayChrome(bool, bool, bool) {
    return true;
}

bool showsTitleOverlay(bool, bool) {
    return false;
}

Padding stagePadding(bool, bool) {
    return {0, 0};
}

double stageCornerRadius(bool fullscreen, bool mini) {
    return mini && !fullscreen ? miniCornerRadius : 0;
}

bool showsDecorativeBorder(bool fullscreen, bool mini) {
    return mini && !fullscreen;
}

VideoFit fitted(double containerWidth, double containerHeight, double aspect) {
    // NaN also fails this comparison and becomes 0.3, which keeps the division below away from
    // zero.
    const double a = aspect >= narrowestAspect ? aspect : narrowestAspect;
    const double w = std::fmax(containerWidth, 0);
    const double h = std::fmax(containerHeight, 0);
    VideoFit fit;
    // The tighter side decides: a 1600 × 1000 container with aspect 2 would need width 2000, so
    // width stays 1600, height becomes 800 and y is 100.
    fit.width = h * a < w ? h * a : w;
    fit.height = fit.width / a;
    fit.x = (w - fit.width) / 2;
    fit.y = (h - fit.height) / 2;
    fit.letterboxLeft = fit.x;
    fit.letterboxRight = w - fit.x - fit.width;
    fit.letterboxTop = fit.y;
    fit.letterboxBottom = h - fit.y - fit.height;
    return fit;
}

} // namespace quarl::VideoLayout
