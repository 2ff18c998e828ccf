// PitchRender: length, largest step and the pitch of each second of a pitch-swap render.
#include "SelfTest/Checks/PitchRender.h"

#include "SelfTest/CheckText.h"

#include <algorithm>
#include <cmath>

namespace quarl::selftest {

namespace {

// The middle value (the upper of the two middle ones for an even count).
double median(std::vector<double> values) {
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

} // namespace

double PitchRender::frequency(std::span<const float> samples, int channels, int rate, double from, double to) {
    const size_t c = static_cast<size_t>(std::max(channels, 1));
    const size_t frames = samples.size() / c;
    const size_t first = std::min(frames, static_cast<size_t>(std::max(from, 0.0) * rate));
    const size_t last = std::min(frames, static_cast<size_t>(std::max(to, 0.0) * rate));
    if (rate <= 0 || last <= first + 1) {
        return 0;
    }
    int crossings = 0;
    for (size_t m = first + 1; m < last; ++m) {
        crossings += samples[(m - 1) * c] < 0 && samples[m * c] >= 0 ? 1 : 0;
    }
    return crossings / (static_cast<double>(last - first) / rate);
}

PitchRender PitchRender::judge(std::span<const float> samples, int channels, int rate, double expectedSeconds,
                               std::span<const double> ratios) {
    PitchRender r;
    const size_t c = static_cast<size_t>(std::max(channels, 1));
    const size_t frames = samples.size() / c;
    r.seconds = rate > 0 ? static_cast<double>(frames) / rate : 0;
    r.lengthOk = std::abs(r.seconds - expectedSeconds) <= lengthTolerance;
    // Each block's peak and largest step; the first frame of a block steps from the last of the one
    // before, so every step belongs to exactly one block.
    const size_t block = std::max<size_t>(1, static_cast<size_t>(blockSeconds * std::max(rate, 1)));
    std::vector<double> peaks;
    std::vector<double> steps;
    for (size_t begin = 0; begin < frames; begin += block) {
        double peak = 0;
        double step = 0;
        for (size_t m = begin; m < std::min(frames, begin + block); ++m) {
            for (size_t ch = 0; ch < c; ++ch) {
                const double x = samples[m * c + ch];
                peak = std::max(peak, std::abs(x));
                if (m > 0) {
                    step = std::max(step, std::abs(x - static_cast<double>(samples[(m - 1) * c + ch])));
                }
            }
        }
        peaks.push_back(peak);
        steps.push_back(step);
    }
    if (!steps.empty()) {
        r.largestStep = *std::max_element(steps.begin(), steps.end());
        r.normalStep = median(steps);
        r.level = median(peaks);
    }
    r.smooth = r.level > 0 && r.largestStep <= 2.5 * r.level;
    // The last 0.35 s of each second (the first second from 0.2 s).
    r.pitchesOk = true;
    for (size_t k = 0; k < ratios.size() + 1; ++k) {
        const double end = static_cast<double>(k) + 0.95;
        r.pitches.push_back(frequency(samples, channels, rate, k == 0 ? 0.2 : end - 0.35, end));
    }
    const double base = r.pitches.front();
    for (size_t k = 0; k < ratios.size(); ++k) {
        r.pitchesOk = r.pitchesOk && base > 0 && std::abs(r.pitches[k + 1] / base - ratios[k]) <= 0.015 * ratios[k];
    }
    return r;
}

std::string PitchRender::text() const {
    std::string pitchText;
    for (const double pitch : pitches) {
        pitchText += (pitchText.empty() ? "" : " → ") + fixedText(pitch, 0);
    }
    return "长 " + fixedText(seconds, 2) + " 秒；最大相邻样本跳变 " + fixedText(largestStep, 4) + "（常态 " +
           fixedText(normalStep, 4) + "，波形幅度 " + fixedText(level, 4) + "）；音高 " + pitchText + " Hz";
}

} // namespace quarl::selftest
