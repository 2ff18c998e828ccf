// The A-B loop: the loop points on the engine, their edge cases, nudging, the loop card, and the
// seam alignment that is debounced, runs in the background and lands only for the latest request.
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"
#include "Player/Cards/CardControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Loop/LoopControl.h"
#include "Player/Transport/TransportControl.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::testing;

namespace {

// Plays the first of two files on a fake engine, sets loop points through the controller and
// compares what the engine was told with what the controller and the HUD show. The constructor
// opens the files, announces the loaded one and clears the engine's records, so a test starts with
// none of the opening's writes. A seam search waits for two steps taken by hand: the clock has to
// pass the debounce, and the worker's job has to be run. Its fixed answer moves A back by 4 ms and
// B on by 6 ms.
struct Playing {
    Harness h;
    std::vector<Url> files;
    std::vector<std::tuple<std::string, double, double>> seamRequests;
    explicit Playing(double duration = 200) {
        files.push_back(h.file("song.flac"));
        files.push_back(h.file("next.flac"));
        // The callback keeps a pointer to this object, so a Playing has to stay where it was
        // built: with a copy, searches would still be recorded in the first one.
        h.analysis.alignSeam = [this](const std::string& path, double a, double b, const CancelToken*) {
            seamRequests.emplace_back(path, a, b);
            return std::optional<LoopSeamResult>(LoopSeamResult{a - 0.004, b + 0.006, -4, 6, 0.5, 0.01});
        };
        h.make();
        openAndWait(*h.controller, files, true);
        h.engine->doubles["duration"] = duration;
        h.send(fileLoaded(files[0].path()));
        h.engine->clearRecords();
    }
    PlayerController& c() { return *h.controller; }
    std::string text(const std::string& property) const {
        auto w = h.engine->lastWrite(property);
        return w ? std::get<std::string>(*w) : std::string("<none>");
    }
};

} // namespace

TEST(ControllerABLoop, SetsTheRangeOnTheEngineWithItsHUD) {
    Playing p;
    auto& c = p.c();
    c.loop()->setLoopStart(12.5);
    EXPECT_EQ(p.text("ab-loop-a"), "12.500");
    EXPECT_EQ(p.text("ab-loop-b"), "no");
    EXPECT_EQ(c.hud()->message()->text, "起点 0:12");
    c.loop()->setLoopEnd(30.25);
    EXPECT_EQ(c.loop()->abA(), std::optional<double>(12.5));
    EXPECT_EQ(c.loop()->abB(), std::optional<double>(30.25));
    EXPECT_EQ(p.text("ab-loop-count"), "inf");
    EXPECT_EQ(p.text("ab-loop-b"), "30.250");
    EXPECT_EQ(c.hud()->message()->text, "区间循环 0:12–0:30");
    EXPECT_EQ(c.hud()->message()->symbol, "repeat");
    c.loop()->clearABLoop();
    EXPECT_FALSE(c.loop()->abA() || c.loop()->abB());
    EXPECT_EQ(p.text("ab-loop-a"), "no");
    EXPECT_EQ(p.text("ab-loop-b"), "no");
    EXPECT_EQ(c.hud()->message()->text, "已取消区间循环");
}

TEST(ControllerABLoop, EdgeCases) {
    {
        Playing p;
        // This range of 1.1 s is long enough, but moving A to 10 leaves 0.1 s before B. The new A
        // wins and B goes, whereas a nudge would hold A back.
        p.c().loop()->setLoopRange(9, 10.1, true);
        p.c().loop()->setLoopStart(10);
        EXPECT_EQ(p.c().loop()->abA(), std::optional<double>(10));
        EXPECT_EQ(p.c().loop()->abB(), std::nullopt) << "B not 0.2 s after A is dropped";
    }
    {
        Playing p(25);
        p.c().loop()->setLoopRange(30, 20, true);
        EXPECT_EQ(p.c().loop()->abA(), std::optional<double>(20));
        EXPECT_EQ(p.c().loop()->abB(), std::optional<double>(25)) << "ordered and clamped to the duration";
    }
    {
        Playing p;
        // The message is copied first because opening the files may have left one; the refused
        // range has to leave whatever was there.
        const std::optional<HUDMessage> before = p.c().hud()->message();
        p.c().loop()->setLoopRange(5, 5.1, false);
        EXPECT_FALSE(p.c().loop()->abA());
        EXPECT_EQ(p.c().hud()->message(), before) << "too short: nothing and no message";
    }
    {
        Playing p;
        // 19.97 is 0.03 s short of A, near enough to play into the loop, whereas 50 lies beyond B
        // at 40 and takes one seek to 20. The records are cleared after each seekTo() so that its
        // own command is not counted.
        p.c().transport()->seekTo(19.97);
        p.h.engine->clearRecords();
        p.c().loop()->setLoopRange(20, 40, true);
        EXPECT_TRUE(p.h.engine->asyncCommands.empty()) << "within 0.05 s of the start: no seek";
        p.c().transport()->seekTo(50);
        p.h.engine->clearRecords();
        p.c().loop()->setLoopRange(20, 40, true);
        ASSERT_EQ(p.h.engine->asyncCommands.size(), 1u);
        EXPECT_EQ(p.h.engine->asyncCommands[0][1], "20");
    }
    {
        Playing p;
        p.c().loop()->setLoopEnd(0.1);
        EXPECT_EQ(p.c().hud()->message()->text, "终点要在起点之后");
        EXPECT_FALSE(p.c().loop()->abB());
    }
    {
        Harness h;
        h.make();
        h.controller->loop()->setLoopRange(1, 5, false);
        EXPECT_FALSE(h.controller->loop()->abA()) << "without media nothing happens";
    }
}

TEST(ControllerABLoop, NudgesFollowTheTable) {
    Playing p;
    auto& c = p.c();
    // The position serves as the base for a point not set yet, though B also needs an A. So A
    // becomes 50 - 2 = 48 and B 50 + 3 = 53; later nudges move the point itself.
    c.transport()->seekTo(50);
    c.loop()->nudgeLoop(false, 1);
    EXPECT_FALSE(c.loop()->abA() || c.loop()->abB()) << "moving B without A does nothing";
    c.loop()->nudgeLoop(true, -2);
    EXPECT_EQ(c.loop()->abA(), std::optional<double>(48));
    c.loop()->nudgeLoop(false, 3);
    ASSERT_TRUE(c.loop()->abB());
    EXPECT_DOUBLE_EQ(*c.loop()->abB(), 53) << "B from the position";
    // 53 - 100 would fall before A, so B stops at 48 + 0.2 = 48.2. Further down, A at 48 + 10 = 58
    // is held at 53.2 - 0.2 = 53, and 53 - 60 stops at 0, the start of the song.
    c.loop()->nudgeLoop(false, -100);
    EXPECT_DOUBLE_EQ(*c.loop()->abB(), 48.2) << "B stays at least 0.2 s after A";
    c.loop()->nudgeLoop(false, 5);
    EXPECT_DOUBLE_EQ(*c.loop()->abB(), 53.2);
    c.loop()->nudgeLoop(true, 10);
    EXPECT_DOUBLE_EQ(*c.loop()->abA(), 53.0) << "A stays 0.2 s before B";
    c.loop()->nudgeLoop(true, -60);
    EXPECT_DOUBLE_EQ(*c.loop()->abA(), 0.0);
}

TEST(ControllerABLoop, AnEndSetAtTheShownPositionStartsTheLoopFromA) {
    // The engine plays a little ahead of the shown position: an end set "now" is behind it already.
    struct Case {
        double position;
        bool seeks;
    };
    // B is 50 each time. At 50 nothing is left before it and at 49.97 just 0.03 s, so playback is
    // sent to A at 40; at 49.9 the remaining 0.1 s is left for the engine to play.
    for (const Case k : {Case{50, true}, Case{49.97, true}, Case{49.9, false}}) {
        Playing p;
        auto& c = p.c();
        c.transport()->seekTo(k.position);
        c.loop()->setLoopStart(40);
        p.h.engine->clearRecords();
        c.loop()->setLoopEnd(50);
        if (k.seeks) {
            ASSERT_EQ(p.h.engine->asyncCommands.size(), 1u) << k.position;
            EXPECT_EQ(p.h.engine->asyncCommands[0], (std::vector<std::string>{"seek", "40", "absolute+exact"}));
        } else {
            EXPECT_TRUE(p.h.engine->asyncCommands.empty()) << k.position << ": B still ahead";
        }
    }
}

TEST(ControllerABLoop, ANewFileClearsTheLoopInTheEngineToo) {
    Playing p;
    auto& c = p.c();
    c.loop()->setLoopRange(10, 17, true);
    // Without the 10 and 17 written for the range, a "no" below can come only from the change of
    // file.
    p.h.engine->clearRecords();
    c.transport()->next();
    p.h.send(fileLoaded(p.files[1].path()));
    EXPECT_FALSE(c.loop()->abA() || c.loop()->abB()) << "the views show no loop";
    EXPECT_EQ(p.text("ab-loop-a"), "no") << "the engine keeps its points across files unless told";
    EXPECT_EQ(p.text("ab-loop-b"), "no");
}

TEST(ControllerABLoop, TheLoopEditorToggles) {
    Playing p;
    auto& c = p.c();
    c.loop()->toggleLoopEditor();
    EXPECT_EQ(c.cards()->activeCard(), std::optional<ParamCard>(ParamCard::loop));
    c.loop()->toggleLoopEditor();
    EXPECT_EQ(c.cards()->activeCard(), std::nullopt);
}

TEST(ControllerABLoopSeam, OneSearchForTheLatestRequestAppliedWithSixDecimals) {
    Playing p;
    auto& c = p.c();
    QSignalSpy info(c.loop(), &LoopControl::loopSeamInfoChanged);
    c.loop()->setLoopRange(10, 20, true);
    p.h.clock.advance(0.1);
    // A becomes 11 before the 0.15 s wait is over, so the search is for 11 to 20 and not for 10 to
    // 20. The next 0.2 s lets the wait run out.
    c.loop()->nudgeLoop(true, 1); // within the debounce
    p.h.clock.advance(0.2);
    ASSERT_EQ(p.h.worker.jobs.size(), 1u) << "moving A twice within 0.15 s starts one search";
    p.h.worker.runAll();
    ASSERT_EQ(p.seamRequests.size(), 1u);
    EXPECT_EQ(std::get<0>(p.seamRequests[0]), p.files[0].path());
    EXPECT_EQ(std::get<1>(p.seamRequests[0]), 11);
    EXPECT_EQ(std::get<2>(p.seamRequests[0]), 20);
    // These are 11 - 0.004 and 20 + 0.006, with six decimals where a point set by the user gets
    // three. Once a seam is aligned, the engine's points therefore differ from abA() and abB().
    EXPECT_EQ(p.text("ab-loop-a"), "10.996000");
    EXPECT_EQ(p.text("ab-loop-b"), "20.006000");
    ASSERT_TRUE(c.loop()->loopSeamInfo());
    EXPECT_EQ(c.loop()->loopSeamInfo()->shiftA, -4);
    EXPECT_EQ(info.count(), 1);
    EXPECT_EQ(c.loop()->abA(), std::optional<double>(11)) << "the user's points stay";
}

TEST(ControllerABLoopSeam, AResultForAnOlderRequestOrChangedPointsIsDropped) {
    Playing p;
    auto& c = p.c();
    c.loop()->setLoopRange(10, 20, true);
    p.h.clock.advance(0.2);
    ASSERT_EQ(p.h.worker.jobs.size(), 1u);
    // work() does the search but hands back the step that applies it, so a newer request can come
    // in between and the test picks the order in which the two results land.
    std::function<void()> older = p.h.worker.work(); // searched, not yet applied
    c.loop()->setLoopRange(30, 40, true);
    p.h.clock.advance(0.2);
    std::function<void()> newer = p.h.worker.work();
    p.h.engine->clearRecords();
    older();
    EXPECT_TRUE(p.h.engine->writes.empty()) << "superseded";
    EXPECT_FALSE(c.loop()->loopSeamInfo());
    newer();
    EXPECT_EQ(p.text("ab-loop-a"), "29.996000");

    // A new file clears the loop; a late result for the old one finds other points.
    c.loop()->setLoopRange(50, 60, true);
    p.h.clock.advance(0.2);
    std::function<void()> late = p.h.worker.work();
    p.h.send(fileLoaded(p.files[1].path()));
    EXPECT_FALSE(c.loop()->abA() || c.loop()->abB());
    EXPECT_FALSE(c.loop()->loopSeamInfo());
    p.h.engine->clearRecords();
    late();
    EXPECT_TRUE(p.h.engine->writes.empty());
}

TEST(ControllerABLoopSeam, AFailedSearchLeavesTheUsersPointsAndSwitchingOffCutsHard) {
    Playing p;
    p.h.analysis.alignSeam = [](const std::string&, double, double, const CancelToken*) {
        return std::optional<LoopSeamResult>();
    };
    // The controller is made again after the callback is replaced, so c is taken after this call,
    // and the files are opened and announced once more.
    p.h.make();
    auto& c = p.c();
    openAndWait(*p.h.controller, p.files, true);
    p.h.send(fileLoaded(p.files[0].path()));
    c.loop()->setLoopRange(10, 20, true);
    p.h.clock.advance(0.2);
    p.h.engine->clearRecords();
    p.h.worker.runAll();
    EXPECT_TRUE(p.h.engine->writes.empty());
    EXPECT_FALSE(c.hud()->message() && c.hud()->message()->symbol == "exclamationmark.circle");

    c.loop()->toggleLoopSeamAlign();
    EXPECT_FALSE(c.loop()->loopSeamAlign());
    EXPECT_EQ(p.h.prefs.flag(prefkeys::loopSeamAlign), false);
    EXPECT_EQ(c.hud()->message()->text, "无缝接缝：关（按原位置硬切）");
    // Switching off writes the user's points at once, without a search. The 0.5 s that follow are
    // well past the debounce, so a search still waiting would show up among the jobs.
    EXPECT_EQ(p.text("ab-loop-a"), "10.000000");
    EXPECT_EQ(p.text("ab-loop-b"), "20.000000");
    p.h.clock.advance(0.5);
    EXPECT_TRUE(p.h.worker.jobs.empty()) << "no search while switched off";
    c.loop()->toggleLoopSeamAlign();
    EXPECT_EQ(c.hud()->message()->text, "无缝接缝：开（自动对齐波形）");
}

// The desktop's media controls follow the shown position through a loop's jump back (the engine
// jumps, the position clock shows it) and learn of each volume change.
TEST(ControllerABLoop, TheDesktopFollowsTheLoopsJumpBackAndTheVolume) {
    Playing p;
    auto& c = p.c();
    p.h.send(flagProperty("pause", false));
    c.loop()->setLoopRange(20, 24, true);
    ASSERT_TRUE(p.h.nowPlaying);
    const std::string id = c.queue().current()->id();
    // The clock moves 0.1 s after each report and before the frame, so the desktop is told 23.9 +
    // 0.1 = 24.0 and then 20.0 + 0.1 = 20.1: a step back has to be passed on like a step forward.
    for (double engine : {23.9, 20.0}) { // the engine's jump back at B
        p.h.send(property("time-pos", engine));
        p.h.clock.advance(0.1);
        p.h.frames.frame(0.1, p.h.clock.now());
        ASSERT_FALSE(p.h.nowPlaying->moves.empty());
        EXPECT_EQ(p.h.nowPlaying->moves.back().first, id);
        EXPECT_NEAR(p.h.nowPlaying->moves.back().second, engine + 0.1, 1e-6);
    }

    c.transport()->setVolume(64, false);
    ASSERT_FALSE(p.h.nowPlaying->volumes.empty());
    EXPECT_EQ(p.h.nowPlaying->volumes.back(), 64);
    p.h.remote.setVolume(30);
    EXPECT_EQ(c.transport()->volume(), 30);
    EXPECT_EQ(p.h.nowPlaying->volumes.back(), 30);
}
