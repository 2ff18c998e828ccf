#pragma once
// TransitionPacing: a measured transition judged against the frame clock's period: an interval
// longer than 1.8 periods is a slow frame, and a transition passes with at least one interval and
// fewer than four slow ones. A transition that is slow all through is thus slow in every frame.

#include <span>
#include <string>

namespace quarl::selftest {

struct TransitionPacing {
    int frames = 0;
    int slow = 0;
    double periodMs = 0;
    bool passed = false;

    static TransitionPacing judge(std::span<const double> intervals, double period);
    // "n 帧，慢帧 k（长于 1.8 × 16.7 ms）" or "没有记到一帧".
    std::string text() const;
};

} // namespace quarl::selftest
