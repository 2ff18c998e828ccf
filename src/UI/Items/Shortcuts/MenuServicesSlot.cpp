// MenuServicesSlot: the services ride on the engine as one of its properties.
#include "UI/Items/Shortcuts/MenuServicesSlot.h"

#include "Menus/MenuServices.h"
#include "Player/PlayerController.h"

#include <QPointer>
#include <QQmlEngine>

namespace quarl::MenuServicesSlot {

namespace {

// Keeps the menu services as a weak pointer in a dynamic property of the QML engine, and reads
// them back through the engine that made a given item. Once the services are destroyed the pointer
// reads null, so the lookup warns and returns null, just as for an engine that was given none.
constexpr const char* slot = "quarlMenuServices";

} // namespace

void give(QQmlEngine& engine, MenuServices& services) {
    engine.setProperty(slot, QVariant::fromValue(QPointer<QObject>(&services)));
}

MenuServices* of(const QObject* item, const QObject* player) {
    QQmlEngine* engine = qmlEngine(item);
    auto* services =
        engine ? qobject_cast<MenuServices*>(engine->property(slot).value<QPointer<QObject>>().data()) : nullptr;
    if (!services) {
        qWarning("%s: the view's engine was given no menu services", item->metaObject()->className());
        return nullptr;
    }
    // Both sides are compared as QObject addresses, since the caller passes its player as a plain
    // QObject.
    if (static_cast<const QObject*>(services->player()) != player) {
        qWarning("%s: the engine's menu services serve another player", item->metaObject()->className());
        return nullptr;
    }
    return services;
}

} // namespace quarl::MenuServicesSlot
