// The controller and the transport: play, previous, next, seek, scrub, volume, HUD texts.
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"
#include "Player/Carousel/CarouselControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Transport/TransportControl.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::testing;

namespace {

// A fresh three-song queue for each test: the files are opened and waited for, then the first is
// reported loaded with a length of 200 s. A test starts with index 0 current and with the records
// of this set-up still in the fake engine, so a test that counts loads or commands clears them
// first.
struct Queue3 {
    Harness h;
    std::vector<Url> files;
    Queue3() {
        for (const char* name : {"a.flac", "b.flac", "c.flac"}) {
            files.push_back(h.file(name));
        }
        h.make();
        openAndWait(*h.controller, files, true);
        // The length is in place before the loaded event is sent, so whatever handles that event
        // can already ask the engine for it.
        h.engine->doubles["duration"] = 200;
        h.send(fileLoaded(files[0].path()));
    }
    PlayerController& c() { return *h.controller; }
    // Dereferences the message unchecked: call it only after a command that shows one, and before
    // the clock has moved far enough to hide it.
    const HUDMessage& hud() { return *h.controller->hud()->message(); }
};

} // namespace

// Leaving an item keeps its position: a is left at 95 s by starting b, and a start of nullopt then
// picks that 95 up again, whereas next() passes an explicit 0.
TEST(ControllerTransport, PlayStartsAtTheResumePositionUnlessAStartIsGiven) {
    Queue3 q;
    auto& c = q.c();
    c.transport()->handle(property("time-pos", 95));
    q.h.frames.frame(1.0 / 120, q.h.clock.now());
    c.transport()->play(1, std::nullopt); // leaves a at 95 s
    // Drops b's load, so that loads[0] below is the return to a.
    q.h.engine->clearRecords();
    c.transport()->play(0, std::nullopt);
    ASSERT_EQ(q.h.engine->loads.size(), 1u);
    EXPECT_EQ(q.h.engine->loads[0].target, q.files[0].path());
    EXPECT_EQ(q.h.engine->loads[0].start, std::optional<double>(95));
    EXPECT_EQ(q.h.engine->loads[0].mode, "replace");
    EXPECT_EQ(std::get<bool>(*q.h.engine->lastWrite("pause")), false);
    EXPECT_DOUBLE_EQ(c.transport()->position(), 95);

    q.h.engine->clearRecords();
    c.transport()->next();
    EXPECT_EQ(q.h.engine->loads.at(0).start, std::optional<double>(0)) << "next starts at 0 s";
}

// With three items the valid indexes are 0 to 2, so 3 and -1 are the nearest ones outside. Neither
// may load, signal a queue change or move the current item, whether or not a start is given.
TEST(ControllerTransport, PlayIgnoresAnIndexOutsideTheQueue) {
    Queue3 q;
    auto& c = q.c();
    q.h.engine->clearRecords();
    QSignalSpy queueSpy(&c, &PlayerController::queueChanged);
    c.transport()->play(3, std::nullopt);
    c.transport()->play(-1, 0.0);
    EXPECT_TRUE(q.h.engine->loads.empty());
    EXPECT_EQ(queueSpy.count(), 0);
    EXPECT_EQ(c.queue().currentIndex(), std::optional<int>(0));
}

TEST(ControllerTransport, ResumeOrRestartAfterTheQueueEnded) {
    Queue3 q;
    auto& c = q.c();
    q.h.engine->clearRecords();
    c.transport()->play(); // the engine is not idle: resume
    EXPECT_TRUE(q.h.engine->loads.empty());
    EXPECT_EQ(std::get<bool>(*q.h.engine->lastWrite("pause")), false);
    // Idle means the engine holds no file to resume, so the same play() now has to load the item
    // again, from 0 s.
    q.h.engine->flags["idle-active"] = true;
    c.transport()->play();
    ASSERT_EQ(q.h.engine->loads.size(), 1u);
    EXPECT_EQ(q.h.engine->loads[0].start, std::optional<double>(0));
}

// The position decides: at 3.5 s previous() seeks to 0 in the same item without a load, while at
// 2.9 s it goes from item 1 to item 0.
TEST(ControllerTransport, PreviousRestartsAfterThreeSecondsAndBouncesAtTheStart) {
    Queue3 q;
    auto& c = q.c();
    c.transport()->play(1, 0.0);
    c.transport()->handle(flagProperty("pause", true));
    c.transport()->handle(property("time-pos", 3.5));
    q.h.engine->clearRecords();
    c.transport()->previous();
    EXPECT_TRUE(q.h.engine->loads.empty());
    ASSERT_EQ(q.h.engine->asyncCommands.size(), 1u);
    EXPECT_EQ(q.h.engine->asyncCommands[0], (std::vector<std::string>{"seek", "0", "absolute+exact"}));

    c.transport()->handle(property("time-pos", 2.9));
    c.transport()->previous();
    EXPECT_EQ(c.queue().currentIndex(), std::optional<int>(0));

    // First item, repeat off: bounce and restart.
    c.transport()->cycleRepeat();
    // Two steps are needed: the first reaches single-item repeat, the second reaches off.
    c.transport()->cycleRepeat();
    // 1 s is under the three-second limit, so the seek to 0 below comes from there being no
    // earlier item.
    c.transport()->handle(property("time-pos", 1));
    q.h.engine->clearRecords();
    c.transport()->previous();
    EXPECT_TRUE(q.h.engine->loads.empty());
    EXPECT_EQ(q.h.engine->asyncCommands.back()[1], "0");
    EXPECT_TRUE(c.carousel()->physics().isAnimating());
}

// Repeat has to be switched off by the two steps first; index 2 is the last of three, and it stays
// current with no load sent.
TEST(ControllerTransport, NextOnTheLastItemWithRepeatOffStartsNothing) {
    Queue3 q;
    auto& c = q.c();
    c.transport()->play(2, 0.0);
    c.transport()->cycleRepeat();
    c.transport()->cycleRepeat();
    q.h.engine->clearRecords();
    c.transport()->next();
    EXPECT_TRUE(q.h.engine->loads.empty());
    EXPECT_EQ(c.queue().currentIndex(), std::optional<int>(2));
}

TEST(ControllerTransport, SeekKeepsInsideTheTrack) {
    struct Case {
        std::optional<double> duration;
        double to;
        double expected;
        std::string text;
    };
    for (const Case& k :
         {Case{200, 500, 199.75, "199.75"}, Case{200, -5, 0, "0"}, Case{std::nullopt, -5, 0, "0"},
          Case{std::nullopt, 500, 500, "500"}, Case{200, 12.5, 12.5, "12.5"}}) {
        Harness h;
        auto& c = h.make();
        openAndWait(c, {h.file("a.mp3")}, true);
        if (k.duration) {
            c.transport()->handle(property("duration", *k.duration));
        }
        h.engine->clearRecords();
        c.transport()->seekTo(k.to);
        EXPECT_DOUBLE_EQ(c.transport()->position(), k.expected);
        ASSERT_EQ(h.engine->asyncCommands.size(), 1u);
        EXPECT_EQ(h.engine->asyncCommands[0], (std::vector<std::string>{"seek", k.text, "absolute+exact"}));
    }
}

TEST(ControllerTransport, ASeekBeforeTheFileLoadedEventKeepsItsPosition) {
    // The engine still answers the position it had before it took the seek when the loaded
    // event, queued behind it, is handled; without a seek its position stands.
    for (const bool seek : {true, false}) {
        Harness h;
        auto& c = h.make();
        openAndWait(c, {h.file("a.flac")}, true);
        h.engine->doubles["duration"] = 200;
        // This is the stale answer: after the seek to 42 the loaded event must not pull the
        // position back to 9.2.
        h.engine->doubles["time-pos"] = 9.2;
        if (seek) {
            c.transport()->seekTo(42);
        }
        h.send(fileLoaded(h.file("a.flac").path()));
        const double loaded = seek ? 42 : 9.2;
        EXPECT_DOUBLE_EQ(c.transport()->position(), loaded) << seek;
        // Until the engine's own position moves on, its sound has not started (a new audio output
        // may hold it for seconds) and the shown position waits with it, following its reports.
        h.clock.advance(0.5);
        h.frames.frame(0.5, h.clock.now());
        EXPECT_DOUBLE_EQ(c.transport()->position(), loaded) << seek;
        // One small step is shown but does not start the counting: after the seek the position
        // becomes 42.1 and stays there through the next half second.
        h.send(property("time-pos", loaded + 0.1));
        h.clock.advance(0.5);
        h.frames.frame(0.5, h.clock.now());
        EXPECT_DOUBLE_EQ(c.transport()->position(), loaded + 0.1) << seek;
        // Then it counts on from the engine's report.
        h.send(property("time-pos", loaded + 0.6));
        h.clock.advance(0.5);
        h.frames.frame(0.5, h.clock.now());
        // After the seek this is 42.6 as reported plus 0.5 s of clock, 43.1; the tolerance only
        // allows for floating-point rounding.
        EXPECT_NEAR(c.transport()->position(), loaded + 1.1, 1e-9) << seek;
    }
}

TEST(ControllerTransport, HUDTextsOfTheTransportCommands) {
    Queue3 q;
    auto& c = q.c();
    c.transport()->seekBy(5);
    EXPECT_EQ(q.hud().symbol, "goforward");
    EXPECT_EQ(q.hud().text, "快进 5 秒");
    c.transport()->seekBy(-15);
    EXPECT_EQ(q.hud().text, "快退 15 秒");
    // Zero takes the backward symbol and wording; only a positive amount reads as forward.
    c.transport()->seekBy(0);
    EXPECT_EQ(q.hud().symbol, "gobackward");
    EXPECT_EQ(q.hud().text, "快退 0 秒");
    // The fraction is cut off, not rounded: 2.7 reads as 2.
    c.transport()->seekBy(2.7);
    EXPECT_EQ(q.hud().text, "快进 2 秒");

    // Volume is held within 0 to 100, so 120 becomes 100 and -3 becomes 0.
    c.transport()->setVolume(120, true);
    EXPECT_DOUBLE_EQ(c.transport()->volume(), 100);
    EXPECT_EQ(q.hud().text, "音量 100%");
    c.transport()->setVolume(-3, true);
    EXPECT_DOUBLE_EQ(c.transport()->volume(), 0);
    EXPECT_EQ(q.hud().symbol, "speaker.slash");
    // The symbol follows the real volume and the text the whole percent: 0.3 is still audible, so
    // it keeps the sound waves although the text says 0%.
    c.transport()->setVolume(0.3, true);
    EXPECT_EQ(q.hud().symbol, "speaker.wave.2");
    EXPECT_EQ(q.hud().text, "音量 0%");

    // Speed is rounded to hundredths, 1.006 to 1.01, and 0.1 is raised to the lower limit of 0.25.
    // Exactly 1.0 has its own wording.
    c.transport()->setSpeed(1.006, true);
    EXPECT_DOUBLE_EQ(c.transport()->speed(), 1.01);
    EXPECT_EQ(q.hud().text, "速度 101%（音高不变）");
    c.transport()->setSpeed(0.1, false);
    EXPECT_DOUBLE_EQ(c.transport()->speed(), 0.25);
    c.transport()->setSpeed(1.0, true);
    EXPECT_EQ(q.hud().text, "正常速度（100%）");
    EXPECT_EQ(std::get<double>(*q.h.engine->lastWrite("speed")), 1.0);

    c.transport()->cycleRepeat();
    EXPECT_EQ(q.hud().symbol, "repeat.1");
    EXPECT_EQ(q.hud().text, "单曲循环");
    c.transport()->cycleRepeat();
    EXPECT_EQ(q.hud().symbol, "repeat");
    EXPECT_EQ(q.hud().text, "不循环");
    c.transport()->toggleShuffle();
    EXPECT_EQ(q.hud().text, "随机播放");
    c.transport()->toggleShuffle();
    EXPECT_EQ(q.hud().text, "顺序播放");
}

TEST(ControllerTransport, RaisingTheVolumeWhileMutedUnmutes) {
    Queue3 q;
    auto& c = q.c();
    c.transport()->setMuted(true);
    // Setting the volume to 0 is no raise, so the mute stays; 30 then lifts it in both the state
    // and the engine.
    c.transport()->setVolume(0, false);
    EXPECT_TRUE(c.transport()->muted());
    c.transport()->setVolume(30, false);
    EXPECT_FALSE(c.transport()->muted());
    EXPECT_EQ(std::get<bool>(*q.h.engine->lastWrite("mute")), false);
    c.transport()->toggleMute();
    EXPECT_EQ(q.hud().text, "静音");
    c.transport()->toggleMute();
    EXPECT_EQ(q.hud().text, "取消静音");
}

TEST(ControllerTransport, HUDDisappearsOnePointThreeSecondsAfterTheLatestMessage) {
    Harness h;
    auto& c = h.make();
    QSignalSpy spy(c.hud(), &HudControl::changed);
    c.hud()->show("repeat", "列表循环");
    // Copied, because the next show() replaces the message it is read from.
    std::string firstId = c.hud()->message()->id;
    h.clock.advance(1.0);
    c.hud()->show("repeat", "列表循环");
    EXPECT_NE(c.hud()->message()->id, firstId) << "the same text again is a new message";
    EXPECT_EQ(spy.count(), 2);
    h.clock.advance(0.5); // the first message's 1.3 s have passed
    EXPECT_TRUE(c.hud()->message());
    // Now 1.29 s after the second message, just short of its 1.3 s; the 0.02 that follows makes it
    // 1.31.
    h.clock.advance(0.79);
    EXPECT_TRUE(c.hud()->message());
    h.clock.advance(0.02);
    EXPECT_FALSE(c.hud()->message());
    // Two shows and one hide: the first message's time running out signals nothing.
    EXPECT_EQ(spy.count(), 3);
}

// Moving during a scrub sends the engine no command. The one seek goes to the value given to
// endScrub, 81, not to the last scrubbed 80.
TEST(ControllerTransport, ScrubEndsInOneSeekAndNothingHappensOutsideAScrub) {
    Queue3 q;
    auto& c = q.c();
    q.h.engine->clearRecords();
    c.transport()->endScrub(50);
    c.transport()->cancelScrub();
    EXPECT_TRUE(q.h.engine->asyncCommands.empty());
    c.transport()->beginScrub();
    c.transport()->scrub(70);
    c.transport()->scrub(80);
    EXPECT_TRUE(q.h.engine->asyncCommands.empty());
    c.transport()->endScrub(81);
    EXPECT_FALSE(c.transport()->isScrubbing());
    ASSERT_EQ(q.h.engine->asyncCommands.size(), 1u);
    EXPECT_EQ(q.h.engine->asyncCommands[0][1], "81");
}

TEST(ControllerTransport, RemoteCommandsReachTheTransport) {
    Queue3 q;
    auto& c = q.c();
    // Reported as playing first, so that the toggle has to write a pause.
    c.transport()->handle(flagProperty("pause", false));
    q.h.engine->clearRecords();
    q.h.remote.toggle();
    EXPECT_EQ(std::get<bool>(*q.h.engine->lastWrite("pause")), true);
    q.h.remote.next();
    EXPECT_EQ(c.queue().currentIndex(), std::optional<int>(1));
    q.h.remote.seek(20);
    EXPECT_DOUBLE_EQ(c.transport()->position(), 20);
    // A skip is relative where a seek is absolute: 20 + 15 = 35.
    q.h.remote.skip(15);
    EXPECT_DOUBLE_EQ(c.transport()->position(), 35);
}

TEST(ControllerTransport, WithoutAHandleTheStateStillChanges) {
    Harness h;
    // Has to be set before make(), which builds the controller over the engine.
    h.engineHasHandle = false;
    auto& c = h.make();
    openAndWait(c, {h.file("a.mp3")}, true);
    c.transport()->setVolume(55, true);
    c.transport()->seekTo(3);
    EXPECT_DOUBLE_EQ(c.transport()->volume(), 55);
    EXPECT_DOUBLE_EQ(c.transport()->position(), 3);
    EXPECT_TRUE(h.engine->writes.empty());
    EXPECT_TRUE(h.engine->loads.empty());
}
