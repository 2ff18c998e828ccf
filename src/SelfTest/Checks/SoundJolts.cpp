// SoundJolts: the second differences of a buffer, their peak and percentile, and its silences.
#include "SelfTest/Checks/SoundJolts.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quarl::selftest {

// Reduces interleaved sound to figures of sharpness and silence in one pass over the frames, then
// a sort. A channel count below 1 is taken as 1, an incomplete last frame is ignored, and no
// frames give all zeros.
SoundJolts SoundJolts::measure(std::span<const float> samples, int channels) {
    const size_t c = static_cast<size_t>(std::max(channels, 1));
    const size_t frames = samples.size() / c;
    SoundJolts out;
    out.frames = static_cast<int>(frames);
    if (frames == 0) {
        return out;
    }
    std::vector<float> d(frames, 0.0f);
    int run = 0;
    for (size_t m = 2; m < frames; ++m) {
        float largest = 0;
        bool silent = true;
        for (size_t ch = 0; ch < c; ++ch) {
            const float x0 = samples[m * c + ch];
            const float x1 = samples[(m - 1) * c + ch];
            const float x2 = samples[(m - 2) * c + ch];
            // A straight ramp gives 0, while a lone 0.5 sample in silence gives 0.5, 1.0 and 0.5
            // over three frames.
            largest = std::max(largest, std::abs(x0 - 2 * x1 + x2));
            silent = silent && std::abs(x0) <= 0.00001f;
        }
        d[m] = largest;
        run = silent ? run + 1 : 0;
        out.longestSilence = std::max(out.longestSilence, run);
    }
    out.largest = *std::max_element(d.begin(), d.end());
    std::sort(d.begin(), d.end());
    // Below 1000 frames this is the last index (500 gives 499), so p999 equals largest.
    out.p999 = d[std::min(frames - 1, static_cast<size_t>(static_cast<double>(frames) * 0.999))];
    return out;
}

} // namespace quarl::selftest
