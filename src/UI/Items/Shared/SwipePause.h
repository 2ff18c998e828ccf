#pragma once
// SwipePause: where a trackpad gesture whose platform reports no phases begins and ends.

#include <QTimer>

#include <functional>

namespace quarl {

// X11 touchpads and many drivers send precise scrolls without a begin or an end. Such a gesture
// begins with its first event and is over once its events pause for `pause` ms; `onEnd` then runs.
// The carousel's swipe and the video stage's swipe share this one rule.
class SwipePause {
public:
    static constexpr int pause = 150;

    explicit SwipePause(std::function<void()> onEnd);

    // A phaseless event of a gesture: true when it begins one (none was under way).
    bool touch();
    // The gesture ended by other means (a reported end): nothing more runs for it.
    void stop();
    bool underWay() const { return timer_.isActive(); }

private:
    QTimer timer_;
    std::function<void()> onEnd_;
};

} // namespace quarl
