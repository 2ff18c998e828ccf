#include "SelfTest/Audits/TransitionPacing.h"

#include "SelfTest/CheckText.h"

#include <algorithm>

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
    p.passed = p.frames > 0 && p.slow < 4;
    return p;
}

std::string TransitionPacing::text() const {
    if (frames == 0) {
        return "没有记到一帧";
    }
    return std::to_string(frames) + " 帧，慢帧 " + std::to_string(slow) + "（长于 1.8 × " +
           printfText("%.1f", periodMs) + " ms）";
}

} // namespace quarl::selftest
