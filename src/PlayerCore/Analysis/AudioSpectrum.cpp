// AudioSpectrum: the whole-track spectrum behind the equalizer card's 32 bars.
#include "PlayerCore/Analysis/AudioSpectrum.h"

#include "PlayerCore/Analysis/FFTPlan.h"
#include "PlayerCore/Foundation/Numbers.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace quarl {

namespace {

constexpr int frameSize = 1024;
constexpr float twoPi = 6.283185f;
// Fewer frames than this (about 17 s) are analysed on the calling thread alone.
constexpr size_t framesPerStretch = 2048;
constexpr unsigned maxStretches = 4;

} // namespace

std::array<std::pair<int, int>, AudioSpectrum::bandCount> AudioSpectrum::bandBins(int sampleRate) {
    std::array<std::pair<int, int>, bandCount> bins{};
    const double rate = sampleRate;
    const double top = std::min(0.48 * rate, 16000.0);
    auto edge = [&](int b) { return 32 * std::pow(top / 32, static_cast<double>(b) / bandCount); };
    for (int b = 0; b < bandCount; ++b) {
        const int lo = std::clamp(clampToInt<int>(std::floor(edge(b) * frameSize / rate)), 1, 511);
        const int hi =
            std::max(std::min(clampToInt<int>(std::ceil(edge(b + 1) * frameSize / rate)), 511), lo);
        bins[static_cast<size_t>(b)] = {lo, hi};
    }
    return bins;
}

AudioSpectrum AudioSpectrum::analyze(std::span<const float> x, int sampleRate, double fps) {
    AudioSpectrum spectrum;
    spectrum.fps = fps;
    if (sampleRate < 1 || !(fps > 0) || x.size() < static_cast<size_t>(frameSize)) {
        return spectrum;
    }
    const size_t hop = static_cast<size_t>(std::max(1LL, roundToInt<long long>(sampleRate / fps)));
    const size_t frames = (x.size() - frameSize) / hop + 1;
    if (frames > static_cast<size_t>(std::numeric_limits<int>::max() / bandCount)) {
        return spectrum;
    }

    std::array<float, frameSize> window{};
    for (int k = 0; k < frameSize; ++k) {
        window[static_cast<size_t>(k)] = 0.5f - 0.5f * std::cos(twoPi * static_cast<float>(k) / 1023.0f);
    }
    const FFTPlan plan = FFTPlan::withTableTwiddles(frameSize);
    const auto bins = bandBins(sampleRate);
    std::array<float, bandCount> weights{};
    for (int b = 0; b < bandCount; ++b) {
        weights[static_cast<size_t>(b)] = 0.45f + 0.6525f * static_cast<float>(b) / 32.0f;
    }

    // Every frame's band values are independent of the others: long tracks are analysed in a few
    // stretches at once, each with its own buffers, and only the normalisation and smoothing below
    // run in order.
    std::vector<float> values(frames * bandCount);
    const auto topBin = static_cast<size_t>(bins.back().second);
    auto analyseFrames = [&](size_t begin, size_t end) {
        std::array<float, frameSize> re{};
        std::array<float, frameSize> im{};
        std::array<float, frameSize / 2> power{};
        float largest = 0;
        for (size_t f = begin; f < end; ++f) {
            const float* frame = x.data() + f * hop;
            for (size_t k = 0; k < frameSize; ++k) {
                re[plan.reversed(k)] = frame[k] * window[k];
            }
            im.fill(0);
            plan.butterflies(re.data(), im.data());
            for (size_t k = 1; k <= topBin; ++k) {
                power[k] = re[k] * re[k] + im[k] * im[k];
            }
            float* out = &values[f * bandCount];
            for (size_t b = 0; b < bandCount; ++b) {
                float peak = 0;
                for (int k = bins[b].first; k <= bins[b].second; ++k) {
                    peak = std::max(peak, power[static_cast<size_t>(k)]);
                }
                out[b] = std::log1p(std::sqrt(peak) * weights[b]);
                largest = std::max(largest, out[b]);
            }
        }
        return largest;
    };
    const size_t stretches =
            std::clamp<size_t>(frames / framesPerStretch, 1, std::max(1U, std::min(maxStretches, std::thread::hardware_concurrency())));
    std::vector<float> largestOf(stretches, 0.0f);
    {
        std::vector<std::jthread> helpers;
        auto bounds = [&](size_t k) { return frames * k / stretches; };
        for (size_t k = 1; k < stretches; ++k) {
            helpers.emplace_back([&, k] { largestOf[k] = analyseFrames(bounds(k), bounds(k + 1)); });
        }
        largestOf[0] = analyseFrames(0, bounds(1));
    }
    const float largest = *std::max_element(largestOf.begin(), largestOf.end());

    const float ref = 0.92f * std::max(largest, 0.0001f);
    const float scale = std::max(ref, 0.0001f);
    const auto attack = static_cast<float>(std::exp(-1 / (fps * 0.022)));
    const auto release = static_cast<float>(std::exp(-1 / (fps * 0.078)));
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

std::array<double, AudioSpectrum::bandCount> AudioSpectrum::sample(double time) const {
    std::array<double, bandCount> levels{};
    if (frameCount <= 0 || data.size() < static_cast<size_t>(frameCount) * bandCount) {
        return levels;
    }
    double pos = time * fps;
    if (!(pos >= 0)) {
        pos = 0; // negative or not a number
    }
    const int last = frameCount - 1;
    const int f = std::min(clampToInt<int>(std::floor(pos)), last);
    const int g = std::min(f + 1, last);
    const uint8_t* df = &data[static_cast<size_t>(f) * bandCount];
    const uint8_t* dg = &data[static_cast<size_t>(g) * bandCount];
    const double frac = f == g ? 0.0 : pos - f;
    for (size_t b = 0; b < bandCount; ++b) {
        const double a = df[b] / 255.0;
        levels[b] = a + frac * (dg[b] / 255.0 - a);
    }
    return levels;
}

} // namespace quarl
