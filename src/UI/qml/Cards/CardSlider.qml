// The slim linear slider of the speed and pitch card: a track, tick marks, a filled part and a
// knob. It holds no value: it shows `value` (0 … 1) and reports every pressed or dragged position
// through `moved`; the owner feeds the new value back.
import QtQuick
import QuarlPlayer

Item {
    id: slider

    required property KitLook look
    property real value: 0
    property color accent: look.accent
    property list<real> ticks
    property string help
    signal moved(real position)

    readonly property bool dragging: drag.pressed
    property real track: dragging ? 6 : 4
    Behavior on track { NumberAnimation { duration: Motion.pressDuration; easing: Motion.press } }

    Rectangle {
        width: parent.width
        height: slider.track
        anchors.verticalCenter: parent.verticalCenter
        radius: height / 2
        color: slider.look.inkFill
        opacity: 0.16
    }
    Repeater {
        model: slider.ticks
        Rectangle {
            required property real modelData
            readonly property real at: slider.width * modelData < 1 ? Math.min(slider.width - 1, 1)
                                                                    : Math.min(slider.width - 1, slider.width * modelData)
            x: at - 0.5
            y: slider.height / 2 - 5
            width: 1
            height: 10
            color: slider.look.ink
            opacity: 0.28
        }
    }
    Rectangle {
        width: Math.max(slider.width * slider.value, 4)
        height: slider.track
        anchors.verticalCenter: parent.verticalCenter
        radius: height / 2
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Qt.rgba(slider.accent.r, slider.accent.g, slider.accent.b, 0.8) }
            GradientStop { position: 1; color: slider.look.ink }
        }
    }
    Rectangle {
        id: knob
        property real side: slider.dragging ? 14 : 11
        width: side
        height: side
        radius: side / 2
        x: slider.width * slider.value - side / 2
        anchors.verticalCenter: parent.verticalCenter
        color: "white"
        border.width: 0.5
        border.color: Qt.rgba(0, 0, 0, 0.15)
        Behavior on side { NumberAnimation { duration: Motion.pressDuration; easing: Motion.press } }
    }
    // One gesture from the first contact: a click reports its position once, a drag every move.
    MouseArea {
        id: drag
        anchors.fill: parent
        preventStealing: true
        function report(x) { slider.moved(Math.max(0, Math.min(1, x / Math.max(1, slider.width)))) }
        onPressed: (mouse) => report(mouse.x)
        onPositionChanged: (mouse) => { if (pressed) report(mouse.x) }
    }
}
