// The controller's ways of making a queue item current (starting it, cueing it while paused, the
// engine's gapless advance): the facts they share and the differences they keep.
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"
#include "Player/Carousel/CarouselControl.h"
#include "Player/History/HistoryControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/WindowControl.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quarl;
using namespace quarl::testing;

namespace {

// A playing queue a, b, c: a current at 80 s (of 200 s), b appended as the look-ahead and its open
// just failed, the engine not yet idle.
struct Queue {
    Harness h;
    std::vector<Url> files;
    Queue() {
        for (const char* name : {"a.flac", "b.flac", "c.flac"}) {
            files.push_back(h.file(name));
        }
        h.make();
        openAndWait(c(), files, true);
        h.engine->doubles["duration"] = 200;
        h.engine->doubles["time-pos"] = 0;
        h.send(fileLoaded(files[0].path()));
        h.send(endFile("error"));
    }
    PlayerController& c() { return *h.controller; }
    std::string id(int i) const { return MediaItem(files[static_cast<size_t>(i)]).id(); }
    std::string key(int i) const {
        return TransportControl::fileKey(MediaItem(files[static_cast<size_t>(i)]));
    }
    // Frames until the carousel rests.
    void settle() {
        for (int i = 0; i < 1200 && (c().carousel()->physics().isAnimating() || c().carousel()->physics().isDragging()); ++i) {
            h.clock.advance(1.0 / 120);
            h.frames.frame(1.0 / 120, h.clock.now());
        }
    }
};

struct Path {
    const char* name;
    // The state just before, and the step that makes b current.
    std::function<void(Queue&)> prepare;
    std::function<void(Queue&)> makeBCurrent;
    // What differs on purpose.
    bool engineLoads;      // b is loaded with "replace" (else the engine already plays it)
    bool plays;            // playing afterwards
    bool keepsLift;        // a lifted card stays lifted
    bool clearsFailedMark; // chosen by the user: b's failed mark is forgotten
    bool notesHistory;     // the play history notes b once its file has loaded
};

const Path paths[] = {
    {"play", [](Queue& q) { q.c().window()->setLifted(true); },
     [](Queue& q) { q.c().transport()->play(1, std::nullopt); }, true, true, false, true, true},
    // Paused, the user shows b's information: the carousel travels to b, lifts it, and once at
    // rest b is cued.
    {"cue", [](Queue& q) { q.h.send(flagProperty("pause", true)); },
     [](Queue& q) {
         q.c().showInfo(1);
         q.settle();
         ASSERT_TRUE(q.c().window()->isLifted()) << "the card is lifted before the carousel rests";
         q.h.clock.advance(0.13);
     },
     true, false, true, true, false},
    {"advance", [](Queue& q) { q.c().window()->setLifted(true); },
     [](Queue& q) { q.h.send(fileLoaded(q.files[1].path())); }, false, true, false, false, true},
};

} // namespace

TEST(ControllerCurrentItem, EveryWayOfMakingAnItemCurrentSharesItsSteps) {
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        Queue q;
        auto& c = q.c();
        auto& e = *q.h.engine;
        ASSERT_TRUE(c.transport()->failedToPlay(q.id(1)));
        path.prepare(q);
        c.transport()->seekTo(80);
        const size_t history = c.history()->playHistory().items.size();
        e.clearRecords();

        path.makeBCurrent(q);
        EXPECT_EQ(c.queue().currentIndex(), std::optional<int>(1));
        EXPECT_DOUBLE_EQ(c.transport()->position(), 0) << "b starts from its beginning";
        EXPECT_EQ(c.session().resume.position(q.key(0)), std::optional<double>(80)) << "a keeps its place";
        EXPECT_EQ(c.window()->isLifted(), path.keepsLift);
        EXPECT_EQ(c.transport()->failedToPlay(q.id(1)), !path.clearsFailedMark);
        EXPECT_EQ(c.transport()->isPlaying(), path.plays);
        if (path.engineLoads) {
            EXPECT_EQ(c.history()->playHistory().items.size(), history) << "noted before its file loaded";
            ASSERT_EQ(e.loads.size(), 1u);
            EXPECT_EQ(e.loads[0].target, q.files[1].path());
            EXPECT_EQ(e.loads[0].mode, "replace");
            EXPECT_EQ(std::get<bool>(*e.lastWrite("pause")), !path.plays);
        } else {
            EXPECT_TRUE(e.loads.empty());
        }

        // The engine goes idle after b's failed open: b, now current, decides what plays.
        e.flags["idle-active"] = true;
        q.h.send(idle());
        e.flags["idle-active"] = false;
        EXPECT_EQ(e.loads.size(), path.engineLoads ? 1u : 0u);
        EXPECT_EQ(c.queue().currentIndex(), std::optional<int>(1));

        // The engine's report of b: Now Playing names it, and the carousel rests on its card.
        if (path.engineLoads) {
            q.h.send(fileLoaded(q.files[1].path()));
        }
        EXPECT_EQ(c.history()->playHistory().items.size(), history + (path.notesHistory ? 1 : 0));
        ASSERT_FALSE(q.h.nowPlaying->updates.empty());
        EXPECT_EQ(q.h.nowPlaying->updates.back().itemId, q.id(1));
        q.settle();
        EXPECT_EQ(c.carousel()->physics().target(), 1);
        EXPECT_DOUBLE_EQ(c.carousel()->physics().position(), 1);

        // The position now belongs to b: its resume position is b's, a's stays.
        c.transport()->seekTo(30);
        c.transport()->saveResumeForCurrent();
        EXPECT_EQ(c.session().resume.position(q.key(1)), std::optional<double>(30));
        EXPECT_EQ(c.session().resume.position(q.key(0)), std::optional<double>(80));
    }
}
