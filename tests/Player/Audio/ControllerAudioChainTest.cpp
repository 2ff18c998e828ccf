// The audio filter chain with its pitch, speed-and-pitch and repeat commands, and the
// equalizer's menu commands.
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"

#include "PlayerCore/Audio/AutoEq.h"
#include "PlayerCore/Audio/ChannelMode.h"
#include "PlayerCore/Audio/EQPreset.h"
#include "PlayerCore/Audio/SpeedPitch.h"
#include "Player/Audio/AudioControl.h"
#include "Player/Cards/CardControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Transport/TransportControl.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::testing;

namespace {

// The expected stage is computed from the curve the controller has read, so these points can
// change without touching the tests, as long as they parse.
const char* curveJson = R"js({"points":[{"hz":100,"db":3},{"hz":1000,"db":-2},{"hz":8000,"db":1}]})js";

// Gives an empty string when "af" was never written, so that case looks the same as an empty
// chain. Tests that must tell them apart ask `lastWrite` directly.
std::string lastAf(const Harness& h) {
    auto written = h.engine->lastWrite("af");
    return written ? std::get<std::string>(*written) : std::string();
}

} // namespace

TEST(ControllerAudioChain, TheChainIsEqualizerThenCorrectionThenPitch) {
    // The first five fields set up the controller and the last two say which stages must appear. A
    // correction is expected when it is switched on and a curve is stored; one without the other
    // adds nothing.
    struct Case {
        bool eqOn;
        bool autoEqOn;
        bool curve;
        int semitones;
        int cents;
        bool hasCorrection;
        bool hasPitch;
    };
    const std::vector<Case> cases{
        {false, false, false, 2, 0, false, true},  {true, false, false, 2, 0, false, true},
        {true, true, false, 2, 0, false, true}, // switched on, no curve: nothing added
        {true, true, true, 2, 0, true, true},      {false, true, true, 0, 30, true, true},
        {true, false, true, -3, -20, false, true}, // a curve, but the correction is off
    };
    for (const Case& test : cases) {
        Harness h;
        // Preferences are set before `make`, because the controller takes its starting curve,
        // switch and strength from them.
        h.prefs.setFlag("autoEqEnabled", test.autoEqOn);
        h.prefs.setNumber("autoEqStrength", 0.5);
        if (test.curve) {
            h.prefs.setData("autoEqCurve", curveJson);
        }
        auto& c = h.make();
        if (test.eqOn) {
            c.audio()->setEQEnabled(true, false);
        }
        // Pitch is set last, so the last "af" written must already contain the equalizer and the
        // correction.
        c.audio()->setPitch(test.semitones, test.cents, false);
        // The stages in order, commas only between the ones present (an equalizer that is off
        // has none).
        std::string expected =
            ChannelMode::audioFilter(c.audio()->eq(), ChannelMode::stereo, MPVEqualizerGraph::Form::singleGraph);
        // The comma goes in front of a stage if something precedes it. With the equalizer off and
        // no correction, the chain is the pitch stage alone, with no leading comma.
        auto append = [&expected](const std::string& stage) {
            expected += (expected.empty() ? "" : ",") + stage;
        };
        if (test.hasCorrection) {
            append(AutoEq::filter(*c.audio()->autoEqCurve(), 0.5));
        }
        if (test.hasPitch) {
            append(*SpeedPitch::filter(test.semitones, test.cents));
        }
        // The first check covers the chain the controller computes, the second the one it sent to
        // the engine.
        EXPECT_EQ(c.audio()->audioFilterString(), expected);
        EXPECT_EQ(lastAf(h), expected) << "the pitch change writes the whole chain";
    }
    // Back to no pitch: the chain is the equalizer stage alone.
    Harness h;
    auto& c = h.make();
    // Pitch has to leave zero first. Setting it to zero on a fresh controller would be no change
    // and would write nothing to compare.
    c.audio()->setPitch(1, 0, false);
    c.audio()->setPitch(0, 0, false);
    EXPECT_EQ(lastAf(h),
              ChannelMode::audioFilter(c.audio()->eq(), ChannelMode::stereo, MPVEqualizerGraph::Form::singleGraph));
}

TEST(ControllerAudioChain, PitchIsClampedAndTheSameValueWritesNothing) {
    Harness h;
    auto& c = h.make();
    // Both parts are out of range and are cut separately: 20 semitones to 12, and 80 cents to 50.
    c.audio()->setPitch(20, 80, true);
    EXPECT_EQ(c.audio()->pitchSemitones(), 12);
    EXPECT_EQ(c.audio()->pitchCents(), 50);
    EXPECT_EQ(c.hud()->message()->symbol, "tuningfork");
    EXPECT_EQ(c.hud()->message()->text, "音调 " + SpeedPitch::pitchText(12, 50) + "（速度不变）");
    // The number of writes and the message's id are kept so that repeating the clamped values can
    // be shown to write nothing and to leave the same message up.
    const size_t writes = h.engine->writes.size();
    const std::string hud = c.hud()->message()->id;
    c.audio()->setPitch(12, 50, true);
    EXPECT_EQ(h.engine->writes.size(), writes);
    EXPECT_EQ(c.hud()->message()->id, hud);
    c.audio()->setPitch(0, 0, true);
    EXPECT_EQ(c.hud()->message()->text, "原调");

    // Without an engine handle the pitch still changes.
    Harness off;
    // Must be set before `make`, which builds the controller with or without the handle.
    off.engineHasHandle = false;
    auto& o = off.make();
    o.audio()->setPitch(3, 0, false);
    EXPECT_EQ(o.audio()->pitchSemitones(), 3);
    EXPECT_TRUE(off.engine->writes.empty());
}

TEST(ControllerAudioChain, PitchStepsCarryCentsAndStopAtTheEnds) {
    struct Case {
        int s, c;
        bool byCents;
        int delta;
        int wantS, wantC;
    };
    // Cents past 50 carry into the semitone: 0 and 45 plus 10 is 55 cents, which becomes 1
    // semitone and -45. At 12 semitones there is nowhere to carry to, so 45 plus 10 leaves 12 and
    // 45 as they were. A semitone step keeps the cents, as 3 and 20 give 4 and 20.
    const std::vector<Case> cases{
        {0, 45, true, 10, 1, -45},       {0, -45, true, -10, -1, 45}, {12, 45, true, 10, 12, 45},
        {-12, -45, true, -10, -12, -45}, {3, 20, false, 1, 4, 20},    {12, 0, false, 1, 12, 0},
    };
    for (const Case& test : cases) {
        Harness h;
        auto& c = h.make();
        c.audio()->setPitch(test.s, test.c, false);
        if (test.byCents) {
            c.audio()->pitchStepCents(test.delta);
        } else {
            c.audio()->pitchStepSemitones(test.delta);
        }
        EXPECT_EQ(c.audio()->pitchSemitones(), test.wantS) << test.s << " " << test.c << " + " << test.delta;
        EXPECT_EQ(c.audio()->pitchCents(), test.wantC);
    }
}

TEST(ControllerAudioChain, ResetSaysWhetherAnythingWasChanged) {
    Harness h;
    auto& c = h.make();
    // Cents alone count as a difference, and so does speed alone further down. The reset in
    // between finds both at their defaults and says so.
    c.audio()->setPitch(0, 20, false);
    c.audio()->resetSpeedPitch();
    EXPECT_EQ(c.hud()->message()->text, "已恢复：100% 速度、原调");
    EXPECT_EQ(c.audio()->pitchCents(), 0);
    c.audio()->resetSpeedPitch();
    EXPECT_EQ(c.hud()->message()->text, "已是 100% 速度、原调");
    c.transport()->setSpeed(1.5, false);
    c.audio()->resetSpeedPitch();
    EXPECT_EQ(c.hud()->message()->text, "已恢复：100% 速度、原调");
    EXPECT_EQ(c.transport()->speed(), 1.0);
    EXPECT_EQ(c.hud()->message()->symbol, "arrow.counterclockwise");
}

TEST(ControllerAudioChain, TheSpeedPitchCardOpensAndCloses) {
    Harness h;
    auto& c = h.make();
    c.audio()->toggleSpeedPitchPanel();
    EXPECT_EQ(c.cards()->activeCard(), std::optional<ParamCard>(ParamCard::speedPitch));
    c.audio()->toggleSpeedPitchPanel();
    EXPECT_EQ(c.cards()->activeCard(), std::nullopt);
    // Another card is opened first, so the toggle has to replace it and not just open on an empty
    // screen.
    c.cards()->cardFlag(ParamCard::loop, true);
    c.audio()->toggleSpeedPitchPanel();
    EXPECT_EQ(c.cards()->activeCard(), std::optional<ParamCard>(ParamCard::speedPitch)) << "one card at a time";
}

TEST(ControllerAudioChain, RepeatStepsToTheModeAndTheSameModeDoesNothing) {
    Harness h;
    auto& c = h.make();
    openAndWait(c, {h.file("a.mp3")}, true);
    // Opening the file writes to the engine and changes the queue. Clearing the records here, and
    // creating the spy afterwards, keeps that out of the counts below.
    h.engine->clearRecords();
    QSignalSpy queueChanges(&c, &PlayerController::queueChanged);
    const std::string hud = c.hud()->message()->id;
    c.transport()->setRepeat(c.queue().repeatMode());
    EXPECT_EQ(c.hud()->message()->id, hud);
    EXPECT_TRUE(h.engine->writes.empty());
    EXPECT_EQ(queueChanges.count(), 0);

    ASSERT_EQ(c.queue().repeatMode(), RepeatMode::all);
    // The mode is reached by stepping through the cycle, and each step signals a queue change,
    // hence two signals for one call. The message left at the end names the final mode.
    c.transport()->setRepeat(RepeatMode::off); // all → one → off: two steps
    EXPECT_EQ(queueChanges.count(), 2);
    EXPECT_EQ(c.hud()->message()->symbol, "arrow.right");
    EXPECT_EQ(c.hud()->message()->text, std::string(label(RepeatMode::off)));
    c.transport()->setRepeat(RepeatMode::one);
    EXPECT_EQ(c.hud()->message()->symbol, "repeat.1");
    // "inf" makes mpv repeat the current file without end.
    EXPECT_EQ(h.engine->lastWrite("loop-file"), std::optional<FakeEngine::Written>(std::string("inf")));
}

TEST(ControllerAudioChain, EqualizerMenuCommandsNameTheNewState) {
    Harness h;
    auto& c = h.make();
    c.audio()->setEQEnabled(!c.audio()->eqEnabled(), true);
    EXPECT_TRUE(c.audio()->eq().enabled);
    EXPECT_EQ(c.hud()->message()->text, "均衡器：开");
    c.audio()->setEQEnabled(!c.audio()->eqEnabled(), true);
    EXPECT_FALSE(c.audio()->eq().enabled);
    EXPECT_EQ(c.hud()->message()->text, "均衡器：关");

    const EQPreset& preset = EQPreset::builtIns().at(1);
    // The equalizer was switched off just above, so this also shows that applying a preset turns
    // it on.
    c.audio()->applyPreset(preset, true);
    EXPECT_EQ(c.audio()->eq().presetID, std::optional<std::string>(preset.id));
    EXPECT_TRUE(c.audio()->eq().enabled);
    EXPECT_EQ(c.hud()->message()->text, "预设：" + preset.name);

    // Without this, an "af" written by the preset could pass for the one the new band count must
    // cause.
    h.engine->clearRecords();
    c.audio()->setBandCount(EQBandCount::thirtyTwo, true);
    EXPECT_EQ(c.hud()->message()->text, "32 段均衡器");
    EXPECT_EQ(c.audio()->eq().gains.size(), 32u);
    ASSERT_TRUE(h.engine->lastWrite("af"));
    EXPECT_EQ(lastAf(h), c.audio()->audioFilterString());
}

TEST(ControllerAudioChain, SavingAPresetAsksForItsNameAndACancelSavesNothing) {
    Harness h;
    auto& c = h.make();
    // No answer is queued in the fake panels, which counts as a cancel. The prompt is recorded all
    // the same, so its texts can be checked.
    c.audio()->savePresetPrompt(); // cancelled
    EXPECT_TRUE(c.audio()->customPresets().empty());
    ASSERT_EQ(h.panels->prompts.size(), 1u);
    EXPECT_EQ(h.panels->prompts[0], (std::vector<std::string>{"preset", "保存为均衡器预设",
                                                              "给当前的均衡器设置起个名字", "我的预设"}));
    // The answer must be queued before the call, because the prompt takes it while
    // `savePresetPrompt` runs.
    h.panels->textAnswers.push_back(std::string("晚间"));
    c.audio()->savePresetPrompt();
    ASSERT_EQ(c.audio()->customPresets().size(), 1u);
    EXPECT_EQ(c.audio()->customPresets()[0].name, "晚间");
    EXPECT_EQ(c.hud()->message()->text, "已保存预设「晚间」");
}
