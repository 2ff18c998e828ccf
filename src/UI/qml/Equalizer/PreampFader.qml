// The preamp fader at the left of the band area: +6 dB at the top, −12 dB at the bottom, 0.5 dB
// steps; a double click sets 0 dB.
import QtQuick
import QtQuick.Controls
import QuarlPlayer

Item {
    id: fader

    required property KitLook look
    required property EqualizerModel eq
    property bool dragging: false

    readonly property real trackHeight: Math.max(height - 4 - caption.height - 4 - valueText.height, 10)
    readonly property real knobY: trackHeight * (1 - (eq.preamp + 12) / 18)

    ToolTip.text: "前级增益（防止提升后削波，双击归零）"
    ToolTip.visible: area.containsMouse && !area.pressed
    ToolTip.delay: 700
    Accessible.role: Accessible.Slider
    Accessible.name: "前级 " + eq.preampText + " dB"

    Item {
        id: track
        objectName: "preampTrack"
        width: parent.width
        height: fader.trackHeight
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 8
            height: parent.height
            radius: 4
            color: fader.look.inkFill
            opacity: 0.09
        }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            y: knob.y + 1
            width: knob.width
            height: knob.height
            radius: 3
            color: Qt.rgba(0, 0, 0, 0.22)
        }
        Rectangle {
            id: knob
            anchors.horizontalCenter: parent.horizontalCenter
            width: fader.dragging ? 26 : 22
            height: 8
            y: fader.knobY - 4
            radius: 3
            color: fader.look.ink
            Behavior on width { NumberAnimation { duration: Motion.pressDuration; easing: Motion.press } }
            Behavior on y { NumberAnimation { duration: Motion.panelDuration; easing: Motion.panel } }
        }
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            preventStealing: true
            onPressed: (mouse) => {
                fader.dragging = true
                fader.eq.dragPreamp(mouse.y, fader.trackHeight)
            }
            onPositionChanged: (mouse) => {
                if (pressed) {
                    fader.eq.dragPreamp(mouse.y, fader.trackHeight)
                }
            }
            onReleased: {
                fader.eq.endDrag()
                fader.dragging = false
            }
            onCanceled: {
                fader.eq.endDrag()
                fader.dragging = false
            }
            onDoubleClicked: fader.eq.resetPreamp()
        }
    }
    Text {
        id: caption
        anchors.horizontalCenter: parent.horizontalCenter
        y: fader.trackHeight + 4
        text: "前级"
        textFormat: Text.PlainText
        color: fader.look.ink
        opacity: 0.65
        font.pixelSize: 10
        font.weight: Font.DemiBold
    }
    Text {
        id: valueText
        anchors.horizontalCenter: parent.horizontalCenter
        y: caption.y + caption.height + 4
        text: fader.eq.preampText
        textFormat: Text.PlainText
        color: fader.look.ink
        opacity: 0.55
        font.pixelSize: 9
        font.family: "monospace"
    }
}
