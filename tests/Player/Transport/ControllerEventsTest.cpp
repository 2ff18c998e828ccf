// The controller and the engine's events: gapless look-ahead, property reports, the clock.
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"
#include "Player/Carousel/CarouselControl.h"
#include "Player/History/HistoryControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/WindowControl.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <algorithm>

#include <sys/stat.h>

using namespace quarl;
using namespace quarl::testing;

namespace {

bool sent(const std::vector<std::vector<std::string>>& commands, const std::vector<std::string>& wanted) {
    return std::find(commands.begin(), commands.end(), wanted) != commands.end();
}

struct Playing {
    Harness h;
    std::vector<Url> files;
    explicit Playing(int count = 3) {
        for (int i = 0; i < count; ++i) {
            files.push_back(h.file("t" + std::to_string(i) + ".flac"));
        }
        h.make();
        openAndWait(*h.controller, files, true);
        h.engine->doubles["duration"] = 200;
        h.engine->doubles["time-pos"] = 0;
        h.send(fileLoaded(files[0].path()));
    }
};

} // namespace

TEST(ControllerEvents, FileLoadedAppendsOnlyTheNextItemForGaplessPlay) {
    Playing p;
    auto& e = *p.h.engine;
    EXPECT_TRUE(sent(e.commands, {"playlist-clear"}));
    EXPECT_TRUE(e.appended(p.files[1].path()));
    EXPECT_EQ(std::get<std::string>(*e.lastWrite("loop-file")), "no");
    EXPECT_EQ(p.h.controller->transport()->duration(), std::optional<double>(200));
}

TEST(ControllerEvents, GaplessAdvanceFollowsTheEngineWithoutReloading) {
    Playing p;
    auto& c = *p.h.controller;
    auto& e = *p.h.engine;
    c.transport()->handle(property("time-pos", 150));
    p.h.frames.frame(1.0 / 120, p.h.clock.now()); // the clock shows the reported position
    e.clearRecords();
    size_t nowPlayingUpdates = p.h.nowPlaying->updates.size();
    p.h.send(fileLoaded(p.files[1].path()));
    EXPECT_EQ(c.queue().currentIndex(), std::optional<int>(1));
    EXPECT_TRUE(e.loads.empty()) << "no loadfile replace on a gapless advance";
    EXPECT_TRUE(e.appended(p.files[2].path()));
    EXPECT_EQ(c.carousel()->physics().target(), 1);
    EXPECT_GT(p.h.nowPlaying->updates.size(), nowPlayingUpdates);
    // The item left was recorded at its position.
    auto key = TransportControl::fileKey(MediaItem(p.files[0]));
    EXPECT_EQ(c.session().resume.position(key), std::optional<double>(150));
    ASSERT_EQ(c.history()->playHistory().items.size(), 2u) << "a gapless advance is noted in the history";
    EXPECT_EQ(c.history()->playHistory().items.front().path, p.files[1].path());
}

TEST(ControllerEvents, ForeignFileStillRefreshesDurationTracksAndLookahead) {
    Playing p;
    auto& c = *p.h.controller;
    auto& e = *p.h.engine;
    e.doubles["duration"] = 42;
    e.trackList = {track(1, MPVTrack::Kind::audio), track(2, MPVTrack::Kind::sub)};
    e.clearRecords();
    p.h.send(fileLoaded("/elsewhere/x.mp3"));
    EXPECT_EQ(c.queue().currentIndex(), std::optional<int>(0));
    EXPECT_EQ(c.transport()->duration(), std::optional<double>(42));
    EXPECT_EQ(c.transport()->tracks().size(), 2u);
    EXPECT_TRUE(sent(e.commands, {"playlist-clear"}));
    EXPECT_TRUE(e.appended(p.files[1].path()));
}

// One file queued twice (a, b, a, c): the engine's move to the look-ahead after b reaches the copy
// appended behind b, not the first row with that path, and a failure of that copy walks on from
// where it stands. The copy reached keeps its place as the session's current row.
TEST(ControllerEvents, TwoCopiesOfOneFileAreTheRowsTheEngineWasGiven) {
    struct Case {
        const char* name;
        bool fails; // the look-ahead copy of a fails to open
    };
    for (const Case test : {Case{"advance", false}, Case{"failure", true}}) {
        SCOPED_TRACE(test.name);
        Harness h;
        auto& c = h.make();
        Url a = h.file("music/a.mp3");
        Url b = h.file("music/b.mp3");
        Url cc = h.file("music/c.mp3");
        openAndWait(c, {h.file("music/list.m3u8", "a.mp3\nb.mp3\na.mp3\nc.mp3\n")}, true);
        ASSERT_EQ(c.queue().items().size(), 4u);
        h.engine->doubles["duration"] = 200;
        h.engine->doubles["time-pos"] = 0;
        c.transport()->play(1, 0.0);
        h.send(fileLoaded(b.path()));
        ASSERT_TRUE(h.engine->appended(a.path()));
        c.transport()->handle(property("time-pos", 150));
        h.frames.frame(1.0 / 120, h.clock.now()); // the clock shows the reported position
        h.engine->clearRecords();
        if (!test.fails) {
            h.send(fileLoaded(a.path()));
            EXPECT_EQ(c.queue().currentIndex(), std::optional<int>(2));
            EXPECT_TRUE(h.engine->loads.empty()) << "the engine already plays it";
            EXPECT_TRUE(h.engine->appended(cc.path()));
            EXPECT_EQ(c.session().resume.position(TransportControl::fileKey(MediaItem(b))),
                      std::optional<double>(150))
                << "b, the row left, keeps its place";
            ASSERT_FALSE(c.history()->playHistory().items.empty());
            EXPECT_EQ(c.history()->playHistory().items.front().path, a.path());
            // Quit 40 s into the second copy; the next launch resumes that copy there.
            c.transport()->seekTo(40);
            c.saveNow();
            h.controller.reset();
            h.prefs.setText("startupMode", "resume");
            auto& again = h.make();
            EXPECT_EQ(again.queue().currentIndex(), std::optional<int>(2));
            EXPECT_DOUBLE_EQ(again.transport()->position(), 40);
        } else {
            h.send(endFile("eof"));
            h.send(endFile("error"));
            h.engine->flags["idle-active"] = true;
            h.send(idle());
            EXPECT_TRUE(c.transport()->failedToPlay(MediaItem(a).id()));
            ASSERT_EQ(h.engine->loads.size(), 1u) << "the walk goes on after the copy that failed";
            EXPECT_EQ(h.engine->loads[0].target, cc.path());
            EXPECT_EQ(c.queue().currentIndex(), std::optional<int>(3));
        }
    }
}

TEST(ControllerEvents, RepeatOneAndASingleItemOnRepeatAllLoopTheFile) {
    Playing p;
    auto& c = *p.h.controller;
    auto& e = *p.h.engine;
    c.transport()->cycleRepeat(); // all → one
    e.clearRecords();
    p.h.send(fileLoaded(p.files[0].path()));
    EXPECT_EQ(std::get<std::string>(*e.lastWrite("loop-file")), "inf");
    EXPECT_TRUE(e.appends.empty());

    Playing single(1);
    single.h.engine->clearRecords();
    single.h.send(fileLoaded(single.files[0].path()));
    EXPECT_EQ(std::get<std::string>(*single.h.engine->lastWrite("loop-file")), "inf");
}

TEST(ControllerEvents, EndOfTheQueueWithRepeatOffGoesIdle) {
    Playing p(2);
    auto& c = *p.h.controller;
    c.transport()->cycleRepeat();
    c.transport()->cycleRepeat(); // all → one → off
    p.h.send(fileLoaded(p.files[1].path()));
    EXPECT_EQ(c.queue().currentIndex(), std::optional<int>(1));
    p.h.send(endFile("eof"));
    EXPECT_TRUE(c.transport()->isPlaying());
    p.h.engine->flags["idle-active"] = true;
    p.h.send(idle());
    EXPECT_FALSE(c.transport()->isPlaying());
    ASSERT_FALSE(p.h.nowPlaying->updates.empty());
    EXPECT_FALSE(p.h.nowPlaying->updates.back().isPlaying);
    EXPECT_EQ(p.h.nowPlaying->updates.back().title, "t1");
    double stopped = c.transport()->position();
    p.h.clock.advance(5);
    p.h.frames.frame(1.0 / 120, p.h.clock.now());
    EXPECT_DOUBLE_EQ(c.transport()->position(), stopped) << "the position clock stopped";
}

// A file so short that it ended before its loaded event reached the controller: the look-ahead
// was appended to an engine already idle, which plays nothing by itself.
TEST(ControllerEvents, AFileThatEndsBeforeItsLookaheadIsAppendedStillAdvances) {
    Playing p;
    auto& c = *p.h.controller;
    auto& e = *p.h.engine;
    e.clearRecords();
    p.h.send(endFile("eof"));
    e.flags["idle-active"] = true;
    p.h.send(idle());
    ASSERT_EQ(e.loads.size(), 1u) << "the queue stalled after a short file";
    EXPECT_EQ(e.loads[0].target, p.files[1].path());
    EXPECT_EQ(e.loads[0].mode, "replace");
    EXPECT_EQ(c.queue().currentIndex(), std::optional<int>(1));
    EXPECT_TRUE(c.transport()->isPlaying());
    // Its loaded event ends the wait; a later idle (the engine between files) starts nothing more.
    p.h.send(fileLoaded(p.files[1].path()));
    e.clearRecords();
    p.h.send(idle());
    EXPECT_TRUE(e.loads.empty());
}

// The engine idles at start, before anything was loaded: a restored queue is not started by it.
TEST(ControllerEvents, AnIdleEngineWithoutAnEndedFileStartsNothing) {
    Playing p;
    auto& e = *p.h.engine;
    e.clearRecords();
    e.flags["idle-active"] = true;
    p.h.send(idle());
    EXPECT_TRUE(e.loads.empty());
    EXPECT_EQ(p.h.controller->queue().currentIndex(), std::optional<int>(0));
}

TEST(ControllerEvents, PropertyReportsAreMappedAndOutOfRangeValuesIgnored) {
    Playing p;
    auto& c = *p.h.controller;
    p.h.send(property("duration", 0));
    EXPECT_EQ(c.transport()->duration(), std::optional<double>(200));
    p.h.send(property("volume", c.transport()->volume())); // the engine's answer to the restored volume
    p.h.send(property("volume", 130));
    EXPECT_DOUBLE_EQ(c.transport()->volume(), 100);
    p.h.send(property("video-out-params/aspect", 0.05));
    EXPECT_NEAR(c.window()->videoAspect(), 16.0 / 9.0, 1e-12);
    p.h.send(property("video-out-params/aspect", 2.35));
    EXPECT_DOUBLE_EQ(c.window()->videoAspect(), 2.35);
    p.h.send(textProperty("speed", "fast"));
    EXPECT_DOUBLE_EQ(c.transport()->speed(), 1.0);
    p.h.send(noneProperty("mute"));
    EXPECT_FALSE(c.transport()->muted());
    p.h.send(flagProperty("paused-for-cache", true));
    EXPECT_TRUE(c.transport()->isBuffering());
}

TEST(ControllerEvents, PositionIsIgnoredWhileScrubbingAndFollowsReportsWhilePaused) {
    Playing p;
    auto& c = *p.h.controller;
    p.h.send(flagProperty("pause", true));
    p.h.send(property("time-pos", 12));
    EXPECT_DOUBLE_EQ(c.transport()->position(), 12);
    c.transport()->beginScrub();
    c.transport()->scrub(80);
    p.h.send(property("time-pos", 13));
    EXPECT_DOUBLE_EQ(c.transport()->position(), 80);
    c.transport()->cancelScrub();
    EXPECT_DOUBLE_EQ(c.transport()->position(), 12);
}

TEST(ControllerEvents, TheClockMovesThePositionAtThePlaybackSpeed) {
    Playing p;
    auto& c = *p.h.controller;
    p.h.send(property("time-pos", 10));
    c.transport()->setSpeed(1.5, false);
    p.h.clock.advance(2);
    p.h.frames.frame(1.0 / 120, p.h.clock.now());
    EXPECT_NEAR(c.transport()->position(), 13, 1e-9);
    p.h.clock.advance(1000);
    p.h.frames.frame(1.0 / 120, p.h.clock.now());
    EXPECT_DOUBLE_EQ(c.transport()->position(), 200) << "never beyond the duration";
}

TEST(ControllerEvents, ResumePositionIsRecordedEveryTenSecondsOfPlay) {
    Playing p;
    auto& c = *p.h.controller;
    auto key = TransportControl::fileKey(MediaItem(p.files[0]));
    // The first report is far from the last record (0 s): it records the shown position, which
    // follows the engine's first reports of a loaded file.
    p.h.send(property("time-pos", 30));
    EXPECT_NEAR(c.session().resume.position(key).value_or(-1), 30, 1e-9);
    p.h.frames.frame(1.0 / 120, p.h.clock.now());
    p.h.send(property("time-pos", 35)); // within 10 s of the last record: nothing
    EXPECT_NEAR(c.session().resume.position(key).value_or(-1), 30, 1e-9);
    p.h.frames.frame(1.0 / 120, p.h.clock.now());
    p.h.send(property("time-pos", 45));
    EXPECT_NEAR(c.session().resume.position(key).value_or(-1), 35, 1e-9);
}

TEST(ControllerEvents, AnUnplayableFileSaysSo) {
    Playing p;
    p.h.send(endFile("error"));
    ASSERT_TRUE(p.h.controller->hud()->message());
    EXPECT_EQ(p.h.controller->hud()->message()->text, "这个文件无法播放");
    EXPECT_EQ(p.h.controller->hud()->message()->symbol, "exclamationmark.triangle");
}

TEST(ControllerEvents, OnlyAPlayingVideoKeepsTheDisplayAwake) {
    Harness h;
    auto& c = h.make();
    openAndWait(c, {h.file("song.mp3")}, true);
    EXPECT_EQ(h.awake->begins, 0);
    openAndWait(c, {h.file("film.mp4")}, true);
    EXPECT_EQ(h.awake->begins, 0) << "already playing: the rule waits for the file to load";
    h.send(fileLoaded(h.path("film.mp4").string()));
    EXPECT_EQ(h.awake->begins, 1);
    EXPECT_EQ(h.awake->reason, "正在播放视频");
    h.send(flagProperty("pause", true));
    EXPECT_EQ(h.awake->ends, 1);
    h.send(flagProperty("pause", false));
    EXPECT_EQ(h.awake->begins, 2);
}

// MPRIS keeps the speed as Rate while paused; the playback status tells that it stands still.
TEST(ControllerEvents, NowPlayingKeepsTheSpeedAsRateWhilePaused) {
    Playing p;
    auto& c = *p.h.controller;
    c.transport()->setSpeed(1.5, false);
    p.h.send(flagProperty("pause", false));
    EXPECT_TRUE(p.h.nowPlaying->updates.back().isPlaying);
    EXPECT_DOUBLE_EQ(p.h.nowPlaying->updates.back().rate, 1.5);
    p.h.send(flagProperty("pause", true));
    EXPECT_FALSE(p.h.nowPlaying->updates.back().isPlaying);
    EXPECT_DOUBLE_EQ(p.h.nowPlaying->updates.back().rate, 1.5);
}

TEST(ControllerEvents, AlbumArtIsNotATrackAndANetworkItemWithAPictureBecomesAVideo) {
    Harness h;
    auto& c = h.make();
    h.engine->trackList = {track(1, MPVTrack::Kind::audio), track(2, MPVTrack::Kind::video, true)};
    openAndWait(c, {h.file("song.mp3")}, true);
    h.send(fileLoaded(h.path("song.mp3").string()));
    EXPECT_EQ(c.transport()->tracks().size(), 1u);
    EXPECT_EQ(c.transport()->audioTracks().size(), 1u);
    EXPECT_TRUE(c.transport()->subtitleTracks().empty());
    EXPECT_FALSE(c.isVideo());

    // A network item: a real picture makes it a video and brings the Now Playing tab forward.
    Harness net;
    auto& n = net.make();
    openAndWait(n, {net.file("live.m3u8", "https://radio.example.org/live.mp3\n")}, true);
    ASSERT_EQ(n.queue().items().size(), 1u);
    ASSERT_FALSE(n.isVideo());
    n.window()->setTab(MainTab::playlist);
    net.engine->trackList = {track(1, MPVTrack::Kind::audio), track(2, MPVTrack::Kind::video)};
    net.send(fileLoaded("https://radio.example.org/live.mp3"));
    EXPECT_TRUE(n.isVideo());
    EXPECT_EQ(n.queue().items()[0].kind, MediaKind::video);
    EXPECT_EQ(n.window()->tab(), MainTab::nowPlaying);
    // A local file with a picture keeps its kind.
    EXPECT_FALSE(c.isVideo());
    h.engine->trackList = {track(1, MPVTrack::Kind::audio), track(2, MPVTrack::Kind::video)};
    h.send(fileLoaded(h.path("song.mp3").string()));
    EXPECT_FALSE(c.isVideo());
}

TEST(ControllerEvents, AnAppendedFileThatFailsIsMarkedAndTheItemAfterItPlays) {
    Playing p;
    auto& c = *p.h.controller;
    auto& e = *p.h.engine;
    ASSERT_TRUE(e.appended(p.files[1].path()));
    int huds = 0;
    QObject::connect(c.hud(), &HudControl::changed, [&] {
        if (c.hud()->message()) {
            ++huds;
        }
    });
    e.clearRecords();
    // libmpv with idle=yes: the current file ends, the appended one fails, the engine goes idle.
    p.h.send(endFile("eof"));
    p.h.send(endFile("error"));
    e.flags["idle-active"] = true;
    e.flags["pause"] = false;
    p.h.send(idle());
    EXPECT_TRUE(c.transport()->failedToPlay(MediaItem(p.files[1]).id()));
    EXPECT_FALSE(c.transport()->failedToPlay(MediaItem(p.files[0]).id()));
    EXPECT_EQ(c.hud()->text(), QStringLiteral("这个文件无法播放"));
    EXPECT_EQ(huds, 1) << "the failure is told once";
    ASSERT_EQ(e.loads.size(), 1u);
    EXPECT_EQ(e.loads[0].target, p.files[2].path());
    EXPECT_EQ(e.loads[0].mode, "replace");
    EXPECT_EQ(c.queue().currentIndex(), std::optional<int>(2));
    EXPECT_TRUE(c.transport()->isPlaying());
}

TEST(ControllerEvents, AFailedLastFileStopsPlaybackAtTheEndOfTheQueue) {
    Playing p(2);
    auto& c = *p.h.controller;
    auto& e = *p.h.engine;
    c.transport()->cycleRepeat();
    c.transport()->cycleRepeat(); // repeat off
    p.h.send(fileLoaded(p.files[0].path()));
    ASSERT_TRUE(e.appended(p.files[1].path()));
    e.clearRecords();
    p.h.send(endFile("eof"));
    p.h.send(endFile("error"));
    e.flags["idle-active"] = true;
    p.h.send(idle());
    EXPECT_TRUE(c.transport()->failedToPlay(MediaItem(p.files[1]).id()));
    EXPECT_TRUE(e.loads.empty());
    EXPECT_FALSE(c.transport()->isPlaying());
    ASSERT_FALSE(p.h.nowPlaying->updates.empty());
    EXPECT_FALSE(p.h.nowPlaying->updates.back().isPlaying);
}

TEST(ControllerEvents, AStartedFileThatFailsIsMarkedAndPlayingItAgainForgetsTheMark) {
    Playing p;
    auto& c = *p.h.controller;
    auto& e = *p.h.engine;
    c.transport()->play(1, 0.0);
    e.clearRecords();
    QSignalSpy marks(c.transport(), &TransportControl::failedItemsChanged);
    p.h.send(endFile("stop"));
    p.h.send(endFile("error"));
    e.flags["idle-active"] = true;
    p.h.send(idle());
    EXPECT_TRUE(c.transport()->failedToPlay(MediaItem(p.files[1]).id()));
    EXPECT_EQ(marks.count(), 1) << "the mark is announced once";
    ASSERT_EQ(e.loads.size(), 1u);
    EXPECT_EQ(e.loads[0].target, p.files[2].path());
    c.transport()->play(1, 0.0);
    EXPECT_FALSE(c.transport()->failedToPlay(MediaItem(p.files[1]).id()));
    EXPECT_EQ(marks.count(), 2) << "and so is its end";
}

// The next item is queued behind a started one at once, so the engine walks past a file that fails
// to open by itself, even while the GUI thread is busy (as while the windows are built at launch);
// the item it reaches starts as one the walk after a failure plays.
TEST(ControllerEvents, AStartedFileThatFailsIsWalkedPastByTheEngineThroughItsLookahead) {
    Playing p;
    auto& c = *p.h.controller;
    auto& e = *p.h.engine;
    e.clearRecords();
    c.transport()->play(1, 0.0);
    EXPECT_TRUE(e.appended(p.files[2].path())) << "the look-ahead waits for no loaded event";
    e.clearRecords();
    QSignalSpy started(c.transport(), &TransportControl::itemStarted);
    QSignalSpy played(c.transport(), &TransportControl::itemPlayed);
    p.h.send(endFile("stop"));
    p.h.send(endFile("error"));
    p.h.send(fileLoaded(p.files[2].path()));
    EXPECT_TRUE(c.transport()->failedToPlay(MediaItem(p.files[1]).id()));
    EXPECT_FALSE(c.transport()->failedToPlay(MediaItem(p.files[2]).id()));
    EXPECT_EQ(c.queue().currentIndex(), std::optional<int>(2));
    EXPECT_TRUE(e.loads.empty()) << "the engine already plays it";
    ASSERT_EQ(started.count(), 1);
    EXPECT_EQ(started.at(0).at(0).toInt(), 2);
    ASSERT_EQ(played.count(), 1);
    EXPECT_EQ(played.at(0).at(0).toInt(), 2);
    // A later gapless advance is no start.
    p.h.send(fileLoaded(p.files[0].path()));
    EXPECT_EQ(c.queue().currentIndex(), std::optional<int>(0));
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(played.count(), 2);
}

// Repeat-all over a queue whose two middle items do not play: once both are known to fail, the
// queue still comes round to the good ones instead of stopping on the last good item.
TEST(ControllerEvents, TwoUnplayableNeighboursUnderRepeatAllAreBothPassedOver) {
    Playing p(4);
    auto& c = *p.h.controller;
    auto& e = *p.h.engine;
    ASSERT_EQ(c.queue().repeatMode(), RepeatMode::all);
    // The first round marks both: item 1 fails as the look-ahead, item 2 when started.
    ASSERT_TRUE(e.appended(p.files[1].path()));
    p.h.send(endFile("eof"));
    p.h.send(endFile("error"));
    e.flags["idle-active"] = true;
    p.h.send(idle());
    ASSERT_EQ(c.queue().currentIndex(), std::optional<int>(2));
    e.flags["idle-active"] = false;
    p.h.send(endFile("error"));
    e.flags["idle-active"] = true;
    p.h.send(idle());
    ASSERT_TRUE(c.transport()->failedToPlay(MediaItem(p.files[1]).id()));
    ASSERT_TRUE(c.transport()->failedToPlay(MediaItem(p.files[2]).id()));
    ASSERT_EQ(c.queue().currentIndex(), std::optional<int>(3));
    e.flags["idle-active"] = false;
    p.h.send(fileLoaded(p.files[3].path()));
    // Round two from item 0: its look-ahead passes over both, so that the engine goes on to item 3
    // by itself, without going idle in between.
    c.transport()->play(0, 0.0);
    e.clearRecords();
    p.h.send(fileLoaded(p.files[0].path()));
    EXPECT_FALSE(e.appended(p.files[1].path()));
    EXPECT_FALSE(e.appended(p.files[2].path()));
    ASSERT_TRUE(e.appended(p.files[3].path())) << "the queue stopped at two unplayable neighbours";
    e.clearRecords();
    p.h.send(endFile("eof"));
    p.h.send(fileLoaded(p.files[3].path()));
    EXPECT_TRUE(e.loads.empty());
    EXPECT_EQ(c.queue().currentIndex(), std::optional<int>(3));
    EXPECT_TRUE(c.transport()->isPlaying());
}

// When every item is known not to play, the walk ends instead of going round for ever.
TEST(ControllerEvents, AQueueOfOnlyUnplayableItemsStops) {
    Playing p(2);
    auto& c = *p.h.controller;
    auto& e = *p.h.engine;
    p.h.send(endFile("error"));
    e.flags["idle-active"] = true;
    p.h.send(idle());
    e.flags["idle-active"] = false;
    p.h.send(endFile("error"));
    e.flags["idle-active"] = true;
    e.clearRecords();
    p.h.send(idle());
    EXPECT_TRUE(c.transport()->failedToPlay(MediaItem(p.files[0]).id()));
    EXPECT_TRUE(c.transport()->failedToPlay(MediaItem(p.files[1]).id()));
    EXPECT_TRUE(e.loads.empty());
    EXPECT_FALSE(c.transport()->isPlaying());
}

// A FIFO in the queue is never handed to the engine, neither as the look-ahead nor when it is
// started: it counts as unplayable and the item after it plays.
TEST(ControllerEvents, AFifoIsNeverOpenedAndTheItemAfterItPlays) {
    Harness h;
    std::vector<Url> files{h.file("a.flac"), Url::fromFilePath(h.path("pipe.flac").string()), h.file("c.flac")};
    ASSERT_EQ(::mkfifo(h.path("pipe.flac").c_str(), 0600), 0);
    h.make();
    openAndWait(*h.controller, files, true);
    auto& c = *h.controller;
    auto& e = *h.engine;
    h.send(fileLoaded(files[0].path()));
    EXPECT_FALSE(e.appended(files[1].path()));
    e.clearRecords();
    c.transport()->play(1, 0.0);
    for (const auto& load : e.loads) {
        EXPECT_NE(load.target, files[1].path());
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(c.transport()->failedToPlay(MediaItem(files[1]).id()));
    ASSERT_FALSE(e.loads.empty());
    EXPECT_EQ(e.loads.back().target, files[2].path());
    EXPECT_EQ(c.queue().currentIndex(), std::optional<int>(2));
}
