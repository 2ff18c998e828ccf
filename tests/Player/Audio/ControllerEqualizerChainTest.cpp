// The controller's audio chain as the equalizer is switched: no stages while it is off, silent
// stages put in before a ramp up and taken out after a ramp down; the position clock's notifications.
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"

#include "PlayerCore/Audio/MPVEqualizerGraph.h"
#include "PlayerCore/Foundation/TimeFormat.h"
#include "Player/Audio/AudioControl.h"
#include "Player/Transport/TransportControl.h"

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::testing;

namespace {

// What the controller sends for a live equalizer change: "af-command" with the graph's arguments.
std::vector<std::string> liveCommand(std::vector<std::string> arguments) {
    // The vector is taken by value, so putting the command name in front leaves the caller's
    // arguments alone.
    arguments.insert(arguments.begin(), "af-command");
    return arguments;
}

// A song in mid-play: opened, reported as loaded, and then moved on to 1.0 s. That last report
// matters, because the tests using this fixture need isPlaying() and a running position.
struct Playing {
    Harness h;
    // The initializer uses h, so h has to stay declared above this member.
    Url file = h.file("t.flac");
    Playing() {
        h.make();
        openAndWait(*h.controller, {file}, true);
        h.engine->doubles["duration"] = 200;
        h.engine->doubles["time-pos"] = 0;
        h.send(fileLoaded(file.path()));
        // The engine's sound has started: its position has moved on.
        h.send(property("time-pos", 1.0));
    }
};

// The "af" values written, in order.
std::vector<std::string> chainWrites(const FakeEngine& engine) {
    // Keeping each write, not just the last one, lets the tests count how often the chain was
    // replaced as well as compare its content.
    std::vector<std::string> chains;
    for (const auto& [name, value] : engine.writes) {
        if (name == "af") {
            chains.push_back(std::get<std::string>(value));
        }
    }
    return chains;
}

// Moves the clock before each frame, so the first frame already sees 1/120 s gone. It stops early
// once nothing is left on the frame clock; the 60 frames the tests pass are at most 0.5 s.
void runFrames(Harness& h, int frames) {
    for (int i = 0; i < frames && h.frames.count() > 0; ++i) {
        h.clock.advance(1.0 / 120);
        h.frames.frame(1.0 / 120, h.clock.now());
    }
}

bool hasStages(const std::string& chain) {
    // The stages are recognised by this label in the filter string, so the check depends on the
    // graph continuing to use it.
    return chain.find("kelmoeq") != std::string::npos;
}

} // namespace

TEST(ControllerEqualizerChain, OffTheEngineStartsWithoutEqualizerStages) {
    Harness h;
    auto& c = h.make();
    ASSERT_FALSE(c.audio()->eq().enabled);
    EXPECT_FALSE(hasStages(h.engine->strings["initial-af"]));
    EXPECT_FALSE(hasStages(c.audio()->audioFilterString()));
}

TEST(ControllerEqualizerChain, DuringPlaybackSilentStagesComeBeforeTheRampUpAndLeaveAfterTheRampDown) {
    Playing p;
    auto& c = *p.h.controller;
    ASSERT_TRUE(c.transport()->isPlaying());
    c.audio()->setPreamp(-3);
    c.audio()->setEQGain(4, 2);
    // Copied while the equalizer is still off: it holds the gain of 4 in band 2 and the stored
    // preamp of -3, but describes stages that must not be heard yet. The first chain written on
    // switching on has to match it.
    EQState silent = c.audio()->eq();
    p.h.engine->clearRecords();
    c.audio()->setEQEnabled(true, false);
    auto chains = chainWrites(*p.h.engine);
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_EQ(chains[0], MPVEqualizerGraph::stagesString(silent)) << "mix 0 and a 0 dB preamp";
    EXPECT_NE(chains[0].find(":m=0:"), std::string::npos);
    EXPECT_TRUE(p.h.engine->asyncCommands.empty()) << "the ramp runs on the frames";
    runFrames(p.h, 60);
    EXPECT_EQ(chainWrites(*p.h.engine).size(), 1u) << "ramped up, the chain stays";
    // The preamp is the last command of a ramp step, so the final command shows the level at which
    // the ramp ended.
    EXPECT_EQ(p.h.engine->asyncCommands.back(), liveCommand(MPVEqualizerGraph::preampArguments(-3)));

    // On the way down the order is reversed: the ramp runs first, and the chain without stages is
    // written once, when it has ended.
    p.h.engine->clearRecords();
    c.audio()->setEQEnabled(false, false);
    EXPECT_TRUE(chainWrites(*p.h.engine).empty()) << "the stages stay while the ramp lowers them";
    runFrames(p.h, 60);
    chains = chainWrites(*p.h.engine);
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_FALSE(hasStages(chains[0]));
    EXPECT_EQ(chains[0], c.audio()->audioFilterString());
    EXPECT_EQ(p.h.engine->asyncCommands.back(), liveCommand(MPVEqualizerGraph::preampArguments(0)));
}

TEST(ControllerEqualizerChain, SwitchingBackDuringARampDownKeepsTheStages) {
    Playing p;
    auto& c = *p.h.controller;
    c.audio()->setEQEnabled(true, false);
    runFrames(p.h, 60);
    c.audio()->setEQEnabled(false, false);
    // Three frames are 0.025 s, too short for the ramp to end, so the write that would remove the
    // stages has not happened when the equalizer is switched on again.
    runFrames(p.h, 3); // part of the way down
    p.h.engine->clearRecords();
    c.audio()->setEQEnabled(true, false);
    runFrames(p.h, 60);
    EXPECT_TRUE(chainWrites(*p.h.engine).empty()) << "the stages never left";
    // The preamp was never changed here, so 0 dB is the end level in both directions; the enabled
    // flag below and the lack of chain writes tell which way it ended.
    EXPECT_EQ(p.h.engine->asyncCommands.back(), liveCommand(MPVEqualizerGraph::preampArguments(0)));
    EXPECT_TRUE(c.audio()->eq().enabled);
}

TEST(ControllerEqualizerChain, WithNothingPlayingTheChainChangesAtOnce) {
    Harness h;
    auto& c = h.make();
    // Without playback there is no sound to ramp, so the chain goes straight to its final form in
    // a single write.
    ASSERT_FALSE(c.transport()->isPlaying());
    c.audio()->setEQGain(5, 3);
    h.engine->clearRecords();
    c.audio()->setEQEnabled(true, false);
    auto chains = chainWrites(*h.engine);
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_EQ(chains[0], c.audio()->audioFilterString());
    EXPECT_EQ(chains[0], MPVEqualizerGraph::filterString(c.audio()->eq()));
    EXPECT_NE(chains[0].find(":g=5:m=1:"), std::string::npos) << "the full level, not silent stages";
    // Any ramp still on the frame clock gets time to finish here, to show that it does not write
    // the chain a second time.
    runFrames(h, 60);
    EXPECT_EQ(chainWrites(*h.engine).size(), 1u);

    h.engine->clearRecords();
    c.audio()->setEQEnabled(false, false);
    chains = chainWrites(*h.engine);
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_FALSE(hasStages(chains[0]));
    runFrames(h, 60);
    EXPECT_EQ(chainWrites(*h.engine).size(), 1u) << "no second change at the ramp's end";
}

TEST(ControllerPositionClock, TheValueFollowsEveryFrameItsNotificationsAModestRate) {
    Playing p;
    auto& c = *p.h.controller;
    ASSERT_TRUE(c.transport()->isPlaying());
    int positions = 0;
    int texts = 0;
    QObject::connect(c.transport(), &TransportControl::positionChanged, [&] { ++positions; });
    QObject::connect(c.transport(), &TransportControl::timeTextChanged, [&] { ++texts; });
    const double start = c.transport()->position();
    // Two and a half seconds at 120 frames per second.
    for (int i = 0; i < 300; ++i) {
        p.h.clock.advance(1.0 / 120);
        p.h.frames.frame(1.0 / 120, p.h.clock.now());
        // The position has to match the clock on each frame, even on the frames that send no
        // notification.
        EXPECT_NEAR(c.transport()->position(), start + (i + 1) / 120.0, 1e-9);
    }
    // 300 frames at 1/120 s make 2.5 s, so ten notifications a second give 25, plus one for a
    // notification right at the start. The lower bound catches a position that is hardly announced
    // at all.
    EXPECT_GE(positions, 20);
    EXPECT_LE(positions, 26) << "at most ten a second";
    // The position runs from 1.0 to 3.5 s and passes the whole seconds 2 and 3, hence two changes.
    EXPECT_EQ(texts, 2) << "the time text changes once a second";
    EXPECT_EQ(c.transport()->timeText().toStdString(),
              TimeFormat::clock(c.transport()->position()) + " / " + TimeFormat::clock(200.0));
}
