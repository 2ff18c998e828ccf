// The rounded frame behind a typed-value field: a darker fill while focused, lighter under the
// pointer, and a hairline that turns red while an entry is being refused.
import QtQuick
import QuarlPlayer

Rectangle {
    required property KitLook look
    property bool focused: false
    property bool hovered: false
    property bool invalid: false

    radius: 7
    color: Qt.rgba(0, 0, 0, focused ? 0.22 : hovered ? 0.16 : 0.10)
    border.width: 1
    border.color: invalid ? Qt.rgba(1, 0, 0, 0.8)
                          : Qt.rgba(look.edge.r, look.edge.g, look.edge.b, focused ? 0.45 * look.edge.a : 0)
    Behavior on color { ColorAnimation { duration: Motion.hoverDuration; easing: Motion.hover } }
}
