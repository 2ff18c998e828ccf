// The frosted copy's refresh in the main window while music plays: it comes with a beat of the
// drift clock and is drawn in that beat's frame, with no frame of its own after it.
#include "Support/ControllerHarness.h"
#include "Support/FrameTurns.h"
#include "UI/Support/MainWindowFrames.h"
#include "UI/Support/RootStage.h"

#include "UI/Items/Kit/DriftClock.h"
#include "UI/Items/Motion/MotionWindow.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace quarl;
using namespace quarl::testing;

// With the playing card's motion in its child window the main window draws only on the drift
// clock's gathered beats, and the frosted copy worked out from the drifting field refreshes on
// every other one. Each frame is noted with the beats and the refreshes seen by then: a frame
// after the one that drew a refresh, with no beat between them, is a frame the refresh cost of
// its own (as a layer drawn again because its input changed asks for).
TEST(FrostRefresh, TheMainWindowDrawsARefreshInItsBeatsFrameAndNoFrameAfterIt) {
    Harness h;
    PlayerController& player = h.make();
    playTrack(h, player, 600);

    RootStage stage(player);
    QQuickWindow* window = stage.window;
    ASSERT_NE(window, nullptr);
    int swaps = 0;
    settleWithThePointerAway(h, player, window, swaps);
    auto* motion =
        qobject_cast<MotionWindow*>(stage.find(window->contentItem(), QStringLiteral("cardMotion")));
    ASSERT_NE(motion, nullptr);
    for (int i = 0; i < 100 && !motion->held(); ++i) {
        runFrames(h, 10);
    }
    ASSERT_TRUE(motion->held()) << "the child window took the motion";
    ASSERT_TRUE(DriftClock::shared().gathered());

    // The window's copies worked out from the field (the play bar's and the panels' backdrop).
    std::vector<QObject*> copies;
    for (QObject* o : window->findChildren<QObject*>()) {
        if (QByteArray(o->metaObject()->className()).startsWith("FrostBackdrop") &&
            o->property("computed").toBool()) {
            copies.push_back(o);
        }
    }
    ASSERT_FALSE(copies.empty()) << "no frosted copy is worked out from the field";
    // The surfaces over a copy choose at each refresh how they draw, by the changes since the one
    // before: the first refresh after the hand-over still counts the drift's steps from before it,
    // and its surfaces take layers of their own for one refresh (drawn in a frame after it). The
    // count starts once they draw straight into the window, as they do with the drift gathered.
    const auto direct = [&copies] {
        return std::all_of(copies.begin(), copies.end(),
                           [](QObject* o) { return o->property("surfacesDirect").toBool(); });
    };
    for (int i = 0; i < 200 && !direct(); ++i) {
        runFrames(h, 10);
    }
    ASSERT_TRUE(direct()) << "the surfaces over the copies still draw through layers of their own";
    std::vector<std::unique_ptr<QSignalSpy>> refreshes;
    for (QObject* o : copies) {
        refreshes.push_back(std::make_unique<QSignalSpy>(o, SIGNAL(lastRefreshChanged())));
    }
    const auto refreshCount = [&refreshes] {
        qsizetype n = 0;
        for (const auto& spy : refreshes) {
            n += spy->count();
        }
        return n;
    };

    struct Frame {
        long long beats;
        qsizetype refreshes;
    };
    std::vector<Frame> frames;
    long long beats = 0;
    QObject counting; // the connections end with this scope
    QObject::connect(&DriftClock::shared(), &DriftClock::ticked, &counting, [&beats] { ++beats; });
    QObject::connect(window, &QQuickWindow::frameSwapped, &counting, [&] {
        frames.push_back({beats, refreshCount()});
    });
    // Four refreshes, and the beat after the last, by which its frames have all come.
    for (int i = 0; i < 200 && refreshCount() < 4; ++i) {
        runFrames(h, 10);
    }
    ASSERT_GE(refreshCount(), 4) << "the copy did not refresh";
    const long long last = beats;
    for (int i = 0; i < 100 && beats == last; ++i) {
        runFrames(h, 10);
    }
    ASSERT_GT(beats, last);

    int drawnRefreshes = 0;
    int followUps = 0;
    for (std::size_t i = 1; i < frames.size(); ++i) {
        if (frames[i].refreshes == frames[i - 1].refreshes) {
            continue;
        }
        ++drawnRefreshes;
        // The frame that drew this refresh, and the one after it in the same beat.
        if (i + 1 < frames.size() && frames[i + 1].beats == frames[i].beats) {
            ++followUps;
        }
    }
    EXPECT_GE(drawnRefreshes, 3);
    EXPECT_EQ(followUps, 0) << followUps << " of " << drawnRefreshes
                            << " refreshes cost a frame of their own";
}
