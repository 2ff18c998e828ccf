// The spectrum bars' levels and places.
#include "PlayerCore/ViewMath/Equalizer/SpectrumBars.h"

#include <algorithm>
#include <cmath>

namespace quarl {

bool SpectrumBars::live(const Inputs& in) { return in.isPlaying && !in.muted && in.volume > 0.5; }

double SpectrumBars::tilt(const Inputs& in, int i) {
    const int n = static_cast<int>(in.gains.size());
    if (!in.eqOn || n == 0) {
        return 1;
    }
    // A single band would give a span of 0; 1 is used instead and the clamp below brings the index
    // back to 0.
    const double span = n < 2 ? 1 : n - 1;
    const int band = std::clamp(static_cast<int>(std::round(double(i) / (count - 1) * span)), 0, n - 1);
    // A gain of +12 dB gives 1.325 and −12 dB gives 0.675.
    return 1 + 0.65 * in.gains[static_cast<size_t>(band)] / 24;
}

void SpectrumBars::step(const Inputs& in, double dt, double now) {
    paused_ = !in.isPlaying;
    // Paused, the breathing holds its phase: the bars come to rest instead of moving on.
    if (in.isPlaying) {
        phase_ = now;
    }
    // With reduced motion the time is fixed at 0, so the sines below give each bar a constant
    // shape.
    const double m = in.reduceMotion ? 0 : phase_;
    const bool isLive = live(in);
    // Volume 80 and above counts in full, 20 and below as a quarter.
    const double e = std::clamp(in.volume / 80, 0.25, 1.0);
    // These are the shares of the distance left after dt, which makes the motion independent of
    // the frame rate for a fixed target. In 14 ms a rising bar covers about 63 % of its way, a
    // falling one about 28 %.
    const double rise = std::exp(-dt / 0.014);
    const double fall = std::exp(-dt / 0.042);
    for (int i = 0; i < count; ++i) {
        const double t = tilt(in, i);
        double raw;
        if (isLive && in.spectrum) {
            const double shimmer = in.reduceMotion ? 0 : 0.035 * std::abs(std::sin(7.4 * now + 0.62 * i));
            // The 0.14 keeps a bar standing when its spectrum value is 0; the tilt scales that
            // floor too.
            raw = t * (shimmer + e * 0.72 * (*in.spectrum)[static_cast<size_t>(i)] + 0.14);
        } else if (isLive) {
            // Playing without spectrum data, the bars move by sines of differing speeds, with the
            // index shifting the phase so neighbours differ.
            const double a = (0.7 + 0.3 * std::sin(M_PI * i / 31)) * 0.4 *
                             (0.5 + 0.5 * std::sin(3.1 * m + 0.91 * i) * std::cos(1.7 * m - 0.23 * i));
            const double b = 0.25 * std::abs(std::sin(5.2 * m + 0.55 * i)) *
                             (0.45 + 0.35 * std::abs(std::cos(7.8 * m - 0.37 * i)) + 0.5);
            raw = t * e * (a + 0.22 + b);
        } else {
            // At rest the bars breathe between 0.10 and 0.16 before the tilt, whose lower limit of
            // 0.7 keeps cut bands from shrinking further.
            raw = (0.1 + 0.06 * (0.5 + 0.5 * std::sin(0.9 * m + 0.45 * i))) * std::max(t, 0.7);
        }
        const double target = std::clamp(raw, 0.1, 0.84);
        targets_[static_cast<size_t>(i)] = target;
        double& level = levels_[static_cast<size_t>(i)];
        if (in.reduceMotion) {
            // Reduced motion skips the easing, so the level equals its target after every step.
            level = target;
        } else {
            const double k = level < target ? rise : fall;
            level = level + (target - level) * (1 - k);
        }
    }
}

bool SpectrumBars::settled(double epsilon) const {
    // While playing the targets keep moving, so bars that happen to match them do not count as
    // settled.
    if (!paused_) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        // This compares against the targets of the last step, so step must have run since the
        // pause for the answer to reflect it.
        if (std::abs(levels_[static_cast<size_t>(i)] - targets_[static_cast<size_t>(i)]) >= epsilon) {
            return false;
        }
    }
    return true;
}

double SpectrumBars::barWidth(double width) { return std::max((width - gap * (count - 1)) / count, 3.0); }

double SpectrumBars::barX(int i, double width) { return (barWidth(width) + gap) * i; }

// The 4-point minimum keeps a bar visible in a low view.
double SpectrumBars::barHeight(double level, double height) { return std::max(height * level, 4.0); }

} // namespace quarl
