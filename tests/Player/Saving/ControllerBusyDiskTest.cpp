// The controller's saves over a busy disk: the window keeps running while a write waits, the
// outcome of the write that happened is told once it has ended, saves made meanwhile end as one
// write of the newest state.
#include "Support/ControllerHarness.h"
#include "Support/HeldDisk.h"
#include "Support/WaitFor.h"

#include "Player/Hud/HudControl.h"
#include "Player/Transport/TransportControl.h"
#include "PlayerCore/Documents/SessionStore.h"

#include <QTimer>

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::testing;

namespace {

const std::string sessionFailed = "没能保存播放列表和设置，之前存下的没动，下次改动时再试";

// Whether a timer posted now fires: the GUI thread's event loop turns.
bool eventLoopTurns() {
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    return waitFor([&] { return fired; });
}

std::string hudText(const PlayerController& c) {
    return c.hud()->message() ? c.hud()->message()->text : std::string();
}

TEST(ControllerBusyDisk, TheWindowRunsWhileASaveWaitsForTheDiskAndItsOutcomeIsToldAfter) {
    Harness h;
    HeldDisk disk;
    h.writeDocument = disk.writer();
    auto& c = h.make();
    const auto session = c.places().session;
    struct Step {
        double volume;
        std::optional<WriteError> failure;
    };
    // A failure is told; a save that works afterwards clears it (nothing shown), so that the next
    // failure is told again: each outcome arrives, once, after its write.
    const std::vector<Step> steps{{40, WriteError::flush}, {41, std::nullopt}, {42, WriteError::flush}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.volume);
        disk.hold();
        disk.failWith(session, step.failure);
        const int before = disk.started(session);
        c.transport()->setVolume(step.volume, false);
        h.clock.advance(1.1); // the delayed save: encoded here, written on the writer's thread
        ASSERT_EQ(disk.onGuiThread(), 0);
        ASSERT_TRUE(waitFor([&] { return disk.started(session) == before + 1 && disk.waiting() > 0; }));
        EXPECT_TRUE(eventLoopTurns()) << "the GUI thread does not wait for the disk";
        EXPECT_EQ(hudText(c), "") << "nothing is told before the write has ended";
        EXPECT_NE(SessionStore::load(session).value.volume, step.volume);
        disk.release();
        if (step.failure) {
            ASSERT_TRUE(waitFor([&] { return hudText(c) == sessionFailed; }));
            h.clock.advance(10); // the message goes after its time
            ASSERT_EQ(hudText(c), "");
            // Every document's write started meanwhile ends before the disk is held again: the
            // writer is serial, and a held write of another document would keep the next save
            // of the session from starting.
            c.waitForSaves();
        } else {
            ASSERT_TRUE(waitFor([&] { return SessionStore::load(session).value.volume == step.volume; }));
            c.waitForSaves();
            EXPECT_EQ(hudText(c), "");
        }
    }
    EXPECT_EQ(disk.started(session), 3);
}

TEST(ControllerBusyDisk, SavesMadeWhileAWriteWaitsEndAsOneWriteOfTheNewestState) {
    Harness h;
    HeldDisk disk;
    h.writeDocument = disk.writer();
    auto& c = h.make();
    const auto session = c.places().session;
    disk.hold();
    c.transport()->setVolume(20, false);
    c.saveNow();
    ASSERT_EQ(disk.onGuiThread(), 0);
    ASSERT_TRUE(waitFor([&] { return disk.started(session) == 1 && disk.waiting() > 0; }));
    for (int volume = 21; volume <= 40; ++volume) {
        c.transport()->setVolume(volume, false);
        c.saveNow();
    }
    EXPECT_TRUE(eventLoopTurns());
    EXPECT_EQ(disk.started(session), 1) << "the waiting saves have not begun";
    disk.release();
    c.waitForSaves();
    EXPECT_EQ(disk.started(session), 2) << "the held write, then the newest of the twenty";
    EXPECT_DOUBLE_EQ(SessionStore::load(session).value.volume, 40);
}

} // namespace
