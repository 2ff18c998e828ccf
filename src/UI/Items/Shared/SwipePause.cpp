// SwipePause: a phaseless gesture begins with its first event and ends after a pause of its events.
#include "UI/Items/Shared/SwipePause.h"

#include <utility>

namespace quarl {

SwipePause::SwipePause(std::function<void()> onEnd) : onEnd_(std::move(onEnd)) {
    timer_.setSingleShot(true);
    timer_.setInterval(pause);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        if (onEnd_) {
            onEnd_();
        }
    });
}

bool SwipePause::touch() {
    const bool begins = !timer_.isActive();
    timer_.start();
    return begins;
}

void SwipePause::stop() {
    timer_.stop();
}

} // namespace quarl
