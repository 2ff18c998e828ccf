// The response curve's samples and outline.
#include "PlayerCore/ViewMath/Equalizer/ResponseCurve.h"

#include <algorithm>
#include <cmath>

namespace quarl::ResponseCurve {

std::vector<double> sample(const EQState& eq) {
    const std::vector<double>& f = eq.frequencies();
    // The sweep needs a rising frequency range, so a single band, whose first and last are the
    // same, also yields nothing.
    if (f.empty() || !(f.front() < f.back())) {
        return {};
    }
    // Half the band spacing in octaves: log2(1000)/30 for 16 bands, log2(1000)/62 for 32.
    const double w = eq.bandCount == EQBandCount::sixteen ? 0.33219280948873625 : 0.16073845620422722;
    // The shorter list sets the limit, so neither is read past its end.
    const size_t bands = std::min(f.size(), eq.gains.size());
    std::vector<double> values(sampleCount);
    for (int k = 0; k < sampleCount; ++k) {
        // Equal steps of k multiply the frequency by an equal ratio; k = 0 gives the first band's
        // centre and k = 127 the last's.
        const double hz = f.front() * std::pow(f.back() / f.front(), double(k) / (sampleCount - 1));
        double sum = 0;
        for (size_t j = 0; j < bands; ++j) {
            // Distance is counted in half spacings, so a neighbouring band lies 2 away and adds a
            // fifth of its gain: 6 dB there contributes 1.2 dB here.
            const double octaves = std::log2(hz / f[j]) / w;
            sum += eq.gains[j] / (1 + octaves * octaves);
        }
        // Neighbouring bumps add up and can pass the drawn range, so the sum is limited rather
        // than each band.
        values[static_cast<size_t>(k)] = std::clamp(sum, -range, range);
    }
    return values;
}

std::vector<Point> outline(const std::vector<double>& values, double x, double y, double width, double height,
                           int steps) {
    const size_t n = values.size();
    if (n < 2) {
        return {};
    }
    steps = std::max(steps, 1);
    const double midY = y + height / 2;
    auto at = [&](size_t k) {
        return Point{x + width * double(k) / double(n - 1), midY - height * 0.5 * (values[k] / range)};
    };
    std::vector<Point> points;
    // One starting point, `steps` points for each of the n − 1 pieces, and the last value's point.
    points.reserve((n - 1) * static_cast<size_t>(steps) + 2);
    Point start = at(0);
    points.push_back(start);
    for (size_t k = 1; k < n; ++k) {
        // On the first pass the control equals the start, so that piece is a straight line to the
        // first midpoint.
        const Point control = at(k - 1);
        const Point next = at(k);
        // Ending at midpoints makes adjoining pieces share a tangent, so the curve has no corners;
        // in return it passes near the inner values, not necessarily through them.
        const Point end{(control.x + next.x) / 2, (control.y + next.y) / 2};
        for (int s = 1; s <= steps; ++s) {
            const double t = double(s) / steps;
            const double u = 1 - t;
            points.push_back({u * u * start.x + 2 * u * t * control.x + t * t * end.x,
                              u * u * start.y + 2 * u * t * control.y + t * t * end.y});
        }
        start = end;
    }
    // The last piece stops halfway to the final value, so this point closes the remaining
    // distance.
    points.push_back(at(n - 1));
    return points;
}

std::vector<double> blend(const std::vector<double>& from, const std::vector<double>& to, double t) {
    std::vector<double> out(std::max(from.size(), to.size()));
    for (size_t i = 0; i < out.size(); ++i) {
        const double a = i < from.size() ? from[i] : 0;
        const double b = i < to.size() ? to[i] : 0;
        out[i] = a + (b - a) * t;
    }
    return out;
}

} // namespace quarl::ResponseCurve
