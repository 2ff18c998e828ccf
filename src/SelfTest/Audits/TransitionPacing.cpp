#include "SelfTest/Audits/TransitionPacing.h"

#include "SelfTest/CheckText.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quarl::selftest {

TransitionPacing TransitionPacing::judge(std::span<const double> intervals, double period) {
    TransitionPacing p;
    p.periodMs = period * 1000.0;
    for (const double dt : intervals) {
        if (dt > 0) {
            ++p.frames;
            if (dt > 1.8 * period) {
                ++p.slow;
            }
        }
    }
    p.allowed = 3;
    p.passed = p.frames > 0 && p.slow <= p.allowed;
    return p;
}

TransitionPacing TransitionPacing::judge(std::span<const double> intervals, double period,
                                         std::span<const double> reference, double waitScale) {
    std::vector<double> sorted;
    for (const double dt : reference) {
        if (dt > 0) {
            sorted.push_back(dt);
        }
    }
    double reached = period;
    double hiccups = 0;
    if (!sorted.empty()) {
        std::sort(sorted.begin(), sorted.end());
        const double median = sorted[sorted.size() / 2];
        reached = std::max(period, median);
        hiccups = static_cast<double>(
                std::count_if(sorted.begin(), sorted.end(), [median](double dt) { return dt > 1.8 * median; }));
    }
    const double scale = std::isfinite(waitScale) ? std::max(waitScale, 1.0) : 1.0;
    TransitionPacing p = judge(intervals, reached);
    // The reference's share of hiccups for the transition's frames, multiplied out before the one
    // division so that a whole count stays whole.
    const double widened = sorted.empty() ? 0.0 : hiccups * p.frames * scale / static_cast<double>(sorted.size());
    p.allowed = 3 + static_cast<int>(std::ceil(widened));
    p.passed = p.frames > 0 && p.slow <= p.allowed;
    return p;
}

std::string TransitionPacing::text() const {
    if (frames == 0) {
        return "没有记到一帧";
    }
    return std::to_string(frames) + " 帧，慢帧 " + std::to_string(slow) + "（长于 1.8 × " +
           printfText("%.1f", periodMs) + " ms；至多 " + std::to_string(allowed) + "）";
}

} // namespace quarl::selftest
