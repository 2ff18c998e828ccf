#pragma once
// SoundJolts: the sharpness figures of a sample buffer that the click checks judge.

#include <span>

namespace quarl::selftest {

// Interleaved samples measured frame by frame: the absolute second difference of each frame (the
// largest over the channels; the first two frames count as 0), its largest value, the value at
// 99.9 % of the sorted differences, and the longest run of silent frames (every channel at most
// 0.00001 in magnitude) among frames 2 onwards.
struct SoundJolts {
    int frames = 0;
    double largest = 0;
    double p999 = 0;
    int longestSilence = 0; // frames

    static SoundJolts measure(std::span<const float> samples, int channels);
};

} // namespace quarl::selftest
