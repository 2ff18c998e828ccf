#pragma once
// QuietStartTrim: hands the pages the start freed back to the system once, when the start is over.

#include <QObject>

#include <functional>

namespace quarl {

class DriftClock;

// The start (views built, first frames, their shaders compiled, the first covers rendered) frees
// many MiB in the middle of the heaps, which the allocator keeps for later blocks; in between they
// only count to the player's memory. This gives them back once, at the start's first quiet moment:
// the first beat on which the drift clock gathers the main window's slow changes (the window
// holds still while the motion window draws the card's motion), or the clock's first stop
// (nothing moves), whichever comes first. Never again afterwards: pages given back cost a fault
// each when the heap takes them again, and a frame's blocks come and go on every frame.
class QuietStartTrim : public QObject {
    Q_OBJECT

public:
    // `release` gives the freed pages back; by default the C library's heap trim.
    explicit QuietStartTrim(DriftClock& clock, std::function<void()> release = releaseFreedHeap,
                            QObject* parent = nullptr);

    bool done() const { return done_; }

    static void releaseFreedHeap();

private:
    void onTicked();
    void onStopped();
    void finish();

    DriftClock& clock_;
    std::function<void()> release_;
    bool done_ = false;
};

} // namespace quarl
