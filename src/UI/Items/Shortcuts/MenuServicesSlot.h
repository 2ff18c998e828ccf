#pragma once
// MenuServicesSlot: how the composition root hands a controller's menu services to a QML engine,
// and how a view's item made by that engine finds them.

class QObject;
class QQmlEngine;

namespace quarl {

class MenuServices;

namespace MenuServicesSlot {

// Gives `engine` the services its views use (before it loads them); they must outlive its views.
void give(QQmlEngine& engine, MenuServices& services);
// The services given to the engine that made `item`, when they serve `player`'s controller; null
// (with a warning) when the engine was given none.
MenuServices* of(const QObject* item, const QObject* player);

} // namespace MenuServicesSlot

} // namespace quarl
