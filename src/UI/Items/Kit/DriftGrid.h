#pragma once
// DriftGrid: a view value's refresh put onto the drift clock's ticks while that clock runs.

#include <QObject>

#include <functional>

namespace quarl {

class DriftClock;

// Holds a refresh asked for while the drift clock runs until its next tick (once, however often
// it was asked), so the change is drawn in the frame the slow motion draws anyway instead of in a
// frame of its own; while the clock is still, or when it stops, the refresh runs at once. Main
// thread only.
class DriftGrid final : public QObject {
    Q_OBJECT
public:
    DriftGrid(DriftClock& clock, std::function<void()> refresh, QObject* parent = nullptr);

    void request();
    bool pending() const { return pending_; }

private:
    void flush();

    DriftClock& clock_;
    std::function<void()> refresh_;
    bool pending_ = false;
};

} // namespace quarl
