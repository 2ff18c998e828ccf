/*
 * Counts the slow frames in a list of intervals and sets them against an allowance. Recorded
 * motion is first reduced to the intervals between visible steps, then judged by a period and
 * allowance drawn from reference redraws, and failed if it jumped or missed its end. Each judge
 * calls the simpler one and then sets the pass flag again, so a further condition belongs after
 * the inner call.
 */
#include "SelfTest/Audits/TransitionPacing.h"

#include "SelfTest/CheckText.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quarl::selftest {

namespace {

// A frame of the motion: the item moved or faded since the frame before, in or just out of its motion.
bool stepped(const MotionFrame& a, const MotionFrame& b) {
    return (a.moving || b.moving) && (a.x != b.x || a.y != b.y || a.width != b.width || a.height != b.height ||
                                      a.opacity != b.opacity || a.backdrop != b.backdrop);
}

} // namespace

TransitionPacing TransitionPacing::judge(std::span<const double> intervals, double period) {
    TransitionPacing p;
    p.periodMs = period * 1000.0;
    for (const double dt : intervals) {
        // Zero and negative intervals count neither as frames nor as slow ones.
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
        // With an even count this is the upper of the two middle values.
        const double median = sorted[sorted.size() / 2];
        reached = std::max(period, median);
        hiccups = static_cast<double>(
                std::count_if(sorted.begin(), sorted.end(), [median](double dt) { return dt > 1.8 * median; }));
    }
    // A scale that is not finite or lies below one counts as one, so it can't shrink the
    // allowance.
    const double scale = std::isfinite(waitScale) ? std::max(waitScale, 1.0) : 1.0;
    TransitionPacing p = judge(intervals, reached);
    // The reference's share of hiccups for the transition's frames, multiplied out before the one
    // division so that a whole count stays whole.
    const double widened = sorted.empty() ? 0.0 : hiccups * p.frames * scale / static_cast<double>(sorted.size());
    // Rounded up: 2 hiccups in 100 reference intervals, over 60 frames at scale 1, give 1.2, hence
    // 2 more and 5 allowed.
    p.allowed = 3 + static_cast<int>(std::ceil(widened));
    p.passed = p.frames > 0 && p.slow <= p.allowed;
    return p;
}

std::vector<double> TransitionPacing::motionIntervals(std::span<const MotionFrame> frames) {
    std::vector<double> intervals;
    double last = -1;
    for (size_t k = 1; k < frames.size(); ++k) {
        // A frame without change is skipped but its time isn't lost: steps at 1.00 and 1.05 with a
        // still frame between give one interval of 0.05.
        if (!stepped(frames[k - 1], frames[k])) {
            continue;
        }
        if (last >= 0) {
            intervals.push_back(frames[k].at - last);
        }
        last = frames[k].at;
    }
    return intervals;
}

TransitionPacing TransitionPacing::judgeMotion(std::span<const MotionFrame> frames, double period,
                                               std::span<const double> reference, double waitScale, bool reached) {
    const std::vector<double> intervals = motionIntervals(frames);
    TransitionPacing p = judge(intervals, period, reference, waitScale);
    p.motionFrames = 0;
    for (size_t k = 1; k < frames.size(); ++k) {
        // Counts the steps themselves; the intervals between them are one fewer, so a single step
        // leaves none to judge.
        p.motionFrames += stepped(frames[k - 1], frames[k]) ? 1 : 0;
    }
    p.jumped = p.motionFrames < 3;
    p.reached = reached;
    p.passed = p.passed && !p.jumped && reached;
    return p;
}

std::string TransitionPacing::text() const {
    std::string said = frames == 0 ? "没有记到一帧"
                                   : std::to_string(frames) + " 帧，慢帧 " + std::to_string(slow) + "（长于 1.8 × " +
                                             printfText("%.1f", periodMs) + " ms；至多 " + std::to_string(allowed) + "）";
    // Replaces the frame count, which says little about a jump; a missed end state is still
    // appended after it.
    if (motionFrames > 0 && jumped) {
        said = "动作只有 " + std::to_string(motionFrames) + " 帧（跳到终点）";
    }
    if (!reached) {
        said += "；层没有到达终态";
    }
    return said;
}

} // namespace quarl::selftest
