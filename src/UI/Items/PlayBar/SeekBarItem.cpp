// SeekBarItem: the seek bar's geometry and pointer handling; its QML view draws the parts at the
// places it publishes.
#include "UI/Items/PlayBar/SeekBarItem.h"

#include "Player/PlayerController.h"
#include "Player/Cards/CardControl.h"
#include "Player/Loop/LoopControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/WindowControl.h"
#include "UI/Items/Kit/DriftClock.h"
#include "UI/Items/Kit/DriftGrid.h"

#include <QCursor>
#include <QQuickWindow>

namespace quarl {

// Turns the player's position, loop and sections and the pointer's moves into the pixel places the
// view binds to. Controller signals, hover changes and mouse events mostly end in relayout, which
// builds the geometry afresh, snaps it and signals only if something changed. A press goes the
// other way: SeekDrag turns it into effects, and apply carries these out on the transport or the
// loop. Playback progress takes a detour through positionGrid_, which calls relayout later. The
// constructor's own relayout publishes the first layout, so later ones have something to compare
// with.
SeekBarItem::SeekBarItem(QQuickItem* parent)
    : QQuickItem(parent), positionGrid_(new DriftGrid(
                              DriftClock::shared(), [this] { relayout(); }, this)) {
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
    relayout();
}

void SeekBarItem::setPlayer(PlayerController* player) {
    if (player_ == player) {
        return;
    }
    if (player_) {
        disconnect(player_, nullptr, this, nullptr);
        disconnect(player_->transport(), nullptr, this, nullptr);
        disconnect(player_->loop(), nullptr, this, nullptr);
    }
    player_ = player;
    if (player_) {
        connect(player_->transport(), &TransportControl::positionChanged, this, &SeekBarItem::positionMoved);
        // The mini player shows the remaining time: the bar steps when that text does.
        connect(player_->transport(), &TransportControl::remainingTextChanged, this, [this] {
            // In this mode positionMoved ignores playback, so this signal is what moves the bar.
            if (stepsWithTheTime_) {
                relayout();
            }
        });
        for (auto signal : {&TransportControl::durationChanged, &TransportControl::isScrubbingChanged}) {
            // Both signals have the same type, so their member pointers fit in one list.
            connect(player_->transport(), signal, this, &SeekBarItem::relayout);
        }
        for (auto signal : {&LoopControl::abLoopChanged, &LoopControl::sectionsChanged}) {
            connect(player_->loop(), signal, this, &SeekBarItem::relayout);
        }
        connect(player_->cards(), &CardControl::activeCardChanged, this, [this] {
            emit loopCardOpenChanged();
            // The card can open while the pointer rests on the bar, when no hover move would come
            // to change the cursor.
            if (loopCardOpen() && hoverX_) {
                setCursor(Qt::CrossCursor);
            }
            relayout();
        });
    }
    emit playerChanged();
    // loopCardOpen and helpText are derived from the player, so a new player can change both
    // without any card signal.
    emit loopCardOpenChanged();
    relayout();
}

// The scrub is tested first, so it moves the bar even when stepsWithTheTime_ is set; outside a
// scrub that mode ignores the position here.
void SeekBarItem::positionMoved() {
    // A scrub follows the pointer at once; playback's progress waits for the drift clock's tick.
    if (player_ && player_->transport()->isScrubbing()) {
        relayout();
    } else if (!stepsWithTheTime_) {
        positionGrid_->request();
    }
}

void SeekBarItem::setStepsWithTheTime(bool steps) {
    if (stepsWithTheTime_ == steps) {
        return;
    }
    stepsWithTheTime_ = steps;
    emit stepsWithTheTimeChanged();
    relayout();
}

void SeekBarItem::setHover(bool hover) {
    if (hover_ == hover) {
        return;
    }
    hover_ = hover;
    emit hoverChanged();
    // showsHoverLine combines hover_ with hoverX_, so it can change here although the pointer's
    // place did not.
    emit hoverLineChanged();
    relayout();
}

bool SeekBarItem::thumbShown() const {
    // Shown while the host is hovered or a scrub runs.
    return hover_ || (player_ && player_->transport()->isScrubbing());
}

bool SeekBarItem::loopCardOpen() const {
    return player_ && player_->cards()->activeCard() == ParamCard::loop;
}

QString SeekBarItem::helpText() const {
    return loopCardOpen() ? QStringLiteral("循环区已展开：拖动框选区间，指针会换成十字；拖两端可微调。循环仍在原曲时间轴上播放")
                          : QStringLiteral("拖动跳转");
}

// Built afresh for each pointer event, so a drag works with the current width, duration and loop
// ends. Without a player only the width is filled in.
SeekDrag::Context SeekBarItem::context() const {
    SeekDrag::Context c;
    c.width = width();
    if (player_) {
        c.duration = player_->transport()->duration();
        c.loopCardOpen = loopCardOpen();
        c.a = player_->loop()->abA();
        c.b = player_->loop()->abB();
        c.scrubbing = player_->transport()->isScrubbing();
    }
    return c;
}

void SeekBarItem::apply(const std::vector<SeekDrag::Effect>& effects) {
    if (!player_) {
        return;
    }
    using Kind = SeekDrag::Effect::Kind;
    for (const SeekDrag::Effect& e : effects) {
        switch (e.kind) {
        case Kind::beginScrub:
            player_->transport()->beginScrub();
            break;
        case Kind::scrub:
            player_->transport()->scrub(e.t);
            break;
        case Kind::endScrub:
            player_->transport()->endScrub(e.t);
            break;
        case Kind::seek:
            player_->transport()->seekTo(e.t);
            break;
        case Kind::setLoopRange:
            player_->loop()->setLoopRange(e.t, e.u, false);
            break;
        case Kind::preview:
            player_->loop()->setLoopPreview(e.t, e.u);
            break;
        case Kind::clearPreview:
            player_->loop()->clearLoopPreview();
            break;
        }
    }
    // drag_.temp() may have changed without any signal from the player, so the layout is brought
    // up to date here.
    relayout();
}

void SeekBarItem::relayout() {
    // A hidden bar (the play bar behind the mini window) publishes nothing: every change it
    // published would make the window draw a frame that shows none of it. It catches up when shown.
    if (!isVisible() && layoutChanges_ > 0) {
        return;
    }
    SeekBarLayout::Inputs in;
    in.width = width();
    in.hover = hover_;
    in.temp = drag_.temp();
    if (player_) {
        in.duration = player_->transport()->duration();
        in.position = player_->transport()->position();
        in.a = player_->loop()->abA();
        in.b = player_->loop()->abB();
        in.loopCardOpen = loopCardOpen();
        in.scrubbing = player_->transport()->isScrubbing();
        for (const auto& s : player_->loop()->sections()) {
            in.sections.push_back({s.start, s.end, s.label});
        }
    }
    SeekBarLayout::Geometry g = SeekBarLayout::layout(in);
    // Onto the pixel grid: a change smaller than a pixel is no change.
    const double r = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    for (double* v : {&g.progressWidth, &g.thumbX, &g.rangeX, &g.rangeWidth, &g.rangeViewX, &g.rangeViewWidth,
                      &g.startMarkerX}) {
        *v = SeekBarLayout::snap(*v, r);
    }
    for (auto& m : g.marks) {
        m.x = SeekBarLayout::snap(m.x, r);
        m.width = SeekBarLayout::snap(m.width, r);
    }
    // The editing flag and the thumb's visibility ride on the same signal.
    const bool editing = drag_.temp().has_value();
    const bool thumb = thumbShown();
    // layoutChanges_ is 0 only before the first publication, which must go through even if the
    // geometry equals the default one.
    if (g == g_ && editing == editing_ && thumb == thumb_ && layoutChanges_ > 0) {
        return;
    }
    // Compared before g_ is overwritten. The marks have a signal of their own, so playback
    // progress does not make the view rebuild their list.
    const bool marksMoved = g.marks != g_.marks || layoutChanges_ == 0;
    g_ = std::move(g);
    editing_ = editing;
    thumb_ = thumb;
    // Raised before layoutChanged is emitted, since that signal also announces this counter.
    ++layoutChanges_;
    if (marksMoved) {
        marks_.clear();
        for (const auto& m : g_.marks) {
            marks_.push_back({m.x, m.width, m.chorus});
        }
        emit marksChanged();
    }
    emit layoutChanged();
}

void SeekBarItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // The layout takes no height as input, so only a new width matters.
    if (newGeometry.width() != oldGeometry.width()) {
        relayout();
    }
}

void SeekBarItem::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    // Makes up for the changes relayout skipped while the bar was hidden.
    if (change == ItemVisibleHasChanged && value.boolValue) {
        relayout();
    }
}

void SeekBarItem::mousePressEvent(QMouseEvent* event) {
    pressed_ = true;
    pressX_ = event->position().x();
    lastX_ = pressX_;
    event->accept();
    // Both places are equal here, so drag_ first sees a drag of length zero at the point of the
    // press.
    apply(drag_.change(pressX_, lastX_, context()));
}

void SeekBarItem::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_) {
        return;
    }
    lastX_ = event->position().x();
    // Keeps the hover line under the pointer during a drag as well, with the same snapping as in
    // hoverMoveEvent.
    setHoverX(lastX_);
    apply(drag_.change(pressX_, lastX_, context()));
}

void SeekBarItem::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressed_) {
        return;
    }
    // Cleared before the drag ends, so a mouseUngrabEvent that follows finds no press and cannot
    // end it a second time.
    pressed_ = false;
    lastX_ = event->position().x();
    apply(drag_.end(lastX_, context()));
}

void SeekBarItem::mouseUngrabEvent() {
    // Another item took the pointer: the press ends where it was last seen.
    if (pressed_) {
        pressed_ = false;
        apply(drag_.end(lastX_, context()));
    }
}

void SeekBarItem::hoverMoveEvent(QHoverEvent* event) {
    setHoverX(event->position().x());
    // Chosen again on each move, so the arrow returns once the loop card has closed.
    setCursor(loopCardOpen() ? Qt::CrossCursor : Qt::ArrowCursor);
}

void SeekBarItem::hoverLeaveEvent(QHoverEvent*) {
    setHoverX(std::nullopt);
    setCursor(Qt::ArrowCursor);
}

void SeekBarItem::setHoverX(std::optional<double> x) {
    // Snapped before the comparison, so moves within one pixel send no signal. An empty value
    // means the pointer has left; it skips the snapping and differs from every place, 0 included.
    if (x) {
        const double r = window() ? window()->effectiveDevicePixelRatio() : 1.0;
        x = SeekBarLayout::snap(*x, r);
    }
    if (x != hoverX_) {
        hoverX_ = x;
        emit hoverLineChanged();
    }
}

} // namespace quarl
