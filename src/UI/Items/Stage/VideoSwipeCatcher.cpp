// VideoSwipeCatcher: the window's trackpad scrolls to the controller's swipe rule.
#include "UI/Items/Stage/VideoSwipeCatcher.h"

#include "Player/PlayerController.h"
#include "Player/Window/WindowControl.h"

#include <QQuickWindow>
#include <QWheelEvent>

namespace quarl {

VideoSwipeCatcher::VideoSwipeCatcher(QQuickItem* parent)
    : QQuickItem(parent), gesture_([this] {
          if (player_) {
              player_->window()->videoSwipe(0, 0, false, true);
          }
      }) {}

VideoSwipeCatcher::~VideoSwipeCatcher() {
    uninstall();
}

void VideoSwipeCatcher::setPlayer(PlayerController* player) {
    if (player_ != player) {
        player_ = player;
        emit playerChanged();
    }
}

void VideoSwipeCatcher::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        uninstall();
        if (value.window) {
            install(value.window);
        }
    }
}

void VideoSwipeCatcher::install(QQuickWindow* window) {
    if (watched_) {
        return;
    }
    watched_ = window;
    window->installEventFilter(this);
}

void VideoSwipeCatcher::uninstall() {
    gesture_.stop();
    if (watched_) {
        watched_->removeEventFilter(this);
    }
    watched_ = nullptr;
}

bool VideoSwipeCatcher::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel || !player_) {
        return false;
    }
    const auto* wheel = static_cast<QWheelEvent*>(event);
    PlayerController& p = *player_;
    // Trackpads give pixel deltas; mouse wheels and the momentum after the fingers lift do not count.
    if (wheel->pixelDelta().isNull() || wheel->phase() == Qt::ScrollMomentum) {
        return false;
    }
    if (!p.isVideo() || p.window()->videoStageDismissed() || p.window()->tab() != MainTab::nowPlaying ||
        p.window()->isPinnedMini()) {
        return false;
    }
    // Without phases the gesture begins with its first event and ends after a pause of its events.
    const bool phaseless = wheel->phase() == Qt::NoScrollPhase;
    const bool began = phaseless ? gesture_.touch() : wheel->phase() == Qt::ScrollBegin;
    p.window()->videoSwipe(wheel->pixelDelta().x(), wheel->pixelDelta().y(), began,
                           wheel->phase() == Qt::ScrollEnd);
    (void)watched;
    return false;
}

} // namespace quarl
