// CarouselInput: the cover carousel's own input: drags past 3 pt, wheel steps, trackpad swipes, the
// double-click catcher and taps on empty space; it also publishes the carousel's frame.
#include "UI/Items/Carousel/CarouselInput.h"

#include "PlayerCore/ViewMath/Carousel/CarouselLayout.h"
#include "Player/Carousel/CarouselControl.h"
#include "Player/Library/LibraryControl.h"
#include "Player/Window/WindowControl.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QStyleHints>

#include <cmath>

namespace quarl {

namespace {

// Turns raw mouse and wheel events into carousel commands: begin, drag, end, step and taps. Events
// over the cards arrive through the child filter and those on the item itself through the event
// handlers; both share press, move and release, so a gesture can start on a card and continue here
// after the grab is taken. Wheel events go through a scroll state machine whose outcome is then
// applied to the carousel control. Drag distances are divided by the slot width, so the control
// receives cards rather than pixels.
CarouselScroll::Phase phaseOf(const QWheelEvent& event) {
    switch (event.phase()) {
    case Qt::ScrollBegin:
        return CarouselScroll::Phase::began;
    case Qt::ScrollUpdate:
        return CarouselScroll::Phase::changed;
    case Qt::ScrollEnd:
        return CarouselScroll::Phase::ended;
    case Qt::ScrollMomentum:
        return CarouselScroll::Phase::momentum;
    case Qt::NoScrollPhase:
        break;
    }
    return CarouselScroll::Phase::none;
}

} // namespace

CarouselInput::CarouselInput(QQuickItem* parent) : QQuickItem(parent) {
    // Without this childMouseEventFilter is not called, and presses on the cards could not turn
    // into drags.
    setFiltersChildMouseEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
}

void CarouselInput::setPlayer(PlayerController* player) {
    if (player_ != player) {
        player_ = player;
        emit playerChanged();
        publishFrame();
    }
}

void CarouselInput::setSlot(double slot) {
    if (slot_ != slot) {
        slot_ = slot;
        emit slotChanged();
    }
}

void CarouselInput::componentComplete() {
    QQuickItem::componentComplete();
    if (player_ && QGuiApplication::styleHints()) {
        // QML has assigned the initial properties by now, so a player bound in markup is present.
        // Qt gives milliseconds and the control gets seconds: 400 becomes 0.4.
        player_->carousel()->setDoubleClickInterval(QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0);
    }
    publishFrame();
}

// While a video plays, its stage takes the carousel's place until it is dismissed.
bool CarouselInput::carouselShown() const {
    return player_ && player_->window()->tab() == MainTab::nowPlaying &&
           (!player_->isVideo() || player_->window()->videoStageDismissed());
}

void CarouselInput::apply(const CarouselScroll::Outcome& outcome) {
    if (!player_) {
        return;
    }
    // One outcome can carry several commands, so the order matters: a drag must begin before it
    // moves and move before it ends.
    if (outcome.beginDrag) {
        player_->carousel()->carouselBeginDrag();
    }
    if (outcome.dragCards) {
        player_->carousel()->carouselDrag(*outcome.dragCards);
    }
    if (outcome.endDrag) {
        // The drag ends here, so the pause timer must not end it a second time.
        swipeEnd_.stop();
        player_->carousel()->carouselEndDrag();
    }
    if (outcome.step != 0) {
        player_->carousel()->carouselStep(outcome.step);
    }
}

bool CarouselInput::handleWheel(QWheelEvent* event) {
    if (!player_ || !carouselShown()) {
        return false;
    }
    CarouselScroll::Event scroll;
    scroll.precise = !event->pixelDelta().isNull();
    // Angle deltas come in eighths of a degree, so one usual notch of 120 becomes 15 degrees;
    // pixel deltas are used as they are.
    const QPointF delta = scroll.precise ? QPointF(event->pixelDelta()) : QPointF(event->angleDelta()) / 8.0;
    scroll.dx = delta.x();
    scroll.dy = delta.y();
    scroll.phase = scroll.precise ? phaseOf(*event) : CarouselScroll::Phase::none;
    const bool inside = contains(mapFromScene(event->scenePosition()));
    const CarouselScroll::Outcome outcome = scroll_.feed(scroll, player_->mediaTime(), slot_, inside);
    apply(outcome);
    // A swipe whose platform reports no end is ended after a pause of its events.
    if (scroll.precise && scroll.phase == CarouselScroll::Phase::none && scroll_.active()) {
        swipeEnd_.touch();
    }
    return outcome.swallow;
}

bool CarouselInput::handleDoubleClick() {
    if (!player_ || player_->window()->tab() != MainTab::nowPlaying || player_->window()->isPinnedMini() ||
        player_->library()->tagEditorItemID()) {
        return false;
    }
    return player_->carousel()->cardDoubleClicked();
}

void CarouselInput::press(QPointF scenePos) {
    pressed_ = true;
    pressAt_ = scenePos;
    lastX_ = scenePos.x();
}

bool CarouselInput::move(QPointF scenePos) {
    if (!pressed_ || !player_) {
        return false;
    }
    if (!dragging_) {
        const QPointF travel = scenePos - pressAt_;
        // Travel is measured in both directions, so a vertical move can start a drag as well. With
        // a threshold of 3, a move of (2, 2) is about 2.83 and stays a click, while (3, 0) starts
        // the drag.
        if (std::hypot(travel.x(), travel.y()) < CarouselLayout::dragThreshold) {
            return false;
        }
        setDragging(true);
        player_->carousel()->carouselBeginDrag();
        lastX_ = pressAt_.x();
    }
    const double dx = scenePos.x() - lastX_;
    lastX_ = scenePos.x();
    // The sign is flipped because moving the pointer right brings in earlier cards: with a slot of
    // 200, a move from 100 to 110 drags by -0.05 cards. A slot of 0 would divide by zero, so such
    // a move is skipped.
    if (slot_ > 0) {
        player_->carousel()->carouselDrag(-dx / slot_);
    }
    return true;
}

// Ends the drag at most once: the flag is cleared first, and a later call, such as the one from a
// lost grab, finds nothing to end.
void CarouselInput::release() {
    pressed_ = false;
    if (dragging_) {
        setDragging(false);
        if (player_) {
            player_->carousel()->carouselEndDrag();
        }
    }
}

void CarouselInput::setDragging(bool dragging) {
    if (dragging_ != dragging) {
        dragging_ = dragging;
        emit draggingChanged();
    }
}

bool CarouselInput::childMouseEventFilter(QQuickItem* item, QEvent* event) {
    Q_UNUSED(item);
    switch (event->type()) {
    case QEvent::Wheel:
        return handleWheel(static_cast<QWheelEvent*>(event));
    case QEvent::MouseButtonDblClick:
        return handleDoubleClick();
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            press(mouse->scenePosition());
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (move(mouse->scenePosition())) {
            // The grab is taken once per drag; later moves find it kept and are just swallowed.
            if (!dragging_ || keepMouseGrab()) {
                return true;
            }
            // Take the gesture from the card: its tap is cancelled.
            grabMouse();
            setKeepMouseGrab(true);
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonRelease:
        // The release of a drag is withheld from the card so it does not count as a click. Without
        // a drag it passes through.
        if (dragging_) {
            release();
            return true;
        }
        pressed_ = false;
        return false;
    default:
        return false;
    }
}

QQuickItem* CarouselInput::cardAt(QPointF position) const {
    // The topmost card (by stacking order) under the point. The cards are this item's children, or
    // lie in a group of resting cards (items without a card index of their own).
    QQuickItem* best = nullptr;
    // The lambda receives itself as an argument because it cannot name itself in its own body.
    // With equal z the card met first stays, since just a greater z replaces it.
    const auto consider = [&](const auto& self, QQuickItem* item) -> void {
        if (!item->property("cardIndex").isValid()) {
            for (QQuickItem* child : item->childItems()) {
                self(self, child);
            }
        } else if (item->isVisible() && item->opacity() > 0 && item->contains(mapToItem(item, position)) &&
                   (!best || item->z() > best->z())) {
            best = item;
        }
    };
    for (QQuickItem* child : childItems()) {
        consider(consider, child);
    }
    return best;
}

void CarouselInput::mousePressEvent(QMouseEvent* event) {
    // A press on no card is on empty space.
    pressedCard_ = cardAt(event->position());
    press(event->scenePosition());
    event->accept();
}

void CarouselInput::mouseMoveEvent(QMouseEvent* event) {
    if (move(event->scenePosition())) {
        setKeepMouseGrab(true);
        // The drag owns the gesture now: the card's tap is cancelled.
        if (!event->points().isEmpty()) {
            event->clearPassiveGrabbers(event->points().front());
        }
    }
    event->accept();
}

void CarouselInput::mouseReleaseEvent(QMouseEvent* event) {
    // Read before release() clears the flag; otherwise a finished drag would also be reported as a
    // tap.
    const bool wasDrag = dragging_;
    release();
    setKeepMouseGrab(false);
    if (!wasDrag) {
        // A tap on a card needs press and release on the same one. A press on empty space counts
        // as an empty tap wherever it is released.
        QQuickItem* card = pressedCard_;
        if (!card) {
            emit emptyTapped();
        } else if (card == cardAt(event->position()) &&
                   card->property("flipAngle").toDouble() < 90) {
            // The front face took the click (a turned card's back handles its own).
            emit cardTapped(card->property("cardIndex").toInt());
        }
    }
    pressedCard_ = nullptr;
    event->accept();
}

void CarouselInput::mouseDoubleClickEvent(QMouseEvent* event) {
    handleDoubleClick();
    event->accept();
}

// Another item or the window can take the grab mid-drag, in which case no release arrives; the
// drag is ended here instead.
void CarouselInput::mouseUngrabEvent() {
    release();
    setKeepMouseGrab(false);
}

void CarouselInput::wheelEvent(QWheelEvent* event) {
    event->setAccepted(handleWheel(event));
}

void CarouselInput::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    publishFrame();
}

void CarouselInput::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemVisibleHasChanged) {
        publishFrame();
    }
}

void CarouselInput::publishFrame() {
    // Without a window there are no scene coordinates to report. Entering a scene triggers another
    // call through itemChange, so the frame is published then.
    if (!player_ || !window()) {
        return;
    }
    const QRectF frame = mapRectToScene(boundingRect());
    player_->carousel()->setCarouselFrame({frame.x(), frame.y(), frame.width(), frame.height()});
}

} // namespace quarl
