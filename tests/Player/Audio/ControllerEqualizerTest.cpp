// The controller and the equalizer: the ramp, live gains and preamp, reset, presets.
#include "Support/ControllerHarness.h"

#include "PlayerCore/Audio/MPVEqualizerGraph.h"
#include "PlayerCore/Foundation/Numbers.h"
#include "Player/Audio/AudioControl.h"
#include "Player/Hud/HudControl.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quarl;
using namespace quarl::testing;

namespace {

// What the controller sends for a live equalizer change: "af-command" with the graph's arguments.
std::vector<std::string> liveCommand(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "af-command");
    return arguments;
}

// What one ramp sent, step by step: both vectors grow together, so the same index in each belongs
// to the same batch.
struct Ramp {
    std::vector<double> mixes; // one per batch (all bands carry the same level)
    std::vector<std::string> preamps;
};

// Drives frames at 120 per second until the ramp has ended and splits what was sent into batches.
Ramp runRamp(Harness& h, int bands) {
    // Records are cleared first so that commands sent before the ramp are not counted. Each frame
    // runs before the clock moves, so the first batch is taken at time zero and shows the level
    // the ramp starts from.
    Ramp ramp;
    h.engine->clearRecords();
    // The limit of 60 frames, 0.5 s, ends the loop even if the ramp never leaves the frame clock.
    for (int frame = 0; frame < 60 && h.frames.count() > 0; ++frame) {
        size_t before = h.engine->asyncCommands.size();
        h.frames.frame(1.0 / 120, h.clock.now());
        size_t sent = h.engine->asyncCommands.size() - before;
        // Not each frame sends something: the ramp takes 0.16 s, about 20 frames, but gives eleven
        // batches.
        if (sent > 0) {
            EXPECT_EQ(sent, static_cast<size_t>(bands + 1)) << "one mix per band and the preamp";
            const auto& first = h.engine->asyncCommands[before];
            EXPECT_EQ(first[0], "af-command");
            EXPECT_EQ(first[2], "mix");
            // A value that cannot be parsed becomes -1, which lies outside the 0 to 1 range of a
            // mix and so fails the tests' comparisons.
            ramp.mixes.push_back(parseNumber(first[3]).value_or(-1));
            // The band mixes take the first places of a batch, so with 16 bands the preamp is at
            // offset 16.
            const auto& pre = h.engine->asyncCommands[before + bands];
            EXPECT_EQ(pre[2], "volume");
            ramp.preamps.push_back(pre[3]);
        }
        h.clock.advance(1.0 / 120);
    }
    return ramp;
}

} // namespace

TEST(ControllerEqualizer, SwitchingOnRampsInElevenSmoothStepsToTheFullLevel) {
    Harness h;
    auto& c = h.make();
    c.audio()->setPreamp(-3); // stored while off, nothing sent
    ASSERT_EQ(h.frames.count(), 0u);
    c.audio()->setEQEnabled(true, false);
    EXPECT_TRUE(c.audio()->eq().enabled) << "the views see the new state at once";
    Ramp ramp = runRamp(h, 16);
    ASSERT_EQ(ramp.mixes.size(), 11u);
    EXPECT_DOUBLE_EQ(ramp.mixes.front(), 0);
    EXPECT_DOUBLE_EQ(ramp.mixes.back(), 1);
    for (size_t i = 1; i < ramp.mixes.size(); ++i) {
        EXPECT_GT(ramp.mixes[i], ramp.mixes[i - 1]);
    }
    EXPECT_EQ(ramp.preamps.back(), "-3dB");
    EXPECT_EQ(h.frames.count(), 0u) << "the ramp left the frame clock";

    // Asking for the state already in force must not restart the ramp, which would drop the mix to
    // 0 in the middle of the sound.
    c.audio()->setEQEnabled(true, false);
    EXPECT_EQ(h.frames.count(), 0u) << "already on: no ramp";

    c.audio()->setEQEnabled(false, false);
    Ramp off = runRamp(h, 16);
    ASSERT_EQ(off.mixes.size(), 11u);
    // The way down begins at the full level and mirrors the way up, with the preamp returning to 0
    // dB although -3 stays stored.
    EXPECT_DOUBLE_EQ(off.mixes.front(), 1);
    EXPECT_DOUBLE_EQ(off.mixes.back(), 0);
    EXPECT_EQ(off.preamps.back(), "0dB");
}

TEST(ControllerEqualizer, TheRampFollowsSmoothstep) {
    Harness h;
    auto& c = h.make();
    c.audio()->setEQEnabled(true, false);
    h.engine->clearRecords();
    // The clock jumps without any frames in between, so the half level shows that progress is
    // taken from the clock and not from counted frames. Smoothstep at 0.5 is 3 × 0.25 − 2 × 0.125
    // = 0.5.
    h.clock.advance(0.08); // t = 0.5
    h.frames.frame(1.0 / 120, h.clock.now());
    ASSERT_FALSE(h.engine->asyncCommands.empty());
    EXPECT_EQ(h.engine->asyncCommands[0][3], "0.5");
}

TEST(ControllerEqualizer, GainsAndPreampAreClampedAndSentLive) {
    Harness h;
    auto& c = h.make();
    h.engine->clearRecords();
    // The gain comes first and the band index second: 20 is limited to 12 and stored in band 3.
    // The command goes out even though the equalizer is off, and it carries the limited value.
    c.audio()->setEQGain(20, 3);
    EXPECT_DOUBLE_EQ(c.audio()->eq().gains[3], 12);
    // A gain changed by hand no longer matches any preset, so the selection is dropped.
    EXPECT_FALSE(c.audio()->eq().presetID);
    ASSERT_EQ(h.engine->asyncCommands.size(), 1u);
    EXPECT_EQ(h.engine->asyncCommands[0], liveCommand(MPVEqualizerGraph::gainArguments(3, 12)));
    // Valid indexes are 0 to 15, so 16 is ignored and the command count stays at one.
    c.audio()->setEQGain(5, 16); // outside the 16 bands
    EXPECT_EQ(h.engine->asyncCommands.size(), 1u);

    c.audio()->setPreamp(9);
    EXPECT_DOUBLE_EQ(c.audio()->eq().preamp, 6);
    c.audio()->setPreamp(-20);
    EXPECT_DOUBLE_EQ(c.audio()->eq().preamp, -12);
    EXPECT_EQ(h.engine->asyncCommands.size(), 1u) << "off: the preamp filter stays at 0 dB";
}

TEST(ControllerEqualizer, ResetSendsFlatGainsAndBandCountRewritesTheChainOnce) {
    Harness h;
    auto& c = h.make();
    c.audio()->setEQGain(4, 0);
    h.engine->clearRecords();
    c.audio()->resetEQ();
    EXPECT_EQ(c.audio()->eq().presetID, std::optional<std::string>("flat"));
    // One gain for each of the 16 bands plus the preamp makes 17 commands, with the preamp last.
    EXPECT_EQ(h.engine->asyncCommands.size(), 17u);
    EXPECT_EQ(h.engine->asyncCommands.back(), liveCommand(MPVEqualizerGraph::preampArguments(0)));

    h.engine->clearRecords();
    // Sixteen is already the band count, so nothing is written.
    c.audio()->setBandCount(EQBandCount::sixteen, false);
    EXPECT_TRUE(h.engine->writes.empty());
    // A different number of bands needs a different set of filters, which live commands to
    // existing ones cannot give, so the whole chain is written again.
    c.audio()->setBandCount(EQBandCount::thirtyTwo, false);
    ASSERT_EQ(h.engine->writes.size(), 1u);
    EXPECT_EQ(h.engine->writes[0].first, "af");
    EXPECT_EQ(std::get<std::string>(h.engine->writes[0].second), c.audio()->audioFilterString());
    EXPECT_EQ(c.audio()->eq().gains.size(), 32u);
}

TEST(ControllerEqualizer, PresetsApplySaveUpdateAndDelete) {
    Harness h;
    auto& c = h.make();
    const EQPreset& preset = EQPreset::builtIns().at(1);
    h.engine->clearRecords();
    c.audio()->applyPreset(preset, false);
    EXPECT_EQ(c.audio()->eq().presetID, std::optional<std::string>(preset.id));
    EXPECT_TRUE(c.audio()->eq().enabled) << "applying a preset switches the equalizer on";
    // No frame has run yet, so the 16 commands are the preset's gains alone; the one entry on the
    // frame clock is the ramp waiting to start.
    EXPECT_EQ(h.engine->asyncCommands.size(), 16u) << "the gains go first; the ramp follows on the frames";
    EXPECT_EQ(h.frames.count(), 1u);

    // Spaces and tabs around the name are trimmed before it is stored and shown.
    c.audio()->savePreset("  我的\t");
    ASSERT_EQ(c.audio()->customPresets().size(), 1u);
    EXPECT_EQ(c.audio()->customPresets()[0].name, "我的");
    EXPECT_EQ(c.hud()->message()->text, "已保存预设「我的」");
    std::string firstId = c.audio()->customPresets()[0].id;
    c.audio()->savePreset("我的");
    ASSERT_EQ(c.audio()->customPresets().size(), 1u);
    // Saving under a name already in use replaces that preset with a new one under a new id, so
    // the selection has to move to the new id as well, or it would point to a preset that is gone.
    EXPECT_NE(c.audio()->customPresets()[0].id, firstId);
    EXPECT_EQ(c.hud()->message()->text, "已更新预设「我的」");
    EXPECT_EQ(c.audio()->eq().presetID, std::optional<std::string>(c.audio()->customPresets()[0].id));

    // The message id shows whether a new message was posted, even one with the same text. A name
    // that is blank after trimming must leave it unchanged.
    std::string hudId = c.hud()->message()->id;
    c.audio()->savePreset("   ");
    EXPECT_EQ(c.hud()->message()->id, hudId);

    // Deleting the selected preset clears the selection but must not change the sound, so the
    // gains are kept aside to compare afterwards.
    auto gains = c.audio()->eq().gains;
    c.audio()->deletePreset(c.audio()->customPresets()[0]);
    EXPECT_TRUE(c.audio()->customPresets().empty());
    EXPECT_FALSE(c.audio()->eq().presetID);
    EXPECT_EQ(c.audio()->eq().gains, gains);
}

TEST(ControllerEqualizer, TheEngineStartsWithTheRestoredEqualizerGraph) {
    Harness h;
    auto& c = h.make();
    // The graph is handed over when the engine is made, so its first sound already passes through
    // the chain that matches the controller's state.
    EXPECT_EQ(h.engine->strings["initial-af"], MPVEqualizerGraph::filterString(c.audio()->eq()));
}
