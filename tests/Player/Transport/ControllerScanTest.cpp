// Hold-to-scan: the arrow-key protocol, the scan timeline of rates and keyframe seeks, the volume
// fades and the exact seek at the end, all on the manual clock.
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"

#include "PlayerCore/ViewMath/PlayBar/ScanMath.h"
#include "Player/Transport/ScanControl.h"
#include "Player/Transport/TransportControl.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quarl;
using namespace quarl::testing;

namespace {

struct Playing {
    Harness h;
    std::vector<Url> files;
    explicit Playing(double duration = 600) {
        files.push_back(h.file("song.flac"));
        h.make();
        openAndWait(*h.controller, files, true);
        h.engine->doubles["duration"] = duration;
        // The engine's own volume and the user's level, set after the load, agree on 80, the value
        // the fades start from and return to.
        h.engine->doubles["volume"] = 80;
        h.send(fileLoaded(files[0].path()));
        h.controller->transport()->setVolume(80, false);
        // Clearing comes last so that seeks and volume writes made during the setup are not
        // counted by the tests.
        h.engine->clearRecords();
    }
    PlayerController& c() { return *h.controller; }

    // Seeks sent with the given flag, as numbers.
    std::vector<double> seeks(const std::string& flag) const {
        std::vector<double> out;
        for (const auto& cmd : h.engine->asyncCommands) {
            // The size is tested first, so the indexing stays in range for shorter commands.
            if (cmd.size() == 3 && cmd[0] == "seek" && cmd[2] == flag) {
                out.push_back(std::stod(cmd[1]));
            }
        }
        return out;
    }
    std::vector<double> volumeWrites() const {
        std::vector<double> out;
        for (const auto& [name, value] : h.engine->writes) {
            if (name == "volume") {
                out.push_back(std::get<double>(value));
            }
        }
        return out;
    }
    // Moves the clock in small steps, as the event loop would.
    void run(double seconds) {
        // The quotient can land just below a whole number, and truncating would then lose a step.
        // Rounded, run(0.3) makes 60 steps; a time that is no multiple of 0.005 goes to the
        // nearest one.
        const int steps = static_cast<int>(std::lround(seconds / 0.005));
        for (int i = 0; i < steps; ++i) {
            h.clock.advance(0.005);
        }
    }
};

} // namespace

TEST(ControllerScan, ATapStepsAndAutoRepeatWithinAQuarterSecondDoesNothing) {
    Playing p;
    auto& c = p.c();
    // The second argument tells the first press (false) from the keyboard's auto-repeat (true).
    // The first press steps at once, without waiting to see whether it becomes a hold.
    c.scan()->arrowKeyDown(1, false);
    EXPECT_DOUBLE_EQ(c.transport()->position(), 15) << "one seek step";
    p.run(0.2);
    c.scan()->arrowKeyDown(1, true);
    EXPECT_EQ(c.scan()->scanDirection(), 0);
    EXPECT_EQ(p.seeks("absolute+exact").size(), 1u) << "the keyboard's repeat never steps again";
    c.scan()->arrowKeyUp(1);
    // One second is well past the quarter-second limit, so it is the release, not the time, that
    // keeps the next repeat from scanning.
    p.run(1.0);
    c.scan()->arrowKeyDown(1, true);
    EXPECT_EQ(c.scan()->scanDirection(), 0) << "a repeat after the release is not a hold";
}

TEST(ControllerScan, HoldingScansWithGrowingRatesAndKeyframeSeeks) {
    Playing p;
    auto& c = p.c();
    c.scan()->arrowKeyDown(1, false);
    // At 0.3 s the key has been down longer than a quarter second, so the next repeat starts the
    // scan. It sets out from 15, where the first press had stepped.
    p.run(0.3);
    c.scan()->arrowKeyDown(1, true);
    ASSERT_EQ(c.scan()->scanDirection(), 1);
    EXPECT_EQ(c.scan()->scanRate(), 2);
    const double start = c.transport()->position();
    EXPECT_DOUBLE_EQ(start, 15);

    p.run(0.12);
    EXPECT_TRUE(p.seeks("absolute+keyframes").empty()) << "the first scan seek waits 0.13 s";
    p.run(0.02);
    auto seeks = p.seeks("absolute+keyframes");
    ASSERT_EQ(seeks.size(), 1u);
    // The first tick covers the time since the scan began at the current rate: 2 * 0.13 = 0.26, so
    // the target is 15.26.
    EXPECT_NEAR(seeks[0], start + 0.26, 1e-9);

    // Rates at the thresholds, read between ticks (ticks fall at 0.13 + 0.1 k seconds).
    const std::vector<std::pair<double, double>> timeline{{1.15, 2}, {1.25, 4}, {2.45, 4}, {2.55, 8},
                                                          {3.95, 8}, {4.05, 16}, {5.95, 16}, {6.05, 32}};
    // The scan has already run 0.12 + 0.02 = 0.14 s. The timeline counts from the scan's start, so
    // each pass runs just the difference, 1.15 - 0.14 = 1.01 s at first.
    double elapsed = 0.14;
    for (const auto& [at, rate] : timeline) {
        p.run(at - elapsed);
        elapsed = at;
        // The pairs sit on both sides of each change: 1.15 follows the tick at 1.13, still at rate
        // 2, and 1.25 follows the tick at 1.23, already at 4.
        EXPECT_EQ(c.scan()->scanRate(), rate) << "at " << at << " s";
    }
    seeks = p.seeks("absolute+keyframes");
    // Strict growth can be asked for because the track is long enough. Even at rate 32 throughout,
    // 6.05 s would cover under 194 s of the 600; at the track's limit the targets would repeat.
    for (size_t i = 1; i < seeks.size(); ++i) {
        EXPECT_GT(seeks[i], seeks[i - 1]) << "forward, every tick";
    }
    EXPECT_NEAR(seeks.back(), c.transport()->position(), 1e-9);
    EXPECT_EQ(c.transport()->volume(), 80) << "the user's volume never changes during a scan";
}

TEST(ControllerScan, FadesOutAtTheStartAndBackInAfterTheExactSeekAtTheEnd) {
    Playing p;
    auto& c = p.c();
    c.scan()->beginScan(1);
    p.run(0.5);
    // The expected levels come from ScanMath itself, so this checks that they are all written, in
    // order and with nothing extra, not how they are computed.
    const std::vector<double> fadeOut = ScanMath::fadeVolumes(80, 0, ScanMath::fadeOutSteps);
    std::vector<double> written = p.volumeWrites();
    ASSERT_EQ(written, fadeOut);
    EXPECT_TRUE(c.scan()->scanVolumeOverride());
    // The engine's volume reports during the scan are not the user's.
    p.h.send(property("volume", 12));
    EXPECT_EQ(c.transport()->volume(), 80);

    p.h.engine->clearRecords();
    // The scan was begun directly, with no arrowKeyDown before it; a release in the same direction
    // still ends it.
    c.scan()->arrowKeyUp(1);
    EXPECT_EQ(c.scan()->scanDirection(), 0);
    EXPECT_EQ(c.scan()->scanRate(), 0);
    const auto exact = p.seeks("absolute+exact");
    // Keyframe seeks may land beside their target, so one exact seek brings playback to the
    // position shown.
    ASSERT_EQ(exact.size(), 1u);
    EXPECT_DOUBLE_EQ(exact[0], c.transport()->position());
    p.run(0.085);
    EXPECT_TRUE(p.volumeWrites().empty()) << "the sound returns only after 0.09 s";
    p.run(0.3);
    std::vector<double> fadeIn = ScanMath::fadeVolumes(0, 80, ScanMath::fadeInSteps);
    // After the fade's steps the user's level is written once more, as a separate last write.
    fadeIn.push_back(80);
    EXPECT_EQ(p.volumeWrites(), fadeIn);
    EXPECT_FALSE(c.scan()->scanVolumeOverride());
    p.run(1.0);
    EXPECT_TRUE(p.seeks("absolute+keyframes").empty()) << "no seek after the end";
}

TEST(ControllerScan, WhileMutedTheFadesStayAtZeroAndTheUsersLevelReturns) {
    Playing p;
    auto& c = p.c();
    c.transport()->setMuted(true);
    p.h.engine->clearRecords();
    c.scan()->beginScan(-1);
    p.run(0.3);
    c.scan()->endScan();
    p.run(0.5);
    std::vector<double> written = p.volumeWrites();
    ASSERT_FALSE(written.empty());
    // The last write is left out because it restores the level. Writing i + 1 < size() also avoids
    // subtracting from an unsigned size.
    for (size_t i = 0; i + 1 < written.size(); ++i) {
        EXPECT_EQ(written[i], 0);
    }
    EXPECT_EQ(written.back(), 80);
}

TEST(ControllerScan, StaysInsideTheTrack) {
    {
        Playing p(20);
        auto& c = p.c();
        c.transport()->seekTo(18);
        c.scan()->beginScan(1);
        p.run(3);
        for (double s : p.seeks("absolute+keyframes")) {
            // In this 20 s track the targets stop at 18.5. From 18 the first tick gives 18.26, and
            // later ones run into the limit and repeat it.
            EXPECT_LE(s, 18.5);
        }
        EXPECT_DOUBLE_EQ(p.seeks("absolute+keyframes").back(), 18.5);
    }
    {
        Playing p(600);
        auto& c = p.c();
        c.transport()->seekTo(3);
        c.scan()->beginScan(-1);
        // Three seconds at rate 2 or more would cover at least 6 s, but just 3 s lie before the
        // position, so the scan reaches 0 and stays there.
        p.run(3);
        auto seeks = p.seeks("absolute+keyframes");
        ASSERT_GT(seeks.size(), 5u);
        EXPECT_EQ(seeks.back(), 0);
        EXPECT_EQ(seeks[seeks.size() - 2], 0) << "keeps seeking at the start until released";
    }
}

TEST(ControllerScan, ANewScanDuringTheFadeInTakesOverAndAnotherKeyOnlyClearsItself) {
    Playing p;
    auto& c = p.c();
    c.scan()->arrowKeyDown(-1, false);
    p.run(0.3);
    c.scan()->arrowKeyDown(-1, true);
    ASSERT_EQ(c.scan()->scanDirection(), -1);
    // The other arrow steps once and is noted; releasing the first still ends the backward scan.
    c.scan()->arrowKeyDown(1, false);
    EXPECT_EQ(c.scan()->scanDirection(), -1);
    p.run(0.2);
    c.scan()->arrowKeyUp(-1);
    EXPECT_EQ(c.scan()->scanDirection(), 0);
    // The sound starts to return 0.09 s after the scan ends, so at 0.1 s the new scan meets a
    // fade-in under way. The right arrow has by now been down for 0.2 + 0.1 = 0.3 s, enough for
    // its repeat to scan.
    p.run(0.1);
    c.scan()->arrowKeyDown(1, true);
    EXPECT_EQ(c.scan()->scanDirection(), 1) << "the held right arrow scans at its next repeat";
    EXPECT_TRUE(c.scan()->scanVolumeOverride());
    // Half a second would be enough for the old fade-in to finish, so a last write of 0 shows that
    // it was stopped.
    p.run(0.5);
    EXPECT_EQ(p.volumeWrites().back(), 0) << "the fade-in was cancelled; the sound stays out";
    c.scan()->arrowKeyUp(1);
    p.run(0.5);
    EXPECT_EQ(p.volumeWrites().back(), 80);
}

TEST(ControllerScan, DoesNotStartWithoutAKnownDuration) {
    // Playing is not used here because it always gives the engine a duration.
    Harness h;
    auto url = h.file("stream.flac");
    h.make();
    openAndWait(*h.controller, {url}, true);
    h.send(fileLoaded(url.path()));
    ASSERT_FALSE(h.controller->transport()->duration());
    h.controller->scan()->beginScan(1);
    EXPECT_EQ(h.controller->scan()->scanDirection(), 0);
    h.controller->scan()->endScan(); // harmless
}
