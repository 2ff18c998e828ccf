// SeekBarLayout: where the seek bar draws its progress, thumb, section marks, loop range and
// start marker, from the playback and loop state and the bar's width.
#include "PlayerCore/ViewMath/PlayBar/SeekBarLayout.h"

#include "PlayerCore/ViewMath/PlayBar/LoopScrub.h"

#include <algorithm>
#include <cmath>

namespace quarl::SeekBarLayout {

namespace {

// Matches only at the start of the label, so a numbered label such as "副歌 2" counts, while one
// that has the word further in does not.
bool isChorus(const std::string& label) {
    return label.rfind("副歌", 0) == 0;
}

} // namespace

Geometry layout(const Inputs& in) {
    Geometry g;
    // A negative, infinite or NaN width becomes 0, which keeps NaN out of the geometry below.
    const double w = std::isfinite(in.width) && in.width > 0 ? in.width : 0;
    const bool hasDuration = in.duration && std::isfinite(*in.duration) && *in.duration > 0;
    const double d = hasDuration ? *in.duration : 0;
    // Maps seconds to points without bounding them: a time past the duration lands beyond the
    // bar's right end.
    auto x = [&](double t) { return hasDuration ? w * t / d : 0.0; };

    // The drawn range arrives in drawing order and may run right to left, so it is sorted here; A
    // and B are taken as they are.
    if (in.temp) {
        g.shownRange = Range{std::min(in.temp->first, in.temp->second), std::max(in.temp->first, in.temp->second)};
    } else if (in.a && in.b) {
        g.shownRange = Range{*in.a, *in.b};
    }
    g.expanded = in.hover || in.scrubbing || (in.loopCardOpen && g.shownRange);
    g.trackHeight = g.expanded ? 6 : 3;
    const double h = g.trackHeight;

    // Progress: a loop holds the shown time at its ends; never narrower than a circle.
    std::optional<LoopScrub::Loop> loop;
    if (in.a && in.b) {
        loop = LoopScrub::Loop{*in.a, *in.b};
    }
    const double fraction = hasDuration ? LoopScrub::progressFraction(in.position, d, loop) : 0;
    const double end = std::isfinite(fraction) ? w * fraction : 0;
    // The thumb follows the unwidened end: at position 0 the fill is still h wide, but the thumb's
    // left edge is at -6.
    g.progressWidth = std::max(h, end);
    g.thumbX = end - 6;

    if (hasDuration) {
        for (const Section& s : in.sections) {
            // Leaves a 1 pt gap on each side: 10–20 s of 100 s on a 200 pt bar gives x 21, width
            // 18. Very short sections keep 3 pt.
            g.marks.push_back({x(s.start) + 1, std::max(x(s.end) - x(s.start) - 2, 3.0), isChorus(s.label)});
        }
    }

    if (hasDuration && g.shownRange) {
        const double lo = x(g.shownRange->first);
        const double hi = x(g.shownRange->second);
        // A range being drawn gets the view with handles even while the card is closed.
        if (in.loopCardOpen || in.temp) {
            g.showsRangeView = true;
            g.rangeViewX = lo;
            g.rangeViewWidth = std::max(hi - lo, 4.0);
            g.rangeViewHeight = h + 8;
        } else {
            g.showsRange = true;
            g.rangeX = lo;
            g.rangeWidth = std::max(hi - lo, 3.0);
        }
    } else if (hasDuration && in.loopCardOpen && in.a && !in.b) {
        g.showsStartMarker = true;
        g.startMarkerX = x(*in.a) - 1;
    }
    return g;
}

// At ratio 2, 10.3 becomes 20.6 pixels, rounds to 21 and returns 10.5. An unusable ratio counts as
// 1.
double snap(double points, double devicePixelRatio) {
    const double r = std::isfinite(devicePixelRatio) && devicePixelRatio > 0 ? devicePixelRatio : 1;
    return std::isfinite(points) ? std::round(points * r) / r : 0;
}

} // namespace quarl::SeekBarLayout
