// Picture commands: display aspect, zoom, pan-and-scan, rotation and the subtitles' height, mirrored for the menus.
#include "Player/Window/WindowControl.h"

#include "Engine/PlaybackEngine.h"
#include "PlayerCore/Foundation/Numbers.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace quarl {

// Stores the ratio text unchecked in the mirrored settings, then passes it to the engine if there
// is one. "no" stands for no override in the mirror and the message, but the engine is sent "-1"
// for it.
void WindowControl::setAspect(const QString& ratioText) {
    const std::string ratio = ratioText.toStdString();
    PictureSettings picture = picture_;
    picture.aspectOverride = ratio;
    assign(picture_, picture, &WindowControl::pictureChanged);
    if (engine_) {
        engine_->setString(mpv::property::videoAspectOverride, ratio == "no" ? std::string("-1") : ratio);
    }
    refreshAspectSoon();
    hud_.show("aspectratio", ratio == "no" ? "原始比例" : "画面比例 " + ratio);
}

// The zoom is a base-2 logarithm, so steps add up while the scale multiplies. A step of exactly 0
// resets to 0, which is 100 %.
void WindowControl::zoomStep(double step) {
    // NaN would pass through both the rounding and the clamp and end up in the stored zoom.
    if (!std::isfinite(step)) {
        return;
    }
    // Two decimals, half away from zero, within 50 % … 400 %.
    const double zoom =
        step == 0 ? 0.0 : std::clamp(std::round((picture_.videoZoom + step) * 100.0) / 100.0, -1.0, 2.0);
    PictureSettings picture = picture_;
    picture.videoZoom = zoom;
    assign(picture_, picture, &WindowControl::pictureChanged);
    if (engine_) {
        engine_->setDouble(mpv::property::videoZoom, zoom);
    }
    // Turns the logarithm back into a percentage for the message: 0.1 gives 2^0.1 ≈ 1.072, shown
    // as 107 %, and -1 gives 50 %.
    const long long percent = std::llround(std::exp2(zoom) * 100.0);
    hud_.show(step < 0 ? "minus.magnifyingglass" : "plus.magnifyingglass",
              step == 0 ? "实际大小" : "缩放 " + numtext::integer(percent) + "%");
}

void WindowControl::togglePanscan() {
    PictureSettings picture = picture_;
    picture.panscan = !picture.panscan;
    assign(picture_, picture, &WindowControl::pictureChanged);
    if (engine_) {
        // The engine property takes a number, so the flag is sent as full (1.0) or none (0.0).
        engine_->setDouble(mpv::property::panscan, picture.panscan ? 1.0 : 0.0);
    }
    hud_.show("crop", picture.panscan ? "裁切填满" : "完整画面");
}

void WindowControl::setRotation(int degrees) {
    // The remainder keeps the sign of its operand, so a negative angle needs one more turn: -90
    // stays -90 here and becomes 270, while 720 becomes 0.
    int r = degrees % 360;
    if (r < 0) {
        r += 360;
    }
    PictureSettings picture = picture_;
    picture.videoRotate = r;
    assign(picture_, picture, &WindowControl::pictureChanged);
    if (engine_) {
        engine_->setString(mpv::property::videoRotate, numtext::integer(r));
    }
    refreshAspectSoon();
    hud_.show("rotate.right", r == 0 ? "不旋转" : "旋转 " + numtext::integer(r) + "°");
}

// Turns the covered part of the height into a percentage position; both arguments must share a
// unit. With 120 of 720 covered, 83.3 is floored to 83, which rounds away from the covered part.
// Unusable or non-positive input gives 100.
void WindowControl::setSubtitleClearance(double covered, double height) {
    int position = 100;
    if (std::isfinite(covered) && std::isfinite(height) && height > 0 && covered > 0) {
        position = std::clamp(static_cast<int>(std::floor(100.0 * (1.0 - covered / height))), 0, 100);
    }
    if (position == subtitlePosition_) {
        return;
    }
    subtitlePosition_ = position;
    if (engine_) {
        engine_->setString(mpv::property::subPos, numtext::integer(position));
    }
}

void WindowControl::refreshAspectSoon() {
    // The display size changes after an override or a rotation, but the engine may not report
    // the aspect again: it is read back a moment later.
    QPointer<WindowControl> self(this);
    clock_.after(0.25, [self] {
        // The control or its engine may be gone once the delay has passed.
        if (!self || !self->engine_) {
            return;
        }
        std::optional<double> width = self->engine_->getDouble(mpv::property::videoOutDisplayWidth);
        if (!width) {
            return;
        }
        std::optional<double> height = self->engine_->getDouble(mpv::property::videoOutDisplayHeight);
        // Written as a negated comparison so that NaN is rejected along with zero and negative
        // heights.
        if (!height || !(*height > 0)) {
            return;
        }
        const double aspect = *width / *height;
        // An unusable or unchanged ratio leaves the current aspect alone.
        if (std::isfinite(aspect) && aspect > 0.1 && aspect != self->videoAspect_) {
            self->setVideoAspect(aspect);
        }
    });
}

} // namespace quarl
