// SeamJumps: walking a render's frames once, seam frames apart from the rest.
#include "SelfTest/Checks/SeamJumps.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quarl {

// Finds the largest sample step near the three expected seam frames and the largest elsewhere,
// then compares the two. With a = 1, b = 2 and a rate of 1000 the seams are frames 1200, 2200 and
// 3200. measure() sorts each step into one of the two maxima that ratio() and seamInaudible()
// read.
std::array<long long, 3> SeamJumps::seamFrames(double a, double b, int rate) {
    const double length = b - a;
    std::array<long long, 3> frames{};
    for (int loop = 0; loop < 3; ++loop) {
        frames[loop] = static_cast<long long>((lead + (loop + 1) * length) * rate);
    }
    return frames;
}

std::optional<SeamJumps> SeamJumps::measure(const LoopSeam::Audio& render, double a, double b) {
    if (render.channels < 1 || render.rate < 1) {
        return std::nullopt;
    }
    const size_t channels = static_cast<size_t>(render.channels);
    const long long frames = static_cast<long long>(render.samples.size() / channels);
    if (frames < 1) {
        return std::nullopt;
    }
    const std::array<long long, 3> seams = seamFrames(a, b, render.rate);
    SeamJumps out;
    out.frames = static_cast<int>(frames);
    for (long long n = 1; n < frames; ++n) {
        float step = 0;
        for (size_t c = 0; c < channels; ++c) {
            // Samples are interleaved, so stepping back by the channel count stays in the same
            // channel; n starts at 1, which keeps the index in range.
            const size_t here = static_cast<size_t>(n) * channels + c;
            step = std::max(step, std::fabs(render.samples[here] - render.samples[here - channels]));
        }
        const bool nearSeam =
                std::any_of(seams.begin(), seams.end(), [n](long long s) { return std::llabs(s - n) < reach; });
        float& jump = nearSeam ? out.seam : out.natural;
        jump = std::max(jump, step);
    }
    return out;
}

float SeamJumps::ratio() const {
    return natural > 0 ? seam / natural : 0.0f;
}

bool SeamJumps::seamInaudible() const {
    // The fixed 0.002 matters for quiet sound: a natural step of 0.1 allows 0.107, and a silent
    // render still allows 0.002.
    return seam <= natural * 1.05f + 0.002f;
}

} // namespace quarl
