// The kit's on/off switch: a 46 × 26 capsule track with a white knob that widens while held. It
// never flips itself: on release it asks its owner for the opposite value through `toggled`.
import QtQuick
import QuarlPlayer

Item {
    id: control

    required property KitLook look
    property bool isOn: false
    property color accent: look.accent
    signal toggled(bool requested)

    readonly property bool pressing: area.pressed

    width: 46
    height: 26

    Accessible.role: Accessible.Button
    Accessible.name: isOn ? "开" : "关"
    Accessible.checkable: true
    Accessible.checked: isOn

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: control.isOn ? Qt.rgba(control.accent.r, control.accent.g, control.accent.b, 0.85)
                            : Qt.rgba(control.look.inkFill.r, control.look.inkFill.g, control.look.inkFill.b,
                                      0.12 * control.look.inkFill.a)
        Behavior on color { ColorAnimation { duration: Motion.toggleDuration; easing: Motion.toggle } }
    }

    Item {
        id: knob
        height: 22
        width: control.pressing ? 29 : 22
        y: 2
        x: control.isOn ? control.width - 2 - width : 2
        Behavior on width { NumberAnimation { duration: Motion.pressDuration; easing: Motion.press } }
        Behavior on x { NumberAnimation { duration: Motion.toggleDuration; easing: Motion.toggle } }

        // A soft shadow one point below the knob.
        Rectangle {
            x: -1
            y: 0
            width: parent.width + 2
            height: parent.height + 2
            radius: height / 2
            color: Qt.rgba(0, 0, 0, 0.14)
        }
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: "white"
        }
    }

    // The whole capsule is the hit area; the release toggles wherever the pointer is let go.
    MouseArea {
        id: area
        anchors.fill: parent
        preventStealing: true
        onReleased: control.toggled(!control.isOn)
    }
}
