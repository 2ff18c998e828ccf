// SelfTest: the headphone correction checks: the index loads with the card, a search finds a known
// model, choosing it puts the correction into the engine's chain, the strength rebuilds it, an
// offline render of test tones moves each tone by what the curve says, and off takes it out again.
#include "SelfTest/SelfTest.h"

#include "Engine/MPVEngine.h"
#include "Engine/PlaybackEngine.h"
#include "Player/Audio/AudioControl.h"
#include "Player/Cards/CardControl.h"
#include "Player/PlayerController.h"
#include "Player/Transport/TransportControl.h"
#include "PlayerCore/Analysis/LoopSeam.h"
#include "PlayerCore/Audio/AutoEq.h"
#include "SelfTest/CheckText.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <numbers>

namespace quarl {

using selftest::Task;

namespace {

// The measurement source preferred when a model has several.
const char* const preferredSource = "oratory1990";
// Used both to build the test signal and to measure it, so a frequency added here is covered by
// both. Each one adds up to 0.05 to the signal's peak.
const std::vector<double> toneFrequencies{40, 60, 100, 250, 1000, 3000, 8000, 12000};

// The magnitude of `hz` in the first channel, by a Goertzel filter over a Hann-windowed stretch
// from the first second on (at most two seconds long); 0 for a stretch too short to judge.
double level(const std::vector<float>& samples, int channels, int rate, double hz) {
    if (channels < 1 || rate < 1) {
        return 0;
    }
    const long long frames = static_cast<long long>(samples.size()) / channels;
    // The first second is skipped to leave out the filter's onset. With 192000 frames at 48000 Hz,
    // 143999 are left after it, so the cap of 96000 applies.
    const long long n = std::min(frames - rate - 1, 2LL * rate);
    if (n < 1001) {
        return 0;
    }
    // The recurrence below needs just this one factor per frequency; at 12000 Hz and a rate of
    // 48000 it is 2·cos(π/2) = 0.
    const double coeff = 2 * std::cos(2 * std::numbers::pi * hz / rate);
    double s1 = 0;
    double s2 = 0;
    for (long long i = 0; i < n; ++i) {
        // The window falls to zero at both ends, which keeps a strong tone from spilling into the
        // reading of its neighbours.
        const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n - 1));
        // Samples are interleaved, so stepping by `channels` stays on the first one.
        const double x = samples[static_cast<size_t>((rate + i) * channels)];
        const double s = coeff * s1 + w * x - s2;
        s2 = s1;
        s1 = s;
    }
    // The result is not scaled to an amplitude: it grows with the stretch's length, so only the
    // ratio of two readings of equal length and rate means anything. The floor guards the root
    // against a tiny negative from rounding.
    return std::sqrt(std::max(s1 * s1 + s2 * s2 - coeff * s1 * s2, 1e-30));
}

std::optional<LoopSeam::Audio> readRender(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return LoopSeam::readWAV(bytes);
}

} // namespace

// Works on the live player first (index, search, choice, strength), then checks the curve's
// figures on offline renders, and finally resets the card. Without a suitable audio item in the
// queue nothing is checked.
Task<> SelfTest::autoEqTests() {
    log("== 耳机校正 AutoEq");
    const int index = firstAudioIndex("雾中灯", true);
    if (index < 0) {
        co_return;
    }
    AudioControl& audio = *p.audio();
    {
        auto step3 = closeOverlays(false);
        co_await step3;
    }
    p.transport()->play(index, 2.0);
    co_await sleep(1.0);

    // Taken before the card opens, because the opening is what sets off the loading being timed.
    const auto start = std::chrono::steady_clock::now();
    if (p.cards()->activeCard() != ParamCard::autoEq) {
        audio.toggleAutoEqPanel();
    }
    co_await sleep(0.3);
    {
        // Up to 30 s (× the wait factor) for the index.
        auto loaded = poll(0.1, 300, [&audio] { return !audio.autoEqLoading(); });
        co_await loaded;
    }
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // The 30.3 s are the 0.3 s wait plus 300 polls of 0.1 s. The size test rejects an index that
    // loaded only in part.
    const bool listed = audio.autoEqIndex().size() > 1000 && within(static_cast<double>(took) / 1000, 30.3);
    log(std::string(listed ? "✓" : "✗") + " 耳机列表：" +
        std::to_string(audio.autoEqIndex().size()) + " 条，用时 " + std::to_string(took) + "ms；" + audio.autoEqMessage());

    audio.setAutoEqQuery("WH-1000XM5");
    const std::vector<AutoEq::Entry> found = AutoEq::search(audio.autoEqIndex(), audio.autoEqQuery(), 60);
    if (found.empty()) {
        log("✗ 搜不到 WH-1000XM5");
        co_return;
    }
    // The first hit is the fallback; the loop replaces it with the first one whose source contains
    // the preferred name.
    AutoEq::Entry entry = found.front();
    for (const AutoEq::Entry& candidate : found) {
        if (candidate.source.find(preferredSource) != std::string::npos) {
            entry = candidate;
            break;
        }
    }
    log("  搜「WH-1000XM5」：" + std::to_string(found.size()) + " 条，选 " + entry.name + "（" + entry.displaySource() + "）");

    audio.selectAutoEq(entry);
    {
        // The choice takes effect some time after the call, so the chain is read only once the
        // entry is reported as current.
        auto chosen = poll(0.1, 300, [&audio, &entry] { return audio.autoEqEntry() == entry; });
        co_await chosen;
    }
    co_await sleep(0.4);
    // Gives mpv's current audio filter chain, or an empty string without an engine, in which the
    // label cannot be found.
    const auto chain = [this] {
        return engine_ && engine_->hasHandle() ? engine_->getString("af").value_or("") : std::string();
    };
    const std::string label(AutoEq::label);
    const std::string first = chain();
    log(std::string(first.find(label) != std::string::npos ? "✓" : "✗") + " 已应用：" + audio.autoEqMessage() +
        "；af 长度 " + std::to_string(first.size()));
    co_await sleep(0.5);
    {
        auto shot = requestShot("o2-autoeq");
        co_await shot;
    }

    audio.setAutoEqStrength(0.5);
    co_await sleep(0.6);
    {
        const std::string half = chain();
        // A difference alone is not enough, since a chain that lost the correction would differ
        // too; the label must still be there.
        const bool rebuilt = half != first && half.find(label) != std::string::npos;
        log(std::string(rebuilt ? "✓" : "✗") + " 强度 50%：滤镜已更新");
    }

    if (const std::optional<AutoEq::Curve> curve = audio.autoEqCurve()) {
        constexpr int rate = 48000;
        // Four seconds of mono at 48000 Hz: one that level() skips, two that it measures, and one
        // to spare.
        std::vector<float> tones(192000);
        for (size_t n = 0; n < tones.size(); ++n) {
            double sum = 0;
            for (const double f : toneFrequencies) {
                // Eight tones of 0.05 add up to 0.4 at most, well below full scale before any
                // correction.
                sum += 0.05 * std::sin(2 * std::numbers::pi * f * static_cast<double>(n) / rate);
            }
            tones[n] = static_cast<float>(sum);
        }
        const std::filesystem::path tonesFile = outDir() / "autoeq-tones.wav";
        const std::filesystem::path offFile = outDir() / "autoeq-off.wav";
        const std::filesystem::path onFile = outDir() / "autoeq-on.wav";
        writeWAV(tones, rate, tonesFile);
        // Full strength, independent of the 50% just set in the player, because the expected
        // values below come from the unscaled curve.
        const std::string onFilter = AutoEq::filter(*curve, 1.0);
        // Both renders run off the main thread, one after the other, each in its own engine.
        const double renderLimit = limit(30);
        // Everything is captured by value, since the work runs on another thread.
        auto renders = selftest::onPool([tonesFile, offFile, onFile, onFilter, renderLimit] {
            // The render without a filter is the reference: both take the same path, so the
            // difference between them is the filter's doing alone.
            const bool off = MPVEngine::renderOffline(tonesFile.string(), offFile.string(),
                                                      {{"af", ""}, {"audio-channels", "mono"}}, renderLimit);
            const bool on = MPVEngine::renderOffline(tonesFile.string(), onFile.string(),
                                                     {{"af", onFilter}, {"audio-channels", "mono"}}, renderLimit);
            return std::pair(off, on);
        });
        const std::pair<bool, bool> rendered = co_await renders;
        const auto offAudio = rendered.first ? readRender(offFile) : std::nullopt;
        const auto onAudio = rendered.second ? readRender(onFile) : std::nullopt;
        if (!offAudio || !onAudio) {
            log("✗ 离线渲染失败");
        } else {
            float peak = 0;
            for (const float s : onAudio->samples) {
                peak = std::max(peak, std::abs(s));
            }
            const double maxGain = curve->maxGain();
            // The expected level includes a cut by the curve's highest gain: with a maximum of +6
            // dB, a tone the curve raises by 2 dB should come out at −4 dB. A curve that never
            // rises above zero gets no cut.
            const double preamp = maxGain >= 0 ? -maxGain : 0;
            double worst = 0;
            std::string items;
            for (const double f : toneFrequencies) {
                const double on = level(onAudio->samples, onAudio->channels, onAudio->rate, f);
                const double off = level(offAudio->samples, offAudio->channels, offAudio->rate, f);
                // Half the amplitude reads about −6 dB. The floor avoids a division by zero; a
                // silent corrected render gives minus infinity and so fails the deviation test.
                const double measured = 20 * std::log10(on / std::max(off, 1e-30));
                const double expected = curve->gain(f) + preamp;
                worst = std::max(worst, std::abs(measured - expected));
                items += (items.empty() ? "" : "，") + selftest::printfText("%.0fHz %+.1f/%+.1f", f, measured, expected);
            }
            // Two separate demands: no sample beyond full scale, and each tone less than 1 dB away
            // from the curve.
            const bool good = peak <= 1.0f && worst < 1.0;
            log(std::string(good ? "✓" : "✗") + " 离线校验（实测/曲线 dB）：" + items + "；最大偏差 " +
                selftest::printfText("%.2f", worst) + " dB；峰值 " + selftest::printfText("%.3f", peak) + "（≤1 不削波）");
        }
    }

    audio.setAutoEqEnabled(false);
    audio.setAutoEqQuery("");
    audio.setAutoEqStrength(1.0);
    // Called after the three resets, so that it works on the reset values and not on those of the
    // test.
    audio.persistAutoEq();
    co_await sleep(0.4);
    // The marks are swapped here: finding the label is the failure.
    log(std::string(chain().find(label) != std::string::npos ? "✗" : "✓") + " 关闭校正后 af 不含校正");
    if (p.cards()->activeCard() == ParamCard::autoEq) {
        audio.toggleAutoEqPanel();
    }
    pauseEngine();
    co_await sleep(0.5);
}

} // namespace quarl
