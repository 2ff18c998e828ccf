// The slim horizontal slider: shows `value` (0 … 1) and reports each new position while pressed
// or dragged through `change`; the owner feeds the value back. Optional tick marks.
import QtQuick
import QuarlPlayer

Item {
    id: root

    required property KitLook look
    property real value: 0
    property color accent: look.accent
    property list<real> ticks
    // A press or drag is under way (the view's own gesture state).
    readonly property bool dragging: drag.pressed

    signal change(real value)

    readonly property real trackHeight: dragging ? 6 : 4

    // Track.
    Rectangle {
        width: root.width
        height: root.trackHeight
        anchors.verticalCenter: parent.verticalCenter
        radius: height / 2
        color: root.look.inkFill
        opacity: 0.16
        Behavior on height { NumberAnimation { duration: Motion.pressDuration; easing: Motion.press } }
    }

    // Ticks.
    Repeater {
        model: root.ticks
        Rectangle {
            required property real modelData
            x: PlayBarMath.sliderTickX(root.width, modelData)
            y: root.height / 2 - 5
            width: 1
            height: 10
            color: root.look.ink
            opacity: 0.28
        }
    }

    // Fill.
    Rectangle {
        objectName: "sliderFill"
        width: PlayBarMath.sliderFillWidth(root.width, root.value)
        height: root.trackHeight
        anchors.verticalCenter: parent.verticalCenter
        radius: height / 2
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.8) }
            GradientStop { position: 1; color: root.look.ink }
        }
        Behavior on height { NumberAnimation { duration: Motion.pressDuration; easing: Motion.press } }
    }

    // Knob.
    Rectangle {
        objectName: "sliderKnob"
        readonly property real side: root.dragging ? 14 : 11
        x: PlayBarMath.sliderKnobX(root.width, root.value, root.dragging)
        anchors.verticalCenter: parent.verticalCenter
        width: side
        height: side
        radius: side / 2
        color: "white"
        border.width: 0.5
        border.color: Qt.rgba(0, 0, 0, 0.15)
        Behavior on width { NumberAnimation { duration: Motion.pressDuration; easing: Motion.press } }
        Behavior on height { NumberAnimation { duration: Motion.pressDuration; easing: Motion.press } }
    }

    MouseArea {
        id: drag
        anchors.fill: parent
        preventStealing: true
        onPressed: (mouse) => root.change(PlayBarMath.sliderFraction(mouse.x, root.width))
        onPositionChanged: (mouse) => { if (pressed) root.change(PlayBarMath.sliderFraction(mouse.x, root.width)) }
    }
}
