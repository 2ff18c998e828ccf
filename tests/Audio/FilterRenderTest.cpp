// The filter texts as the installed libmpv (0.35 here) runs them, measured on rendered tones.

#include "Audio/AudioTestSupport.h"
#include "PlayerCore/Audio/AutoEq.h"
#include "PlayerCore/Audio/ChannelMode.h"
#include "PlayerCore/Audio/EQState.h"
#include "PlayerCore/Audio/MPVEqualizerGraph.h"
#include "PlayerCore/Audio/SpeedPitch.h"
#include "PlayerCore/Analysis/WAVWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace quarl;
using namespace quarl::audiotest;
using MPVEqualizerGraph::Form;

namespace {

std::filesystem::path writeTone(const TempDir& dir, const std::string& name,
                                const std::vector<float>& samples, int channels, int rate) {
    const auto path = dir / name;
    EXPECT_TRUE(writeFile(path, WAVWriter::float32(samples, channels, rate)));
    return path;
}

// The engine says so when it drops a filter it cannot build; the render then runs without it.
void expectFiltersBuilt(const Render& render) {
    EXPECT_EQ(render.log.find("Disabling filter"), std::string::npos) << render.log;
    EXPECT_EQ(render.log.find("rror"), std::string::npos) << render.log;
    EXPECT_EQ(render.log.find("failed"), std::string::npos) << render.log;
}

// The level of the steady middle of a rendered tone, away from the filters' settling.
double renderedLevel(const TempDir& dir, const std::filesystem::path& input, const std::string& af) {
    const Render render = renderWithEngine(dir, input, {{"af", af}});
    EXPECT_TRUE(render.audio) << render.log;
    expectFiltersBuilt(render);
    return render.audio ? levelDb(channel(*render.audio, 0, 0.2, 0.5)) : -INFINITY;
}

} // namespace

TEST(EqualizerRender, SixDecibelBandRaisesItsCentreBySixDecibels) {
    TempDir dir;
    const int rate = 48000;
    for (const Form form : {Form::singleGraph, Form::perStage}) {
        for (const EQBandCount count : EQBandCount::allCases()) {
            const int band = count == EQBandCount::sixteen ? 9 : 14;
            const double centre = count.frequencies()[static_cast<size_t>(band)];
            const auto samples = tone(centre, 0.6, rate, 2);
            const double input = levelDb(tone(centre, 0.3, rate, 1));
            const auto path = writeTone(dir, "tone.wav", samples, 2, rate);
            EQState state(true, count, std::nullopt, 0, std::nullopt);
            state.setGain(6, band);
            const double boosted = renderedLevel(dir, path, MPVEqualizerGraph::filterString(state, form));
            EXPECT_NEAR(boosted - input, 6.0, 0.5)
                << "form " << int(form) << ", " << count.rawValue() << " bands";
            // Off, the chain has no stages; the stages the ramp starts from leave the tone as it
            // is (mix 0, preamp 0 dB).
            state.enabled = false;
            state.preamp = -6;
            EXPECT_EQ(MPVEqualizerGraph::filterString(state, form), "");
            const double off = renderedLevel(dir, path, MPVEqualizerGraph::stagesString(state, form));
            EXPECT_NEAR(off - input, 0.0, 0.1)
                << "form " << int(form) << ", " << count.rawValue() << " bands";
        }
    }
}

TEST(EqualizerRender, PreampLowersTheWholeSignal) {
    TempDir dir;
    const auto path = writeTone(dir, "tone.wav", tone(440, 0.6, 44100, 2), 2, 44100);
    const EQState lowered(true, EQBandCount::sixteen, std::nullopt, -7.5, std::nullopt);
    const double after = renderedLevel(dir, path, MPVEqualizerGraph::filterString(lowered, Form::perStage));
    EXPECT_NEAR(after - levelDb(tone(440, 0.3, 44100, 1)), -7.5, 0.1);
}

TEST(ChannelRender, SwapExchangesLeftAndRight) {
    TempDir dir;
    const int rate = 48000;
    // Left: a 440 Hz tone; right: silence.
    std::vector<float> samples = tone(440, 0.6, rate, 2);
    for (size_t i = 1; i < samples.size(); i += 2) {
        samples[i] = 0;
    }
    const auto path = writeTone(dir, "left.wav", samples, 2, rate);
    const Render render = renderWithEngine(
        dir, path, {{"af", ChannelMode::audioFilter(EQState(), ChannelMode::swap, Form::perStage)}});
    ASSERT_TRUE(render.audio) << render.log;
    expectFiltersBuilt(render);
    ASSERT_EQ(render.audio->channels, 2);
    EXPECT_LT(levelDb(channel(*render.audio, 0, 0.1, 0.5)), -80);
    EXPECT_NEAR(levelDb(channel(*render.audio, 1, 0.1, 0.5)), levelDb(tone(440, 0.3, rate, 1)), 0.2);
    EXPECT_NEAR(peakFrequency(channel(*render.audio, 1, 0.1, 0.5), render.audio->rate), 440, 2);
}

TEST(PitchRender, TwelveSemitonesDoubleTheFrequencyAtTheSameLength) {
    TempDir dir;
    const int rate = 48000;
    const double seconds = 1.5;
    const auto path = writeTone(dir, "a440.wav", tone(440, seconds, rate, 1), 1, rate);
    const auto af = SpeedPitch::filter(12, 0);
    ASSERT_TRUE(af);
    const Render render = renderWithEngine(dir, path, {{"af", *af}});
    ASSERT_TRUE(render.audio) << render.log;
    expectFiltersBuilt(render);
    const auto& audio = *render.audio;
    const double duration = double(audio.samples.size()) / audio.channels / audio.rate;
    EXPECT_NEAR(duration, seconds, 0.05);
    EXPECT_NEAR(peakFrequency(channel(audio, 0, 0.3, 1.2), audio.rate), 880, 2);
}

TEST(SpeedRender, DoubleSpeedHalvesTheDurationAndKeepsThePitch) {
    TempDir dir;
    const int rate = 48000;
    const double seconds = 1.5;
    const auto path = writeTone(dir, "a440.wav", tone(440, seconds, rate, 1), 1, rate);
    const Render render =
        renderWithEngine(dir, path, {{"speed", std::to_string(SpeedPitch::clampSpeed(2.0))}});
    ASSERT_TRUE(render.audio) << render.log;
    const auto& audio = *render.audio;
    const double duration = double(audio.samples.size()) / audio.channels / audio.rate;
    EXPECT_NEAR(duration, seconds / 2, 0.03);
    EXPECT_NEAR(peakFrequency(channel(audio, 0, 0.1, 0.6), audio.rate), 440, 2);
}

TEST(AutoEqRender, CorrectionTextIsAcceptedByFirequalizer) {
    TempDir dir;
    const int rate = 48000;
    const auto path = writeTone(dir, "tone.wav", tone(1000, 0.8, rate, 2), 2, rate);
    const double input = levelDb(tone(1000, 0.3, rate, 1));
    auto flatCurve = [](double db, int points) {
        std::vector<EQPreset::Point> p;
        for (int i = 0; i < points; ++i) {
            p.push_back({20 * std::pow(1000.0, i / double(points - 1)), db});
        }
        return AutoEq::Curve(p);
    };
    // A cut everywhere: no pre-gain, the curve lowers the tone.
    const Render cut = renderWithEngine(dir, path, {{"af", AutoEq::filter(flatCurve(-6, 10), 1)}});
    ASSERT_TRUE(cut.audio) << cut.log;
    expectFiltersBuilt(cut);
    EXPECT_NEAR(levelDb(channel(*cut.audio, 0, 0.3, 0.7)) - input, -6, 0.5);
    // A boost everywhere, as a long (resampled) curve at half strength: the pre-gain takes it back.
    const Render boost = renderWithEngine(dir, path, {{"af", AutoEq::filter(flatCurve(8, 120), 0.5)}});
    ASSERT_TRUE(boost.audio) << boost.log;
    expectFiltersBuilt(boost);
    EXPECT_NEAR(levelDb(channel(*boost.audio, 0, 0.3, 0.7)) - input, 0, 0.5);
}

// A headphone curve as the AutoEq results publish it, applied the way the player puts it into its
// chain: tones across the band come out raised or lowered by the curve's gain at their frequency
// (scaled by the strength, after the pre-gain), within 1 dB.
TEST(AutoEqRender, ToneStepsFollowTheCurveAtFullAndHalfStrength) {
    TempDir dir;
    const int rate = 48000;
    const auto curve = AutoEq::Curve::parse(
        "GraphicEQ: 20 -2.0; 60 -1.0; 120 3.0; 250 4.5; 500 1.0; 1000 -3.0; 2000 -5.0; 4000 2.0; "
        "6000 5.5; 9000 1.5; 14000 -2.0; 20000 -4.0");
    ASSERT_TRUE(curve);
    const std::vector<double> frequencies{250, 1000, 2000, 4000, 6000};
    const double step = 0.5;
    std::vector<float> samples;
    for (double hz : frequencies) {
        const auto part = tone(hz, step, rate, 2);
        samples.insert(samples.end(), part.begin(), part.end());
    }
    const auto path = writeTone(dir, "steps.wav", samples, 2, rate);
    const double input = levelDb(tone(1000, 0.3, rate, 1));
    for (const double strength : {1.0, 0.5}) {
        const Render render = renderWithEngine(dir, path, {{"af", AutoEq::filter(*curve, strength)}});
        ASSERT_TRUE(render.audio) << render.log;
        expectFiltersBuilt(render);
        const double preGain = -std::max(0.0, strength * curve->maxGain());
        for (size_t i = 0; i < frequencies.size(); ++i) {
            // The steady middle of each step, clear of the filter's delay and the step edges.
            const double from = i * step + 0.15;
            const double measured = levelDb(channel(*render.audio, 0, from, from + 0.2)) - input;
            EXPECT_NEAR(measured, preGain + strength * curve->gain(frequencies[i]), 1.0)
                << frequencies[i] << " Hz at strength " << strength;
        }
    }
}
