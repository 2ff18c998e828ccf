// Live equalizer commands on the running engine. On libmpv 0.35 "af-command" has no target and
// reports an error even when the filter took the change, so the proof is the rendered level.

#include "Audio/AudioTestSupport.h"
#include "PlayerCore/Audio/EQState.h"
#include "PlayerCore/Audio/MPVEqualizerGraph.h"
#include "PlayerCore/Analysis/WAVWriter.h"

#include <gtest/gtest.h>
#include <mpv/client.h>

#include <algorithm>
#include <cmath>

using namespace quarl;
using namespace quarl::audiotest;
using MPVEqualizerGraph::Form;

namespace {

// Sends "af-command" with the graph's arguments.
void sendFilterCommand(mpv_handle* handle, const std::vector<std::string>& arguments) {
    std::vector<const char*> args{"af-command"};
    for (const auto& a : arguments) {
        args.push_back(a.c_str());
    }
    args.push_back(nullptr);
    mpv_command(handle, args.data()); // the result says nothing on 0.35
}

struct Levels {
    double early = 0; // before the command reached the output
    double late = 0;  // well after it
};

// Renders a 3 s tone at `hz` through the per-stage graph of `state`, sending the filter commands
// with `commands` as their arguments once playback has started. The engine's output buffer (some 1.4 s here) still holds audio filtered
// before the command, so the change shows in the last second.
Levels renderWithCommands(const TempDir& dir, double hz, const EQState& state,
                          const std::vector<std::vector<std::string>>& commands) {
    const int rate = 48000;
    const auto path = dir / "tone.wav";
    EXPECT_TRUE(writeFile(path, WAVWriter::float32(tone(hz, 3.0, rate, 2), 2, rate)));
    const Render render = renderWithEngine(
        dir, path, {{"af", MPVEqualizerGraph::filterString(state, Form::perStage)}}, [&](mpv_handle* handle) {
            for (const auto& command : commands) {
                sendFilterCommand(handle, command);
            }
        });
    EXPECT_TRUE(render.audio) << render.log;
    if (!render.audio) {
        return {};
    }
    return {levelDb(channel(*render.audio, 0, 0.1, 0.4)), levelDb(channel(*render.audio, 0, 2.2, 2.9))};
}

} // namespace

TEST(LiveEqualizerCommand, GainChangeOfOneBandReachesTheOutput) {
    TempDir dir;
    const EQState state(true, EQBandCount::sixteen, std::nullopt, 0, std::nullopt);
    const double centre = state.frequencies()[9];
    const Levels levels =
        renderWithCommands(dir, centre, state, {MPVEqualizerGraph::gainArguments(9, 6, Form::perStage)});
    EXPECT_NEAR(levels.late - levels.early, 6.0, 0.5);
    // Only band 9 moved: a command to another band leaves this tone alone.
    const Levels other =
        renderWithCommands(dir, centre, state, {MPVEqualizerGraph::gainArguments(2, 6, Form::perStage)});
    EXPECT_NEAR(other.late - other.early, 0.0, 0.2);
}

TEST(LiveEqualizerCommand, PreampAndMixReachTheOutput) {
    TempDir dir;
    EQState state(true, EQBandCount::thirtyTwo, std::nullopt, 0, std::nullopt);
    state.setGain(6, 20);
    const double centre = state.frequencies()[20];
    // The equalizer switched off the way the controller ramps it: mix 0 on every band, preamp 0.
    std::vector<std::vector<std::string>> off;
    for (int band = 0; band < 32; ++band) {
        off.push_back(MPVEqualizerGraph::mixArguments(band, 0, Form::perStage));
    }
    off.push_back(MPVEqualizerGraph::preampArguments(-3, Form::perStage));
    const Levels levels = renderWithCommands(dir, centre, state, off);
    EXPECT_NEAR(levels.late - levels.early, -9.0, 0.5); // the +6 dB band gone, 3 dB less in front
}

namespace {

// The largest jump of a sine's second difference: a gap, a repeated block or a step in level shows
// as a spike far above what the tone itself curves by.
double largestKink(const std::vector<float>& mono) {
    double largest = 0;
    for (size_t i = 1; i + 1 < mono.size(); ++i) {
        largest = std::max(largest, std::abs(double(mono[i + 1]) - 2.0 * mono[i] + mono[i - 1]));
    }
    return largest;
}

// A 3 s tone at band 9's centre rendered through `before`, with the chain changed to `after` once
// playback has started (the engine is paused there, its output buffer already holding ~1.4 s).
LoopSeam::Audio renderSwitch(const TempDir& dir, const std::string& before, const std::string& after,
                             double* centre) {
    const int rate = 48000;
    const auto path = dir / "tone.wav";
    *centre = EQBandCount(EQBandCount::sixteen).frequencies()[9];
    EXPECT_TRUE(writeFile(path, WAVWriter::float32(tone(*centre, 3.0, rate, 2), 2, rate)));
    const Render render = renderWithEngine(
        dir, path, {{"af", before}}, [&](mpv_handle* h) { mpv_set_property_string(h, "af", after.c_str()); });
    EXPECT_TRUE(render.audio) << render.log;
    EXPECT_EQ(render.log.find("rror"), std::string::npos) << render.log;
    return render.audio.value_or(LoopSeam::Audio{});
}

double seconds(const LoopSeam::Audio& audio) {
    return audio.channels > 0 ? double(audio.samples.size()) / audio.channels / audio.rate : 0;
}

} // namespace

// Playing, the stages join the chain silent before the ramp and leave it silent after: the signal
// goes on unchanged, nothing dropped, repeated or kinked.
TEST(LiveEqualizerCommand, SilentStagesJoinAndLeaveTheChainWithoutATrace) {
    TempDir dir;
    for (const Form form : {Form::singleGraph, Form::perStage}) {
        EQState off(false, EQBandCount::sixteen, std::nullopt, -4, std::nullopt);
        off.setGain(6, 9);
        ASSERT_EQ(MPVEqualizerGraph::filterString(off, form), "") << "off: no stages";
        const std::string stages = MPVEqualizerGraph::stagesString(off, form);
        for (const bool joining : {true, false}) {
            double centre = 0;
            const auto audio = renderSwitch(dir, joining ? "" : stages, joining ? stages : "", &centre);
            EXPECT_NEAR(seconds(audio), 3.0, 0.01) << "form " << int(form);
            const double input = levelDb(tone(centre, 0.3, audio.rate, 1));
            EXPECT_NEAR(levelDb(channel(audio, 0, 0.1, 2.9)) - input, 0.0, 0.05) << "form " << int(form);
            // A sine's own second difference is at most 2 (1 − cos(2π f / rate)) × its amplitude.
            const double curvature = 2 * (1 - std::cos(2 * M_PI * centre / audio.rate)) * 0.5;
            EXPECT_LT(largestKink(channel(audio, 0, 0.01, 2.99)), curvature * 1.5 + 1e-3)
                << "form " << int(form);
        }
    }
}

// Switched on or off with nothing playing, the chain changes at once: what the engine had buffered
// keeps the old level, what follows has the new one, and nothing is dropped or repeated.
TEST(LiveEqualizerCommand, SwitchingWhilePausedChangesTheChainAtOnce) {
    TempDir dir;
    for (const Form form : {Form::singleGraph, Form::perStage}) {
        for (const bool on : {true, false}) {
            EQState before(!on, EQBandCount::sixteen, std::nullopt, 0, std::nullopt);
            before.setGain(6, 9);
            EQState after = before;
            after.enabled = on;
            double centre = 0;
            const auto audio = renderSwitch(dir, MPVEqualizerGraph::filterString(before, form),
                                            MPVEqualizerGraph::filterString(after, form), &centre);
            EXPECT_NEAR(seconds(audio), 3.0, 0.01) << "form " << int(form);
            const double input = levelDb(tone(centre, 0.3, audio.rate, 1));
            EXPECT_NEAR(levelDb(channel(audio, 0, 0.1, 0.4)) - input, on ? 0.0 : 6.0, 0.5)
                << "form " << int(form);
            EXPECT_NEAR(levelDb(channel(audio, 0, 2.2, 2.9)) - input, on ? 6.0 : 0.0, 0.5)
                << "form " << int(form);
        }
    }
}
