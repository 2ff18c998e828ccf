#pragma once
// PressTarget: which item of a scene a left-button press at a point reaches first, found as Qt
// delivers it: the topmost visible, enabled item that takes the left button and contains the point,
// children before their parent, siblings in stacking order, clipped items only inside their bounds.

#include <QPointF>
#include <QString>

#include <string>

class QQuickItem;

namespace quarl::selftest {

// The item a press at `scenePoint` reaches under `root`, or nullptr when none takes it.
QQuickItem* pressTarget(QQuickItem* root, QPointF scenePoint);

// Whether `item` or one of its ancestors has the object name `name`.
bool insideNamed(const QQuickItem* item, const QString& name);

// The item's type name as its QML file names it ("TransportButton" for a
// "TransportButton_QMLTYPE_3"), "无" for none.
std::string itemTypeName(const QQuickItem* item);

} // namespace quarl::selftest
