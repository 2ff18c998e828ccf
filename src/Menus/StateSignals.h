#pragma once
// StateSignals: the controller's change signals that the menus and the buttons follow.

#include <QList>
#include <QMetaMethod>
#include <QMetaObject>

class QObject;

namespace quarl {

class PlayerController;

namespace StateSignals {

// Whether the open card's own signals count (the menus follow the card on a slower clock).
enum class Cards { followed, left };

// Connects every change signal of the controller and of its concern objects (its constant QObject
// properties that are not views) to `method` of `receiver`, except the ones that fire with every
// frame or position step, requests to the views, the HUD and drag feedback, the transport's news
// for the other concerns, and, with `Cards::left`, the open card's own.
QList<QMetaObject::Connection> connectAll(PlayerController& player, QObject* receiver, const QMetaMethod& method,
                                          Cards cards);

} // namespace StateSignals

} // namespace quarl
