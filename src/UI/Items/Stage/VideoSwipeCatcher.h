#pragma once
// VideoSwipeCatcher: watches the window's trackpad scrolls while the large video stage shows and
// hands the sideways ones to the controller's swipe rule.

#include "UI/Items/Shared/SwipePause.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

namespace quarl {

class PlayerController;

// While it is in a window (the large stage is on screen) it watches that window's wheel events:
// trackpad scrolls (pixel deltas) outside their momentum go to `WindowControl::videoSwipe`
// while a video's stage shows on Now Playing outside the mini window. It never consumes an event.
// A gesture reported without phases begins and ends by the pause rule the carousel uses too.
class VideoSwipeCatcher : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quarl::PlayerController* player READ player WRITE setPlayer NOTIFY playerChanged)

public:
    explicit VideoSwipeCatcher(QQuickItem* parent = nullptr);
    ~VideoSwipeCatcher() override;

    PlayerController* player() const { return player_; }
    void setPlayer(PlayerController* player);
    // Whether a watch on a window is installed.
    bool installed() const { return watched_ != nullptr; }
    // Whether a gesture reported without phases is under way (its pause has not come yet).
    bool swiping() const { return gesture_.underWay(); }

signals:
    void playerChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void install(QQuickWindow* window);
    void uninstall();

    QPointer<PlayerController> player_;
    QPointer<QQuickWindow> watched_;
    SwipePause gesture_;
};

} // namespace quarl
