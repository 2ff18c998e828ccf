// MenuRefresher: the one-shot watch of the controller's signals, the 0.8 s wait and the card hold.
#include "Menus/MenuRefresher.h"

#include "Menus/StateSignals.h"
#include "Player/PlayerController.h"
#include "Player/Cards/CardControl.h"
#include "System/Time/Clock.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <QMouseEvent>

namespace quarl {

MenuRefresher::MenuRefresher(PlayerController& player, Clock& clock, QObject* parent)
    : QObject(parent), player_(&player), clock_(clock), card_(player.cards()->activeCard()),
      menuCardSynced_(card_) {
    connect(player.cards(), &CardControl::activeCardChanged, this, &MenuRefresher::cardChanged);
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->installEventFilter(this);
    }
}

MenuRefresher::~MenuRefresher() {
    pending_.cancel();
    menuCardTimer_.cancel();
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->removeEventFilter(this);
    }
}

bool MenuRefresher::eventFilter(QObject* watched, QEvent* event) {
    // A click that opens a context menu: the menus are told the open card now. The event goes on.
    if (event->type() == QEvent::MouseButtonPress && player_) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton ||
            (mouse->button() == Qt::LeftButton && (mouse->modifiers() & Qt::ControlModifier))) {
            syncMenuCardNow();
        }
    }
    return QObject::eventFilter(watched, event);
}

void MenuRefresher::cardChanged() {
    if (!player_ || player_->cards()->activeCard() == card_) {
        return; // assigned again, not changed
    }
    card_ = player_->cards()->activeCard();
    lastCardChange_ = clock_.now();
    menuCardTimer_.cancel();
    QPointer<MenuRefresher> self(this);
    menuCardTimer_ = clock_.after(delay, [self] {
        if (self) {
            self->syncMenuCardNow();
        }
    });
}

void MenuRefresher::syncMenuCardNow() {
    cancelTask(menuCardTimer_);
    if (menuCardSynced_ != card_) {
        menuCardSynced_ = card_;
        ++menuCardVersion_;
        emit menuCardVersionChanged();
    }
}

void MenuRefresher::menuOpening() {
    syncMenuCardNow();
}

void MenuRefresher::menuShown() {
    open_ = true;
    if (!pending()) {
        track();
    }
}

void MenuRefresher::menuClosed() {
    open_ = false;
    untrack();
    cancelTask(pending_);
}

void MenuRefresher::track() {
    untrack();
    if (!player_ || !open_) {
        return;
    }
    const int slot = metaObject()->indexOfSlot("changed()");
    const QMetaMethod changedSlot = metaObject()->method(slot);
    connections_ << connect(this, &MenuRefresher::menuCardVersionChanged, this, &MenuRefresher::changed);
    // The open card reaches the menus through `menuCardVersion`, not its own signals.
    connections_ << StateSignals::connectAll(*player_, this, changedSlot, StateSignals::Cards::left);
}

void MenuRefresher::untrack() {
    for (const QMetaObject::Connection& connection : std::as_const(connections_)) {
        disconnect(connection);
    }
    connections_.clear();
}

void MenuRefresher::changed() {
    // One-shot: further changes are shown by the refresh, which reads the state of its moment.
    untrack();
    schedule();
}

void MenuRefresher::schedule() {
    pending_.cancel();
    if (!player_) {
        return;
    }
    QPointer<MenuRefresher> self(this);
    pending_ = clock_.after(delay, [self] {
        if (!self || !self->player_) {
            return;
        }
        self->pending_ = DelayTask();
        // The open card changed a moment ago: wait until it has stood for the whole delay.
        if (self->clock_.now() - self->lastCardChange_ < delay) {
            self->schedule();
            return;
        }
        ++self->tick_;
        emit self->tickChanged();
        self->track();
    });
}

} // namespace quarl
