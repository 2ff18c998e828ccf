#pragma once
// MainWindowFrames: waiting for the main window over a harness controller to settle, and counting
// the frames it draws.

#include "Support/ControllerHarness.h"
#include "Support/FrameTurns.h"
#include "Support/Opening.h"

#include "Player/PlayerController.h"
#include "Player/Covers/CoverControl.h"
#include "Player/Hud/HudControl.h"

#include <QCoreApplication>
#include <QCursor>
#include <QQuickWindow>
#include <QScreen>

namespace quarl::testing {

// Opens the harness's song and plays it from the start as a track of `seconds`.
inline void playTrack(Harness& h, PlayerController& player, double seconds) {
    const Url file = h.file("song.flac");
    openAndWait(player, {file}, true);
    h.engine->doubles["duration"] = seconds;
    h.engine->doubles["time-pos"] = 0;
    h.send(fileLoaded(file.path()));
    h.send(property("time-pos", 0.6)); // the engine's sound has started
}

// Runs frames until what the window shows has settled: no HUD card on screen (nor one leaving), the
// current cover made and no image still loading (covers come from worker threads, late on a busy
// machine, and each arrival is a frame).
inline void settleMainWindow(Harness& h, PlayerController& player, QQuickWindow* window) {
    const auto loading = [window] {
        for (QObject* o : window->findChildren<QObject*>()) {
            if (o->inherits("QQuickImageBase") && o->property("status").toInt() == 2) { // Loading
                return true;
            }
        }
        return false;
    };
    // A HUD card that is leaving is still named "hudLeaving" until its exit has played.
    const auto hudShowing = [window] {
        return window->findChild<QObject*>(QStringLiteral("hud")) || window->findChild<QObject*>(QStringLiteral("hudLeaving"));
    };
    // The current item's cover is made on worker threads; its arrival recolours the window.
    const auto coverPending = [&player] {
        const MediaItem* item = player.current();
        return item && player.covers()->store().peek(item->id()) == nullptr;
    };
    do {
        runFrames(h, 30);
    } while (!player.hud()->id().isEmpty() || hudShowing() || loading() || coverPending());
}

// Counts the window's drawn frames into `swaps` from now on and returns once the first frame, drawn
// because the window was shown, is on screen.
inline void countFramesFromTheFirst(QQuickWindow* window, int& swaps) {
    swaps = 0;
    QObject::connect(window, &QQuickWindow::frameSwapped, [&swaps] { ++swaps; });
    while (swaps == 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
}

// With the pointer moved off the window (over the card it would take the motion back): counts the
// window's frames into `swaps` from its first and runs frames until what it shows has settled.
inline void settleWithThePointerAway(Harness& h, PlayerController& player, QQuickWindow* window, int& swaps) {
    QScreen* screen = window->screen();
    QCursor::setPos(screen, screen->geometry().bottomRight());
    countFramesFromTheFirst(window, swaps);
    settleMainWindow(h, player, window);
}

} // namespace quarl::testing
