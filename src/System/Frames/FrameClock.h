#pragma once
// The application's one display-synchronised frame clock.

#include "System/Frames/FrameLink.h"
#include "System/Frames/FrameTicker.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

class QQuickWindow;

namespace quarl {

// The one display-synchronised clock of the application. Subscribers get (time step, now) in
// seconds once per display frame and leave by returning false; with no subscriber the frame link is
// paused, so an idle player costs no frames. Main thread only.
class FrameClock final : public FrameTicker {
public:
    // Seconds on a monotonic clock.
    using TimeSource = std::function<double()>;

    static constexpr double minStep = 1.0 / 240.0;
    static constexpr double maxStep = 0.1;

    static FrameClock& shared();
    static double monotonicSeconds();

    explicit FrameClock(TimeSource timeSource = &FrameClock::monotonicSeconds);
    ~FrameClock() override;

    FrameClock(const FrameClock&) = delete;
    FrameClock& operator=(const FrameClock&) = delete;

    // (Re)attaches the clock to the refresh rate of a window's screen (the window that shows the
    // anchor). Its ticks never make that window render.
    void attach(QQuickWindow* window);
    void attach(std::unique_ptr<FrameLink> link);

    // Stores the tick under a new identifier (a UUID text) and returns it. A tick returns true to
    // stay subscribed.
    std::string subscribe(Tick tick) override;
    // Stores the tick under the identifier (replacing one with the same identifier).
    void subscribe(const std::string& id, Tick tick);
    void unsubscribe(const std::string& id) override;

    double measuredFPS() const { return measuredFPS_; }
    int subscriberCount() const { return static_cast<int>(subscribers_.size()); }
    bool hasLink() const { return link_ != nullptr; }
    // The link exists and is delivering frames.
    bool running() const { return link_ && !link_->paused(); }

private:
    void step();
    void pause();

    TimeSource timeSource_;
    std::unique_ptr<FrameLink> link_;
    std::optional<double> lastTimestamp_;
    std::unordered_map<std::string, Tick> subscribers_;
    double measuredFPS_ = 0;
    int fpsFrames_ = 0;
    double fpsTime_ = 0;
};

} // namespace quarl
