#pragma once
// CarouselInput: the cover carousel's own input: drags past 3 pt, wheel steps, trackpad swipes, the
// double-click catcher and taps on empty space; it also publishes the carousel's frame.

#include "Player/PlayerController.h"
#include "PlayerCore/ViewMath/Carousel/CarouselScroll.h"
#include "UI/Items/Shared/SwipePause.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace quarl {

// Fills the carousel and holds its cards as children (each with `cardIndex` and `flipAngle`). It sees the cards' mouse events first
// (filtersChildMouseEvents): a press that travels 3 pt becomes a carousel drag (the card's own tap
// is cancelled), a double click goes to the controller's double-click handling, and wheel events
// over the carousel step or swipe it. Overlays stacked above the carousel get their events first.
class CarouselInput : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quarl::PlayerController* player READ player WRITE setPlayer NOTIFY playerChanged)
    Q_PROPERTY(double slot READ slot WRITE setSlot NOTIFY slotChanged)
    Q_PROPERTY(bool dragging READ dragging NOTIFY draggingChanged)

public:
    explicit CarouselInput(QQuickItem* parent = nullptr);

    PlayerController* player() const { return player_; }
    void setPlayer(PlayerController* player);
    double slot() const { return slot_; }
    void setSlot(double slot);
    bool dragging() const { return dragging_; }

signals:
    void playerChanged();
    void slotChanged();
    void draggingChanged();
    // A click on empty space (no card took it, no drag followed).
    void emptyTapped();
    // A click (no drag followed) on the front face of the card of queue index `index`.
    void cardTapped(int index);

protected:
    bool childMouseEventFilter(QQuickItem* item, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    void wheelEvent(QWheelEvent* event) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void componentComplete() override;

private:
    // Whether the carousel is what Now Playing shows (not a video's stage).
    bool carouselShown() const;
    // Returns whether the event was swallowed.
    bool handleWheel(QWheelEvent* event);
    bool handleDoubleClick();
    void apply(const CarouselScroll::Outcome& outcome);
    void press(QPointF scenePos);
    // Returns whether the move belongs to a carousel drag now.
    bool move(QPointF scenePos);
    void release();
    void setDragging(bool dragging);
    void publishFrame();
    QQuickItem* cardAt(QPointF position) const;

    QPointer<PlayerController> player_;
    double slot_ = 300;
    CarouselScroll scroll_;
    SwipePause swipeEnd_{[this] { apply(scroll_.endSwipe()); }};
    bool pressed_ = false;
    QPointer<QQuickItem> pressedCard_;
    bool dragging_ = false;
    QPointF pressAt_;
    double lastX_ = 0;
};

} // namespace quarl
