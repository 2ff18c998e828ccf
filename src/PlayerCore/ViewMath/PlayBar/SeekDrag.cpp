// SeekDrag: one press on the seek bar, from its first change to its release: seeking, drawing a
// new loop range or moving one of its ends.
#include "PlayerCore/ViewMath/PlayBar/SeekDrag.h"

#include "PlayerCore/Foundation/Numbers.h"

#include <algorithm>
#include <cmath>

namespace quarl {

namespace {

bool usable(const SeekDrag::Context& c) {
    return c.duration && std::isfinite(*c.duration) && *c.duration > 0 && std::isfinite(c.width) && c.width > 0;
}

double timeAt(double x, const SeekDrag::Context& c) {
    return clamp01(finiteOr(x / c.width, 0)) * *c.duration;
}

// `moving` held at least the shortest loop away from `fixed`, on the side `direction` (-1 before,
// +1 after). "b − 0.2" can come out a hair closer than 0.2 in doubles, and a range a hair short
// would be refused as too short; the end is stepped out until the difference itself is ≥ 0.2.
double keptApart(double moving, double fixed, int direction) {
    double t = direction < 0 ? std::min(fixed - LoopScrub::minInterval, moving)
                             : std::max(fixed + LoopScrub::minInterval, moving);
    while (std::isfinite(t) && (direction < 0 ? fixed - t : t - fixed) < LoopScrub::minInterval) {
        t = std::nextafter(t, direction < 0 ? -INFINITY : INFINITY);
    }
    return t;
}

} // namespace

std::vector<SeekDrag::Effect> SeekDrag::change(double x0, double x, const Context& c) {
    std::vector<Effect> out;
    if (!usable(c)) {
        return out;
    }
    const double t = timeAt(x, c);
    // Classification at the first change of the press.
    if (mode_ == Mode::none) {
        const double t0 = timeAt(x0, c);
        const double grab = 10 / std::max(c.width, 1.0) * *c.duration;
        const LoopScrubHit hit = LoopScrub::hit(c.loopCardOpen, false, t0, c.a, c.b, *c.duration, grab);
        switch (hit.kind) {
        case LoopScrubHit::Kind::seek:
            mode_ = Mode::seek;
            out.push_back({Effect::Kind::beginScrub});
            break;
        case LoopScrubHit::Kind::handleA:
        case LoopScrubHit::Kind::handleB:
            if (c.a && c.b) {
                mode_ = hit.kind == LoopScrubHit::Kind::handleA ? Mode::handleA : Mode::handleB;
                temp_ = {*c.a, *c.b};
            }
            break;
        case LoopScrubHit::Kind::select:
            mode_ = Mode::select;
            origin_ = hit.origin;
            temp_ = {origin_, origin_};
            break;
        }
    }
    switch (mode_) {
    case Mode::none:
        return out;
    case Mode::select:
        temp_ = {origin_, t};
        break;
    case Mode::seek:
        out.push_back({Effect::Kind::scrub, t});
        break;
    case Mode::handleA:
        temp_ = {keptApart(t, temp_->second, -1), temp_->second};
        break;
    case Mode::handleB:
        temp_ = {temp_->first, keptApart(t, temp_->first, +1)};
        break;
    }
    // The shown range goes to the loop card's fields, only when it moved.
    std::optional<std::pair<double, double>> shown;
    if (temp_) {
        shown = {std::min(temp_->first, temp_->second), std::max(temp_->first, temp_->second)};
    } else if (c.a && c.b) {
        shown = {*c.a, *c.b};
    }
    if (shown && shown->first <= shown->second && shown != lastPreview_) {
        lastPreview_ = shown;
        out.push_back({Effect::Kind::preview, shown->first, shown->second});
    }
    return out;
}

std::vector<SeekDrag::Effect> SeekDrag::end(double x, const Context& c) {
    std::vector<Effect> out;
    const Mode mode = mode_;
    const auto temp = temp_;
    mode_ = Mode::none;
    temp_.reset();
    lastPreview_.reset();
    switch (mode) {
    case Mode::none:
        return out;
    case Mode::seek:
        if (usable(c) && c.scrubbing) {
            out.push_back({Effect::Kind::endScrub, timeAt(x, c)});
        }
        break;
    case Mode::select:
    case Mode::handleA:
    case Mode::handleB:
        if (temp && std::abs(temp->second - temp->first) >= LoopScrub::minInterval) {
            out.push_back({Effect::Kind::setLoopRange, temp->first, temp->second});
        } else if (mode == Mode::select && usable(c)) {
            out.push_back({Effect::Kind::seek, timeAt(x, c)});
        }
        break;
    }
    out.push_back({Effect::Kind::clearPreview});
    return out;
}

} // namespace quarl
