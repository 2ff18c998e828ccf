// ScanReplay: the event plans of a scan and their replay over a buffer of samples.
#include "SelfTest/Checks/ScanReplay.h"

#include "PlayerCore/ViewMath/PlayBar/ScanMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace quarl::selftest {

// Builds a timed list of volume and jump events, then plays a sample buffer through it frame by
// frame. Both steps must be given the same base, because plan() writes jump targets as media
// positions and replay() subtracts base to find the source frame. The list must be in time order,
// since replay() walks it once with a single cursor.
std::vector<ScanReplay::Event> ScanReplay::plan(bool fade, double base) {
    std::vector<Event> events;
    double t = 0.93;
    if (fade) {
        t = 0.8;
        for (const double v : ScanMath::fadeVolumes(100, 0, ScanMath::fadeOutSteps)) {
            events.push_back({t, Kind::volume, v});
            t += ScanMath::fadeStep;
        }
        t += 0.01;
    }
    // Fifteen jumps of 0.4 s of media ahead, 0.1 s apart, while the sound is out.
    double x = base + t;
    for (int jump = 0; jump < 15; ++jump) {
        x += 0.4;
        events.push_back({t, Kind::mutedJump, x});
        t += 0.1;
    }
    // Returns to the last jump's target: without fades that jump lands on base + 6.93 at 2.33 s,
    // and this event at 2.43 s undoes the 0.1 s played since.
    events.push_back({t, Kind::jumpBack, x});
    if (fade) {
        double t2 = t + 0.09;
        for (const double v : ScanMath::fadeVolumes(0, 100, ScanMath::fadeInSteps)) {
            events.push_back({t2, Kind::volume, v});
            t2 += ScanMath::fadeStep;
        }
    }
    return events;
}

std::vector<float> ScanReplay::replay(std::span<const float> source, int channels, int rate, int frames,
                                      double base, const std::vector<Event>& events) {
    const size_t c = static_cast<size_t>(std::max(channels, 1));
    const int64_t available = static_cast<int64_t>(source.size() / c);
    std::vector<float> out(static_cast<size_t>(std::max(frames, 0)) * c, 0.0f);
    float gain = 1;
    int64_t s = 0;
    size_t next = 0;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        while (next < events.size() && events[next].time <= t) {
            const Event& e = events[next++];
            if (e.kind == Kind::volume) {
                // Cubic scale: volume 50 gives a gain of 0.125.
                gain = static_cast<float>(std::pow(e.value / 100.0, 3.0));
            } else {
                s = static_cast<int64_t>((e.value - base) * rate);
            }
        }
        if (s >= 0 && s < available) {
            for (size_t ch = 0; ch < c; ++ch) {
                out[static_cast<size_t>(i) * c + ch] = gain * source[static_cast<size_t>(s) * c + ch];
            }
        }
        // The source frame advances even while it lies outside the source, so timing holds through
        // silent stretches.
        ++s;
    }
    return out;
}

} // namespace quarl::selftest
