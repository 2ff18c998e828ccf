#pragma once
// CoverRowPool: the thread pool the default-cover renderers hand their rows to.

#include "PlayerCore/Covers/RowExecutor.h"

#include <QThreadPool>

#include <functional>

namespace quarl {

// Runs the rows of a cover rendering on its own pool, with the calling thread taking rows too, so a
// rendering never waits on a pool that other renderings keep busy. The pool's threads run at a lower
// scheduling priority than the rest of the player: covers are background work, and a burst of
// them (a large queue's generated covers) must not take the cores the window draws with. A lone
// rendering (the cover of a song just opened) keeps one thread at the player's priority, so the
// cover the window waits for is not starved by the frames drawn meanwhile.
class CoverRowPool final : public RowExecutor {
public:
    explicit CoverRowPool(int threads = QThread::idealThreadCount());

    void forEach(int count, const std::function<void(int)>& body) const override;

    // Runs a whole cover rendering (its own share of the rows included) on the renderings' threads,
    // as many as ArtGate lets run at once, lowered like the pool's: a burst of covers being made
    // never takes the cores the window draws with, whichever thread a row lands on. A rendering
    // that starts while no other is running and none waits at the gate is no burst: its own thread
    // keeps the priority of the player (its helpers' rows are still lowered), so the one cover
    // being made gets at least a core however busy the window's frames keep the others. So does a
    // `waitedFor` rendering (the cover of the song now playing) in a burst: the window shows it as
    // soon as it is made, and a lowered thread on a busy machine would make it wait for seconds.
    static void startRendering(std::function<void()> rendering, bool waitedFor = false);

    // The application is ending: renderings still running skip the rows they have not begun, so
    // the end waits for no cover that nobody will see. Their images are left unfinished. Renderings
    // not begun are dropped, and the call returns once those running have ended (at most 3 s).
    static void stopAll();
    // Whether `stopAll` was called: a rendering that has not begun a step leaves it out.
    static bool stopped();

    // How much lower than a normal thread the pool's threads run (added to their nice value).
    static constexpr int niceIncrement = 10;

private:
    mutable QThreadPool pool_;
};

} // namespace quarl
