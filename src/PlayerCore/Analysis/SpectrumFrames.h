#pragma once
// SpectrumFrames: the per-frame band measure and the closing pass of the whole-track spectrum, usable
// on any stretch of frames so that a signal arriving in parts can be measured part by part.

#include "PlayerCore/Analysis/AudioSpectrum.h"
#include "PlayerCore/Analysis/FFTPlan.h"

#include <array>
#include <cstddef>
#include <span>
#include <vector>

namespace quarl {

// The steps of `AudioSpectrum::analyze`: frame f covers samples [f·hop, f·hop + 1024); its 32 raw
// band values depend on those samples alone, so frames may be measured in any order and on any
// thread (an immutable value once made); `finish` then scales and smooths them in order. Measuring
// every frame and finishing gives exactly `analyze`'s result.
class SpectrumFrames {
public:
    static constexpr size_t frameSize = 1024;

    // Nothing is measured for a rate below 1 or an fps not above 0 (`isValid` is false).
    SpectrumFrames(int sampleRate, double fps);

    bool isValid() const { return hop_ > 0; }
    size_t hop() const { return hop_; }
    double fps() const { return fps_; }
    // Frames of a signal of `samples` samples (0 below 1024 samples or when not valid).
    size_t frameCount(size_t samples) const;
    // Frames that lie wholly within samples [first, first + count): [begin, end).
    std::pair<size_t, size_t> framesWithin(size_t first, size_t count) const;

    // Measures frames [begin, end) into out[(f − begin)·32 …]; `signal` holds the samples from
    // `signalFirst` on and covers every measured frame. Returns the largest value written (0 for none).
    float measure(std::span<const float> signal, size_t signalFirst, size_t begin, size_t end,
                  float* out) const;

    // The spectrum of `frames` measured frames (`values` holds frames × 32, in frame order) whose
    // largest value is `largest`.
    AudioSpectrum finish(const std::vector<float>& values, size_t frames, float largest) const;

private:
    int sampleRate_ = 0;
    double fps_ = 0;
    size_t hop_ = 0;
    std::array<float, frameSize> window_{};
    FFTPlan plan_;
    std::array<std::pair<int, int>, AudioSpectrum::bandCount> bins_{};
    std::array<float, AudioSpectrum::bandCount> weights_{};
};

} // namespace quarl
