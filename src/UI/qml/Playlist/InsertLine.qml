// The drop marker: a ring and a bar in ink with a soft glow of the accent; it takes no input.
import QtQuick
import QuarlPlayer

Item {
    id: line

    required property KitLook look
    property color accent: look.accent

    height: 9
    enabled: false

    Rectangle {
        id: ring
        x: 4
        anchors.verticalCenter: parent.verticalCenter
        width: 9
        height: 9
        radius: 4.5
        color: "transparent"
        border.width: 2
        border.color: line.look.ink
    }
    Rectangle {
        anchors { left: ring.right; right: parent.right; rightMargin: 4; verticalCenter: parent.verticalCenter }
        height: 2.5
        radius: 1.25
        color: line.look.ink
    }
    // The glow around ring and bar.
    Rectangle {
        anchors { fill: parent; leftMargin: 0; rightMargin: 0; topMargin: 1; bottomMargin: 1 }
        z: -1
        radius: height / 2
        color: line.accent
        opacity: 0.3
    }
}
