// The capsule chip of the kit: 28 points high, the accent at 0.34 when selected, otherwise an ink
// fill that deepens under the pointer and when pressed; it shrinks to 97 % while pressed.
import QtQuick
import QtQuick.Controls
import QuarlPlayer

Item {
    id: chip

    required property KitLook look
    property string text
    property bool selected: false
    property color accent: look.accent
    property real fontSize: 12
    property string help
    signal clicked()

    readonly property bool hovered: hover.hovered
    readonly property bool pressed: tap.pressed

    implicitWidth: label.implicitWidth + 24
    implicitHeight: 28
    width: implicitWidth
    height: implicitHeight
    scale: pressed ? 0.97 : 1
    Behavior on scale { NumberAnimation { duration: Motion.pressDuration; easing: Motion.press } }

    Accessible.role: Accessible.Button
    Accessible.name: text
    ToolTip.text: help
    ToolTip.visible: help.length > 0 && hovered
    ToolTip.delay: 700

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: chip.look.inkFill
        opacity: chip.selected ? 0 : chip.pressed ? 0.18 : chip.hovered ? 0.12 : 0.07
        Behavior on opacity { NumberAnimation { duration: Motion.hoverDuration; easing: Motion.hover } }
    }
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: chip.accent
        opacity: chip.selected ? 0.34 : 0
        Behavior on opacity { NumberAnimation { duration: Motion.toggleDuration; easing: Motion.toggle } }
    }
    Text {
        id: label
        anchors.centerIn: parent
        text: chip.text
        textFormat: Text.PlainText
        color: chip.look.ink
        opacity: chip.selected ? 1 : chip.hovered ? 0.95 : 0.75
        font.pixelSize: Math.round(chip.fontSize)
        font.weight: chip.selected ? Font.DemiBold : Font.Medium
    }

    HoverHandler { id: hover }
    TapHandler {
        id: tap
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: chip.clicked()
    }
}
