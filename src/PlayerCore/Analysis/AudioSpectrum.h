#pragma once
// AudioSpectrum: the whole-track spectrum behind the equalizer card's 32 bars.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace quarl {

// The whole-track spectrum behind the equalizer card's 32 bars: the track is analysed once into
// 32 levels per frame (bytes, 0 … 255 for 0 … 1), and the bars read the table at the playback
// position. An immutable value: analysed in a background task, read at display rate.
struct AudioSpectrum {
    static constexpr int bandCount = 32;
    static constexpr double defaultFPS = 120;

    double fps = defaultFPS;
    int frameCount = 0;
    std::vector<uint8_t> data; // frameCount × 32 bytes, frame after frame, band 0 the lowest

    // Frames of 1024 samples (Hann window) every round(rate/fps) samples; per band the peak of its
    // FFT bins, log-compressed, weighted towards the highs, scaled to the track's loudest value,
    // smoothed with a 22 ms attack and a 78 ms release. Empty for fewer than 1024 samples, a rate
    // below 1 or fps not above 0. On the calling thread alone (`SpectrumStretches` cuts the same
    // work into pieces for a worker pool).
    static AudioSpectrum analyze(std::span<const float> mono, int sampleRate, double fps);

    // The 32 levels (0 … 1) at a time in seconds, blended linearly between the two neighbouring
    // frames; before the start the first frame, past the end the last; 32 zeros for an empty or
    // short table. Allocates nothing.
    std::array<double, bandCount> sample(double time) const;

    // The inclusive FFT bin range of each band for a sample rate.
    static std::array<std::pair<int, int>, bandCount> bandBins(int sampleRate);

    bool operator==(const AudioSpectrum&) const = default;
};

} // namespace quarl
