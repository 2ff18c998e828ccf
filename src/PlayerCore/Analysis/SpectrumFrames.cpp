// SpectrumFrames: the per-frame band measure and the closing pass of the whole-track spectrum.
#include "PlayerCore/Analysis/SpectrumFrames.h"

#include "PlayerCore/Foundation/Numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quarl {

namespace {

// Reduces each 1024-sample frame of a signal to 32 log-compressed band peaks, then scales and
// smooths those rows into bytes. The constructor fixes the hop, window, band bins and weights, and
// the later methods only read them. Each measuring call returns the largest value it wrote. The
// caller takes the maximum over its calls and passes it to the closing pass, which walks the
// frames in order because each band's level carries over from one frame to the next.
constexpr float twoPi = 6.283185f;
constexpr size_t bandCount = AudioSpectrum::bandCount;

} // namespace

SpectrumFrames::SpectrumFrames(int sampleRate, double fps)
    : sampleRate_(sampleRate), fps_(fps), plan_(FFTPlan::withTableTwiddles(frameSize)) {
    // Returning here leaves hop_ at 0, which is what isValid tests. The negated comparison also
    // catches a NaN fps.
    if (sampleRate < 1 || !(fps > 0)) {
        return;
    }
    // At 44100 Hz and 60 fps the hop is 735 samples. The minimum of 1 keeps later divisions by
    // hop_ valid at a very high fps.
    hop_ = static_cast<size_t>(std::max(1LL, roundToInt<long long>(sampleRate / fps)));
    for (size_t k = 0; k < frameSize; ++k) {
        window_[k] = 0.5f - 0.5f * std::cos(twoPi * static_cast<float>(k) / 1023.0f);
    }
    bins_ = AudioSpectrum::bandBins(sampleRate);
    for (size_t b = 0; b < bandCount; ++b) {
        weights_[b] = 0.45f + 0.6525f * static_cast<float>(b) / 32.0f;
    }
}

size_t SpectrumFrames::frameCount(size_t samples) const {
    if (!isValid() || samples < frameSize) {
        return 0;
    }
    return (samples - frameSize) / hop_ + 1;
}

std::pair<size_t, size_t> SpectrumFrames::framesWithin(size_t first, size_t count) const {
    if (!isValid() || count < frameSize) {
        return {0, 0};
    }
    // Rounds up to the first frame that starts inside the range. With hop 735, first 1000 and
    // count 2000, begin is 2 and end is 3, so only frame 2 (samples 1470 to 2493) fits.
    const size_t begin = (first + hop_ - 1) / hop_;
    const size_t end = (first + count - frameSize) / hop_ + 1;
    return begin < end ? std::pair{begin, end} : std::pair{begin, begin};
}

float SpectrumFrames::measure(std::span<const float> signal, size_t signalFirst, size_t begin, size_t end,
                              float* out) const {
    std::array<float, frameSize> re{};
    std::array<float, frameSize> im{};
    std::array<float, frameSize / 2> power{};
    const auto topBin = static_cast<size_t>(bins_.back().second);
    float largest = 0;
    for (size_t f = begin; f < end; ++f) {
        // f * hop_ is a position in the whole signal, so a signalFirst after the frame's start
        // would wrap the unsigned subtraction.
        const float* frame = signal.data() + (f * hop_ - signalFirst);
        for (size_t k = 0; k < frameSize; ++k) {
            re[plan_.reversed(k)] = frame[k] * window_[k];
        }
        // The butterflies work in place, so im still holds the previous frame's output.
        im.fill(0);
        plan_.butterflies(re.data(), im.data());
        for (size_t k = 1; k <= topBin; ++k) {
            power[k] = re[k] * re[k] + im[k] * im[k];
        }
        float* row = out + (f - begin) * bandCount;
        for (size_t b = 0; b < bandCount; ++b) {
            float peak = 0;
            for (int k = bins_[b].first; k <= bins_[b].second; ++k) {
                peak = std::max(peak, power[static_cast<size_t>(k)]);
            }
            row[b] = std::log1p(std::sqrt(peak) * weights_[b]);
            largest = std::max(largest, row[b]);
        }
    }
    return largest;
}

AudioSpectrum SpectrumFrames::finish(const std::vector<float>& values, size_t frames, float largest) const {
    AudioSpectrum spectrum;
    spectrum.fps = fps_;
    if (!isValid() || frames == 0 || values.size() < frames * bandCount ||
        frames > static_cast<size_t>(std::numeric_limits<int>::max() / static_cast<int>(bandCount))) {
        return spectrum;
    }
    // Dividing by 92% of the largest value makes the loudest bands reach full scale; the floor
    // avoids dividing by zero on silence.
    const float ref = 0.92f * std::max(largest, 0.0001f);
    const float scale = std::max(ref, 0.0001f);
    // Time constants of 22 ms and 78 ms: at 60 fps a rising level closes about 53% of the gap per
    // frame, a falling one about 19%.
    const auto attack = static_cast<float>(std::exp(-1 / (fps_ * 0.022)));
    const auto release = static_cast<float>(std::exp(-1 / (fps_ * 0.078)));
    std::array<float, bandCount> level{};
    spectrum.data.resize(frames * bandCount);
    for (size_t f = 0; f < frames; ++f) {
        for (size_t b = 0; b < bandCount; ++b) {
            float target = values[f * bandCount + b] / scale;
            if (!(target >= 0)) {
                target = 0; // negative or not a number
            }
            target = std::min(target, 1.0f);
            const float coefficient = level[b] < target ? attack : release;
            level[b] = level[b] + (target - level[b]) * (1 - coefficient);
            spectrum.data[f * bandCount + b] =
                static_cast<uint8_t>(std::clamp(roundToInt<int>(level[b] * 255.0f), 0, 255));
        }
    }
    spectrum.frameCount = static_cast<int>(frames);
    return spectrum;
}

} // namespace quarl
