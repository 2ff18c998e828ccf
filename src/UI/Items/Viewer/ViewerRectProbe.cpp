// ViewerRectProbe: publishes where a cover sits on screen, under its key, for the cover viewer's flights.
#include "UI/Items/Viewer/ViewerRectProbe.h"
#include "Player/Carousel/CarouselControl.h"
#include "Player/Window/WindowControl.h"

#include <QQuickWindow>

namespace quarl {

// Keeps one of the carousel's source rects equal to this item's scene frame and radius. The
// setters, a scene change and the window's afterAnimating signal lead to publish, which writes
// only when something differs. published_ and publishedKey_ remember the last write, and withdraw
// uses them to take it back.
ViewerRectProbe::ViewerRectProbe(QQuickItem* parent) : QQuickItem(parent) {}

ViewerRectProbe::~ViewerRectProbe() { withdraw(); }

void ViewerRectProbe::setPlayer(PlayerController* player) {
    if (player_ != player) {
        // Must come before the assignment, while player_ still names the player that holds the old
        // entry.
        withdraw();
        player_ = player;
        emit changed();
        publish();
    }
}

void ViewerRectProbe::setKey(const QString& key) {
    if (key_ != key) {
        // Runs before publish overwrites publishedKey_; otherwise the entry under the old key
        // would stay behind.
        withdraw();
        key_ = key;
        emit changed();
        publish();
    }
}

void ViewerRectProbe::setRadius(double radius) {
    if (radius_ != radius) {
        radius_ = radius;
        emit changed();
        publish();
    }
}

void ViewerRectProbe::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        watch(value.window);
        if (value.window) {
            publish();
        } else {
            withdraw();
        }
    }
}

void ViewerRectProbe::watch(QQuickWindow* window) {
    // Without this, an item moved to another window would go on publishing on the old window's
    // frames too.
    disconnect(frameWatch_);
    if (window) {
        // Runs only when the window draws a frame anyway.
        frameWatch_ = connect(window, &QQuickWindow::afterAnimating, this, &ViewerRectProbe::publish);
    }
}

void ViewerRectProbe::publish() {
    if (!player_ || key_.isEmpty() || !window()) {
        return;
    }
    const QRectF frame = mapRectToScene(boundingRect());
    const SourceRect entry{{frame.x(), frame.y(), frame.width(), frame.height()}, radius_};
    const std::string key = key_.toStdString();
    // The store is asked as well as the probe's own memory, because another probe may have changed
    // the entry under the same key.
    if (published_ && *published_ == entry && publishedKey_ == key && player_->carousel()->sourceRects().find(key) == entry) {
        return;
    }
    player_->carousel()->publishSourceRect(key, entry);
    published_ = entry;
    publishedKey_ = key;
}

void ViewerRectProbe::withdraw() {
    if (player_ && published_) {
        player_->carousel()->withdrawSourceRect(publishedKey_, published_->rect);
    }
    published_.reset();
}

} // namespace quarl
