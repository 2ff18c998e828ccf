#pragma once

// Drives a harness controller's frames from the application's frame clock (which a window's anchor
// ties to its window), one per tick with 1/60 s of the controller's clock, until `count` ticks have
// gone by; the window's own rendering runs in between.

#include <QCoreApplication>

#include "Support/ControllerHarness.h"
#include "System/Frames/FrameClock.h"

namespace quarl::testing {

inline void runFrames(Harness& h, int count) {
    int done = 0;
    FrameClock::shared().subscribe([&](double, double) {
        h.clock.advance(1.0 / 60);
        h.frames.frame(1.0 / 60, h.clock.now());
        return ++done < count;
    });
    while (done < count) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
}

} // namespace quarl::testing
