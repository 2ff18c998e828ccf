#pragma once
// DriftClock: the one timer of slow decorative motion, and "DriftTime", its QML face.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <vector>

class QQuickItem;

namespace quarl {

class DriftTime;

// Ticks every running DriftTime at `rate` times a second, all in the same timer event, so the
// drifting background, the breathing ring, the playing bars, the seek bar and the time text change
// in the same window frame instead of each asking for frames of its own. Every tick redraws the
// whole window (some 40 ms of CPU on a software renderer), so the rate is the least the fastest
// of them needs: the bars' bounce reads as a bounce at 10 steps a second, the breath and the drift
// are smooth at it. Stops while nothing runs. Main thread only.
class DriftClock final : public QObject {
    Q_OBJECT
public:
    static constexpr int rate = 10;

    static DriftClock& shared();

    DriftClock();

    // Seconds since the clock was made, as of the last tick.
    double seconds() const { return seconds_; }
    // Ticks delivered so far.
    long long ticks() const { return ticks_; }
    bool running() const { return timer_.isActive(); }
    // True while a tick that reaches every user (not only the fine ones) delivers its step: the
    // windows draw their slow changes in the frame that follows it.
    bool beating() const { return beating_; }

    void join(DriftTime* user);
    void leave(DriftTime* user);

    // While a motion window draws a window's fast motion (its breathing ring and bars) and the
    // window itself holds still, the window's slow changes (the drift's steps, the seek bar, the
    // time text) gather on every `gatheredEvery`-th tick, so that they share the window's few
    // frames instead of each making one of its own; fine users (the motion itself) still follow
    // every tick. Once a second: the time text changes once a second, the seek bar of a song moves
    // a pixel in about a quarter of a second, and each beat costs the window a whole frame.
    // Counted: gathered while any hold lasts.
    static constexpr int gatheredEvery = 10;
    void holdGathered();
    void releaseGathered();
    bool gathered() const { return gatherHolds_ > 0 || !veils_.empty(); }

    // While `scope` is seen only through a copy grabbed on the beats (a card's blur fully in hides
    // the content it blurs), nothing inside it needs a tick of its own: its users, the fine ones
    // too, follow only the beats, and the clock gathers as above. Counted per scope.
    void holdVeil(const QQuickItem* scope);
    void releaseVeil(const QQuickItem* scope);
    // Whether `user` lies inside a veiled scope (its nearest item, or an item above that).
    bool veiled(const DriftTime* user) const;

    // Holds every user still at one moment, after a last step that reaches them all (the gathered
    // ones too), until thawed: the screen and the main window drawn alone can then be compared at
    // the same moment. Ticks change nothing meanwhile.
    void freeze();
    void thaw();
    bool frozen() const { return frozen_; }

signals:
    // Every tick, or every gathered beat while gathered.
    void ticked();
    // The last hold left and the clock stopped: nothing ticks until a view joins again.
    void stopped();

private:
    void tick();

    QTimer timer_;
    QElapsedTimer since_;
    std::vector<DriftTime*> users_;
    std::vector<const QQuickItem*> veils_;
    double seconds_ = 0;
    long long ticks_ = 0;
    int gatherHolds_ = 0;
    bool frozen_ = false;
    bool beating_ = false;
};

// A view's hold on the drift clock: while `running`, `time` follows the shared clock's seconds at
// every tick; stopped, it keeps its last value and asks for nothing.
class DriftTime : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(double time READ time NOTIFY timeChanged)
    Q_PROPERTY(int rate READ rate CONSTANT)
    // Follows every tick even while the clock gathers (see DriftClock::holdGathered).
    Q_PROPERTY(bool fine READ fine WRITE setFine NOTIFY fineChanged)

public:
    explicit DriftTime(QObject* parent = nullptr);
    // A hold on another clock than the shared one.
    explicit DriftTime(DriftClock& clock, QObject* parent = nullptr);
    ~DriftTime() override;

    bool running() const { return running_; }
    void setRunning(bool running);
    double time() const { return time_; }
    int rate() const { return DriftClock::rate; }
    bool fine() const { return fine_; }
    void setFine(bool fine);

signals:
    void runningChanged();
    void fineChanged();
    void timeChanged();

private:
    friend class DriftClock;
    void follow(double seconds);

    DriftClock& clock_;
    bool running_ = false;
    bool fine_ = false;
    double time_ = 0;
};

} // namespace quarl
