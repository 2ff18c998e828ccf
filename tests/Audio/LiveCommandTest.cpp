// Live equalizer commands on the running engine. On libmpv 0.35 "af-command" has no target and
// reports an error even when the filter took the change, so the proof is the rendered level.

#include "Audio/AudioTestSupport.h"
#include "PlayerCore/Audio/EQState.h"
#include "PlayerCore/Audio/MPVEqualizerGraph.h"
#include "PlayerCore/Analysis/WAVWriter.h"

#include <gtest/gtest.h>
#include <mpv/client.h>

using namespace quarl;
using namespace quarl::audiotest;
using MPVEqualizerGraph::Form;

namespace {

void send(mpv_handle* handle, const std::vector<std::string>& command) {
    std::vector<const char*> args;
    for (const auto& a : command) {
        args.push_back(a.c_str());
    }
    args.push_back(nullptr);
    mpv_command(handle, args.data()); // the result says nothing on 0.35
}

struct Levels {
    double early = 0; // before the command reached the output
    double late = 0;  // well after it
};

// Renders a 3 s tone at `hz` through the per-stage graph of `state`, sending `commands` once
// playback has started. The engine's output buffer (some 1.4 s here) still holds audio filtered
// before the command, so the change shows in the last second.
Levels renderWithCommands(const TempDir& dir, double hz, const EQState& state,
                          const std::vector<std::vector<std::string>>& commands) {
    const int rate = 48000;
    const auto path = dir / "tone.wav";
    EXPECT_TRUE(writeFile(path, WAVWriter::float32(tone(hz, 3.0, rate, 2), 2, rate)));
    const Render render = renderWithEngine(
        dir, path, {{"af", MPVEqualizerGraph::filterString(state, Form::perStage)}}, [&](mpv_handle* handle) {
            for (const auto& command : commands) {
                send(handle, command);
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
        renderWithCommands(dir, centre, state, {MPVEqualizerGraph::gainCommand(9, 6, Form::perStage)});
    EXPECT_NEAR(levels.late - levels.early, 6.0, 0.5);
    // Only band 9 moved: a command to another band leaves this tone alone.
    const Levels other =
        renderWithCommands(dir, centre, state, {MPVEqualizerGraph::gainCommand(2, 6, Form::perStage)});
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
        off.push_back(MPVEqualizerGraph::mixCommand(band, 0, Form::perStage));
    }
    off.push_back(MPVEqualizerGraph::preampCommand(-3, Form::perStage));
    const Levels levels = renderWithCommands(dir, centre, state, off);
    EXPECT_NEAR(levels.late - levels.early, -9.0, 0.5); // the +6 dB band gone, 3 dB less in front
}
