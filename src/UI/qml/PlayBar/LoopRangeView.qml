// The loop range on the seek bar while the loop card is open or a range is drawn: a frosted
// capsule in the range colour with a white handle at each end.
import QtQuick
import QuarlPlayer

Item {
    id: root

    property color accent
    // A range is being drawn or adjusted: the handles grow.
    property bool editing: false

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(1, 1, 1, 0.6 * 0.25)
    }
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.accent
        opacity: 0.32
    }
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.75)
    }
    Repeater {
        model: 2
        Rectangle {
            required property int index
            width: root.editing ? 4 : 3
            height: root.height + (root.editing ? 6 : 2)
            radius: width / 2
            x: index === 0 ? 1 : root.width - 1 - width
            anchors.verticalCenter: parent.verticalCenter
            color: "white"
            border.width: 0.5
            border.color: Qt.rgba(0, 0, 0, 0.12)
            Behavior on width { NumberAnimation { duration: Motion.pressDuration; easing: Motion.press } }
            Behavior on height { NumberAnimation { duration: Motion.pressDuration; easing: Motion.press } }
        }
    }
}
