// LoopScrub: the decisions behind editing an A-B loop on the seek bar.
#include "PlayerCore/ViewMath/PlayBar/LoopScrub.h"

#include <algorithm>
#include <cmath>

namespace quarl::LoopScrub {

namespace {
constexpr RangeColour cyan{0.15, 0.78, 0.88};
constexpr RangeColour amber{0.98, 0.72, 0.16};
constexpr double catchBeforeA = 0.8;
} // namespace

LoopScrubHit hit(bool editorOpen, bool /*optionHeld*/, double t0, std::optional<double> a,
                 std::optional<double> b, double /*duration*/, double grab) {
    if (!editorOpen) {
        return LoopScrubHit::seek();
    }
    if (a && b) {
        // A is tested first and wins where both handles are in reach: with A at 10, B at 10.5 and
        // a grab of 1, a press at 10.4 takes A although B is nearer.
        if (std::abs(t0 - *a) < grab) {
            return LoopScrubHit::handleA();
        }
        if (std::abs(t0 - *b) < grab) {
            return LoopScrubHit::handleB();
        }
    }
    return LoopScrubHit::select(t0);
}

// The parameter hides the namespace's constant of the same name, so the caller's value decides the
// shortest loop.
std::optional<Loop> commit(double start, double end, double duration, double minInterval) {
    double lo = std::min(start, end);
    double hi = std::max(start, end);
    // The clamping comes before the length test, so only the part inside the track counts: a drag
    // from 179.9 to 185 in a track of 180 leaves 0.1 and fails a minimum of 0.2.
    if (duration > 0) {
        lo = std::max(std::min(lo, duration), 0.0);
        hi = std::max(std::min(hi, duration), 0.0);
    } else {
        lo = std::max(lo, 0.0);
        hi = std::max(hi, 0.0);
    }
    // Written so that a NaN end makes no loop.
    if (!(hi - lo >= minInterval)) {
        return std::nullopt;
    }
    return Loop{lo, hi};
}

double progressFraction(double position, double duration, std::optional<Loop> loop) {
    if (!(duration > 0)) {
        return 0;
    }
    double shown = position;
    if (loop) {
        const auto [a, b] = *loop;
        // Both bounds are strict: with A at 10, position 9.5 shows at 10, while 9.2 and anything
        // earlier show where they are.
        if (a - catchBeforeA < position && position < a) {
            shown = a;
        } else if (position > b) {
            shown = b;
        }
    }
    return std::min(std::max(shown / duration, 0.0), 1.0);
}

double displayedDuration(double original, std::optional<Loop> /*loop*/) {
    return original;
}

RangeColour rangeRGB(double r, double g, double b) {
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double delta = max - min;
    // A grey has no hue, and returning here keeps the divisions by delta away from zero.
    if (delta <= 0.000001) {
        return cyan;
    }
    double hue = 0;
    // The largest channel picks the sector of the hue circle: (0.2, 0.4, 0.9) has delta 0.7 and
    // gives 60 · (−0.2 / 0.7 + 4), about 223, hence amber.
    if (max == r) {
        hue = 60 * (g - b) / delta;
    } else if (max == g) {
        hue = 60 * ((b - r) / delta + 2);
    } else {
        hue = 60 * ((r - g) / delta + 4);
    }
    // Only reds with more blue than green come out negative: (1, 0, 0.5) gives −30, which becomes
    // 330 and so cyan.
    if (hue < 0) {
        hue += 360;
    }
    return hue >= 80 && hue <= 300 ? amber : cyan;
}

bool cursorIndicatesSelect(bool optionHeld) {
    return optionHeld;
}

} // namespace quarl::LoopScrub
